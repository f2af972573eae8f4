/*
 * Shows one activity with a header for its organiser, a card with the countdown, a join area and
 * bottom buttons that depend on who is looking. viewDidLoad builds the views from m_acModel and
 * sends the list request and, for some statuses, the group request; their replies fill the views
 * later. An organiser gets a share and an upload button in place of the single share button, and
 * screenshots travel from the picker through upload to handleUpload. m_score and m_screenList are
 * kept between replies, because the join view is given both together. Callbacks hold the screen
 * weakly, so a late one does nothing once the screen is gone.
 */
#include "ActivityPreController.h"

#include "ActivityCellView.h"
#include "ActivityShareInfo.h"
#include "ActivityStyle.h"
#include "AppConfig.h"
#include "BundlePicture.h"
#include "CurrentUid.h"
#include "JoinActivityView.h"
#include "MMHTTPRequest.h"
#include "MMSignedUpload.h"
#include "MMTimer.h"
#include "PreHeadView.h"
#include "UIButton_Utils.h"
#include "UploadWaitView.h"
#include "WSActivityModel.h"

#include "kit/base/AppContext.h"
#include "kit/ui/Button.h"
#include "kit/ui/Font.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ScrollView.h"

using namespace kit::ui;

namespace {

constexpr const char* ListPath = "Weijson/getZuListForWs";
constexpr const char* GroupInfoPath = "Weijson/getUserZuInfo";
constexpr const char* UploadPath = "WsApp/uploadActivityScreenshot";
// Has to equal ActivityNetManager::kGetActivityInfo, or the screen would no longer refresh after a
// join or a correct code.
constexpr const char* GetActivityInfoNotification = "kGetActivityInfo";
constexpr const char* ReuploadTitle = "  重新上传";
constexpr double PreviewHeaderHeight = 120;
constexpr double CardHeight = 120;
constexpr double PreviewButtonHeight = 35;
constexpr double ContentHeight = 600;
constexpr double ContentHeightWithScreenshots = 670;
constexpr double WideScreenWidth = 414;
constexpr double UploadBoxHideDelay = 0.5;

Color disabledColor() {
    return Color::fromRGB(224, 224, 224);
}

// Enabling does not bring a colour back: a button that was greyed needs its background set again
// by the caller.
void setButtonEnabled(Button& button, bool enabled) {
    button.setEnabled(enabled);
    if (!enabled) {
        button.setBackgroundColor(disabledColor());
    }
}

// The reply said it succeeded: "errno" is there and 0.
bool isAccepted(const kit::Value& reply) {
    // A missing "errno" falls to -1 and fails, and a reply that is not an object is turned down
    // before any member is read.
    return reply.is_object() && kit::hasMember(reply, "errno") && kit::readInteger(reply, "errno", -1) == 0;
}

// A null member counts as absent. The result refers to the member or to the fallback itself, so
// both must outlive its use; that is why the handlers keep their empty objects and lists static.
const kit::Value& memberOr(const kit::Value& object, std::string_view key, const kit::Value& fallback) {
    const kit::Value* found = kit::member(object, key);
    return found && !found->is_null() ? *found : fallback;
}

} // namespace

// The check for an empty uid matters: without it a viewer with no uid would pass as organiser of a
// record whose zu_ws_uid is empty too.
bool ActivityPreController::viewerIsOrganiser() const {
    std::string uid = activity_user::currentUid();
    return !uid.empty() && uid == m_acModel->zu_ws_uid;
}

// An exact comparison, so a screen wider than 414 gets the narrow layout.
bool ActivityPreController::isWideScreen() const {
    return Screen::current().bounds().width() == WideScreenWidth;
}

void ActivityPreController::viewDidLoad() {
    MMViewController::viewDidLoad();
    if (!m_acModel) {
        // A blank record stands in when none was set, because the code below reads m_acModel
        // without checking it.
        m_acModel = std::make_shared<WSActivityModel>();
    }
    setTitle(ScreenTitle);
    view()->setBackgroundColor(Color::fromRGB(247, 247, 247));
    m_shareDic = kit::Value::object();
    m_acInfoObserver = kit::AppContext::current().notifications().addObserver(
        GetActivityInfoNotification, [weak = weakSelf<ActivityPreController>()](const kit::Notification&) {
            if (auto screen = weak.lock()) {
                screen->getAcInfo();
            }
        });

    // The reply handler uses the header and join views unchecked, so it relies on the reply
    // arriving after buildScrollView has run.
    requestActivityList();
    // Must be set before a button is built, as the builders read it. A view 320 wide gives 290,
    // which leaves 15 on either side.
    m_buttonWidth = view()->bounds().width() - 30;
    buildScrollView();
    // An ended activity asks for the group information only when is_for_me is 2, an open one does
    // not ask, and any other status does. The share button is built in each case.
    if (m_acModel->status == WSActivityModel::StatusEnded) {
        if (m_acModel->is_for_me == 2) {
            requestGroupInfo();
        }
        buildShareButton();
    } else {
        buildShareButton();
        if (m_acModel->status != WSActivityModel::StatusOpen) {
            requestGroupInfo();
        }
    }
    // The organiser's bar replaces the single button just built, while the thin rule drawn with it
    // stays. At a width of 320 each bar button is 320 * 0.5 - 25 = 135 wide, so the two span 15 to
    // 150 and 160 to 295.
    if (viewerIsOrganiser()) {
        m_shareBtn->removeFromSuperview();
        m_shareBtn.reset();
        m_buttonWidth = view()->bounds().width() * 0.5 - 25;
        buildOrganiserBar();
    }
    // On the wide screen the content is as tall as the scroll view and fits without scrolling;
    // elsewhere it is 600 until screenshots arrive.
    m_scrollView->setContentSize({0, isWideScreen() ? m_scrollView->bounds().height() : ContentHeight});
    showLoading();
    startCountDown();
}

void ActivityPreController::viewWillAppear(bool animated) {
    MMViewController::viewWillAppear(animated);
    // Another screen may have taken the shared timer meanwhile.
    if (m_scrollView) {
        startCountDown();
    }
}

// Called on load and on each appearance, since the timer is shared and has to be claimed again.
// Its action refreshes only the card.
void ActivityPreController::startCountDown() {
    auto weak = weakSelf<ActivityPreController>();
    MMTimer::sharedTimer()->setTargetAddTimeIntervalAction(weak, 1, [weak] {
        if (auto screen = weak.lock()) {
            screen->refreshCountDownAction();
        }
    });
}

// The parts are stacked from the top: the header takes 120, the card starts 10 below it at 130 and
// ends at 250, where the join area begins. The card must exist before the join area, which is
// placed by its frame.
void ActivityPreController::buildScrollView() {
    Rect bounds = view()->bounds();
    m_scrollView = std::make_shared<ScrollView>(Rect{0, 0, bounds.width(), bounds.height() - ShareAreaHeight});
    m_scrollView->setBackgroundColor(Color::clear());
    m_scrollView->setShowsVerticalScrollIndicator(false);
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    m_scrollView->setPagingEnabled(false);
    view()->addSubview(m_scrollView);

    m_headView = PreHeadView::initWithFrame({0, 0, bounds.width(), PreviewHeaderHeight});
    m_headView->setUid(m_acModel->zu_ws_uid);
    m_scrollView->addSubview(m_headView);
    buildCard(m_headView->frame().maxY() + 10);
    buildJoinArea(m_cellView->frame().maxY());
}

void ActivityPreController::buildCard(double y) {
    double width = view()->bounds().width();
    m_cellView = ActivityCellView::initWithFrame({0, y, width, CardHeight});
    m_cellView->setBorderWidth(0.5);
    m_cellView->setBorderColor(activity_style::frameGrey());
    m_cellView->setIsList(false);
    m_cellView->setAcModel(m_acModel);
    auto rule = std::make_shared<View>(Rect{0, 100, width, 0.5});
    rule->setBackgroundColor(activity_style::frameGrey());
    m_cellView->addSubview(rule);
    auto note = std::make_shared<Label>(Rect{0, rule->frame().maxY(), width, 20});
    note->setBackgroundColor(Color::fromRGB(247, 247, 247));
    note->setFont(Font::system(11));
    note->setTextColor(Color::fromRGB(85, 85, 85));
    note->setText("     所有红包活动都是由露米官方举办,与苹果公司无关。");
    m_cellView->addSubview(note);
    m_scrollView->addSubview(m_cellView);
}

// With y at 250 the narrow layout gives 600 - 250 + 120 = 470, so the area ends at 720. That is
// below the 670 the content grows to with screenshots; on the wide screen it ends 100 below the
// visible height, against a growth of 50.
void ActivityPreController::buildJoinArea(double y) {
    double height = isWideScreen() ? m_scrollView->bounds().height() - y + 100 : ContentHeight - y + CardHeight;
    m_joinView = JoinActivityView::initWithFrame({0, y, view()->bounds().width(), height});
    m_joinView->setAcModel(m_acModel);
    m_joinView->setEditingBlock([weak = weakSelf<ActivityPreController>()] {
        if (auto screen = weak.lock()) {
            screen->scrollForEditing();
        }
    });
    m_scrollView->addSubview(m_joinView);
}

// The less room the screen has, the further the content moves up for editing. A 320 by 568 screen
// matches neither width and is taller than 500, so it moves 160; a 320 by 480 screen keeps the
// starting 220.
void ActivityPreController::scrollForEditing() {
    Rect screen = Screen::current().bounds();
    double offset = 220;
    if (screen.width() == 375) {
        offset = 100;
    } else if (screen.width() == WideScreenWidth) {
        offset = 60;
    } else if (screen.height() > 500) {
        offset = 160;
    }
    m_scrollView->setContentOffset({0, offset}, true, 0.3);
}

// Reads m_buttonWidth, which must be set by then. The button is greyed when the activity has ended
// or is full, as nobody can join it any more.
void ActivityPreController::buildShareButton() {
    Rect bounds = view()->bounds();
    auto rule = std::make_shared<View>(Rect{0, bounds.height() - ShareAreaHeight - 0.5, bounds.width(), 0.5});
    rule->setBackgroundColor(activity_style::frameGrey());
    view()->addSubview(rule);
    m_shareBtn = Button::make(ButtonType::Custom, {15, bounds.height() - 108, m_buttonWidth, PreviewButtonHeight});
    m_shareBtn->setCornerRadius(4);
    m_shareBtn->setBackgroundColor(activity_style::orange());
    m_shareBtn->setTitle("分享红包活动");
    m_shareBtn->titleLabel()->setFont(Font::system(18));
    UIButton_Utils::addTarget(*m_shareBtn, [weak = weakSelf<ActivityPreController>()](Control&) {
        if (auto screen = weak.lock()) {
            screen->shareAction();
        }
    });
    int64_t status = m_acModel->status;
    setButtonEnabled(*m_shareBtn, status != WSActivityModel::StatusEnded && status != WSActivityModel::StatusFull);
    view()->addSubview(m_shareBtn);
}

// Places the button in m_organiserBar, which must already exist, and leaves its action to the
// caller.
std::shared_ptr<Button> ActivityPreController::makeBarButton(const std::string& title, const std::string& image,
                                                             double x) {
    auto button = Button::make(ButtonType::Custom, {x, 5, m_buttonWidth, PreviewButtonHeight});
    button->setCornerRadius(4);
    button->setBackgroundColor(activity_style::orange());
    button->setTitle(title);
    button->titleLabel()->setFont(Font::system(18));
    UIButton_Utils::setNormalImage(*button, bundlePicture(image));
    m_organiserBar->addSubview(button);
    return button;
}

void ActivityPreController::buildOrganiserBar() {
    Rect bounds = view()->bounds();
    // The bar starts 113 above the bottom and its buttons sit 5 inside it, so they land at 108,
    // level with the single share button they replace.
    m_organiserBar = std::make_shared<View>(Rect{0, bounds.height() - 113, bounds.width(), 45});
    view()->addSubview(m_organiserBar);
    m_shareBtn = makeBarButton("  分享活动", "shareapp.png", 15);
    m_uploadBtn = makeBarButton("  上传截图", "lb_photo_icon.png", m_shareBtn->frame().maxX() + 10);
    auto weak = weakSelf<ActivityPreController>();
    UIButton_Utils::addTarget(*m_shareBtn, [weak](Control&) {
        if (auto screen = weak.lock()) {
            screen->shareAction();
        }
    });
    UIButton_Utils::addTarget(*m_uploadBtn, [weak](Control&) {
        if (auto screen = weak.lock()) {
            screen->uploadAction();
        }
    });
    // Screenshots are of envelopes already sent: before the activity is online there is nothing to
    // share or show; once it ended only screenshots make sense, before that only sharing.
    if (m_acModel->onlineTime > kit::AppContext::current().now()) {
        setButtonEnabled(*m_shareBtn, false);
        setButtonEnabled(*m_uploadBtn, false);
    } else if (m_acModel->status == WSActivityModel::StatusEnded) {
        setButtonEnabled(*m_shareBtn, false);
    } else {
        setButtonEnabled(*m_uploadBtn, false);
    }
}

// The organiser and other viewers ask with a different flag. The reply brings the organiser's
// data, the viewer's score and the screenshots; of its list of activities handleActivityList looks
// at the first at most.
void ActivityPreController::requestActivityList() {
    bool organiser = viewerIsOrganiser();
    std::string form = MMHTTPRequest::pathForm({{"flag", organiser ? "3" : "2"},
                                                {"page", "1"},
                                                {"limit", "40"},
                                                {"user_id", m_acModel->zu_ws_uid},
                                                {"zu_id", m_acModel->activity_id},
                                                {"ac_uid", activity_user::currentUid()}});
    auto weak = weakSelf<ActivityPreController>();
    m_listRequest.start(MMHTTPRequest::getWithBaseURLString(AppConfig::shared()->apiRoot() + ListPath, form, {}),
                        [weak](const MMReplyEnvelope& reply) {
                            if (auto screen = weak.lock()) {
                                screen->handleActivityList(reply);
                            }
                        });
}

void ActivityPreController::requestGroupInfo() {
    std::string uid = activity_user::currentUid();
    // The group information is the viewer's own: nobody to ask it for without a user.
    if (uid.empty()) {
        return;
    }
    std::string form = MMHTTPRequest::pathForm({{"zu_id", m_acModel->activity_id}, {"identity_id", uid}});
    auto weak = weakSelf<ActivityPreController>();
    m_groupRequest.start(MMHTTPRequest::getWithBaseURLString(AppConfig::shared()->apiRoot() + GroupInfoPath, form, {}),
                         [weak](const MMReplyEnvelope& reply) {
                             if (auto screen = weak.lock()) {
                                 screen->handleGroupInfo(reply);
                             }
                         });
}

// Runs after a join or a correct code. The notification names no activity, so the group
// information is fetched again whichever one changed. Scrolling to the top undoes the shift made
// by scrollForEditing.
void ActivityPreController::getAcInfo() {
    m_scrollView->setContentOffset({0, 0});
    requestGroupInfo();
}

void ActivityPreController::handleActivityList(const MMReplyEnvelope& reply) {
    removeIndicator();
    const kit::Value& body = reply.reply();
    if (!isAccepted(body)) {
        return;
    }
    static const kit::Value NoObject = kit::Value::object();
    static const kit::Value NoList = kit::Value::array();
    const kit::Value& info = memberOr(body, "info", NoObject);
    m_headView->setUserInfo_dic(memberOr(info, "ws_data", NoObject));
    // The temporary null lives until the end of this statement and is copied into m_score, so no
    // reference to it is left over.
    m_score = memberOr(info, "my_score", kit::Value());
    m_screenList = memberOr(info, "screen_list", NoList);
    m_joinView->setScoreInfo_dic({{"my_score", m_score}, {"screen_list", m_screenList}});
    // The list is read back from the join view, so the button title and the content height follow
    // what that view holds.
    const kit::Value& shown = memberOr(m_joinView->scoreInfo_dic(), "screen_list", NoList);
    if (shown.is_array() && !shown.empty()) {
        if (m_uploadBtn) {
            m_uploadBtn->setTitle(ReuploadTitle);
        }
        // Makes room for the screenshots: 50 more on the wide screen, 670 instead of 600
        // elsewhere.
        m_scrollView->setContentSize(
            {0, isWideScreen() ? m_scrollView->bounds().height() + 50 : ContentHeightWithScreenshots});
    }
    // The activity is replaced only when m_flag is 1 and the first entry can be read as a model;
    // otherwise the one already shown stays.
    if (m_flag == 1) {
        const kit::Value& data = reply.data();
        if (data.is_array() && !data.empty()) {
            if (auto first = WSActivityModel::jsonPaserWsActivityModelWithData(data.front())) {
                m_acModel = first;
                m_cellView->setAcModel(first);
            }
        }
    }
}

// Serves both the first load and the refresh after a join or a code. Only the first seller in
// "ws_list" is passed on; a missing or empty list passes an empty object, so a seller from an
// earlier reply is not handed over again.
void ActivityPreController::handleGroupInfo(const MMReplyEnvelope& reply) {
    removeIndicator();
    const kit::Value& body = reply.reply();
    if (!isAccepted(body)) {
        return;
    }
    static const kit::Value NoObject = kit::Value::object();
    const kit::Value& group = memberOr(body, "ac_data", NoObject);
    m_joinView->setQq_number(kit::readText(group, "qun_number"));
    m_joinView->setAdd_ws_count(kit::readText(group, "add_ws_count"));
    const kit::Value* sellers = kit::member(body, "ws_list");
    m_joinView->setUserDic(sellers && sellers->is_array() && !sellers->empty() ? sellers->front() : NoObject);
}

// Both reply handlers call this before they look at the reply, so a rejected reply also ends the
// loading display, and the first of the two to arrive does it.
void ActivityPreController::removeIndicator() {
    hideLoading();
}

void ActivityPreController::refreshCountDownAction() {
    if (m_cellView) {
        m_cellView->refreshCountDownAction();
    }
}

void ActivityPreController::shareAction() {
    m_sharePanel.show(weakSelf<ActivityPreController>());
}

void ActivityPreController::dissmissShareView() {
    m_sharePanel.dismiss();
}

// The share data is built anew each time, because a list reply may have replaced m_acModel since
// the last share. The copied text is the title followed directly by the target address, with
// nothing put between them.
void ActivityPreController::presentShareTextViewController(int64_t shareType) {
    m_shareDic = ActivityShareInfo::shareInfo(m_acModel->activity_money, m_acModel->startTime, m_acModel->activity_id,
                                              m_acModel->zu_ws_uid);
    std::string copyText = kit::readText(m_shareDic, "title") + kit::readText(m_shareDic, "targetUrl");
    ActivityShareInfo::shareOrCopy(m_shareDic, copyText, shareType);
    ActivityShareInfo::shareActivityInfo(m_acModel->activity_id);
}

void ActivityPreController::uploadAction() {
    auto picker = std::make_shared<MultiImagePickerController>(MaxScreenshots);
    picker->setDelegate(weakSelf<ActivityPreController>());
    presentViewController(picker, true);
}

// The picker is dismissed first in either case; choosing no picture then ends the matter without a
// request.
void ActivityPreController::didFinishPicking(MultiImagePickerController& picker, const std::vector<ImagePtr>& images) {
    picker.dismissViewController(true);
    if (!images.empty()) {
        upload(images, 0);
    }
}

void ActivityPreController::didCancel(MultiImagePickerController& picker) {
    picker.dismissViewController(true);
}

// The box is created once and reused, and adding it again brings it in front of the other views.
// Touches stay off for the whole view until handleUpload turns them on, so an upload that shows
// the box must end there.
void ActivityPreController::showUpload() {
    if (!m_uploadWaitView) {
        m_uploadWaitView = UploadWaitView::init();
        m_uploadWaitView->setType(1);
    }
    // Without this, the hide timer of an upload that finished less than half a second ago would
    // hide the box of the new one.
    m_uploadBoxHide.invalidate();
    Rect bounds = view()->bounds();
    Rect box = m_uploadWaitView->frame();
    box.origin = {(bounds.width() - box.width()) / 2, (bounds.height() - box.height()) / 2};
    m_uploadWaitView->setFrame(box);
    m_uploadWaitView->setUpState(0);
    m_uploadWaitView->setHidden(false);
    view()->addSubview(m_uploadWaitView);
    view()->setUserInteractionEnabled(false);
}

// With isDelete 0 the pictures are sent and the waiting box is shown; with any other value the
// images are ignored and the request goes out without parts or box.
void ActivityPreController::upload(const std::vector<ImagePtr>& images, int64_t isDelete) {
    std::vector<kit::MultipartPart> parts;
    if (isDelete == 0) {
        for (const ImagePtr& image : images) {
            std::optional<std::string> jpeg = image ? image->jpegData(0) : std::nullopt;
            if (jpeg && !jpeg->empty()) {
                // Numbered by the parts kept, not by position in the selection: if the second of
                // three pictures gives no data, the other two go out as img1 and img2 without a
                // gap.
                parts.push_back({"img" + std::to_string(parts.size() + 1), "img.jpg", "image/jpeg", std::move(*jpeg)});
            }
        }
        // When no picture could be encoded nothing is sent, and the view has not been blocked yet.
        if (parts.empty()) {
            return;
        }
        showUpload();
    }
    auto weak = weakSelf<ActivityPreController>();
    m_uploadTask = MMSignedUpload::post(AppConfig::shared()->apiRoot() + UploadPath,
                                        {{"ac_id", m_acModel->zu_id}, {"is_delete", std::to_string(isDelete)}},
                                        std::move(parts), [weak](std::optional<kit::Value> reply) {
                                            if (auto screen = weak.lock()) {
                                                screen->handleUpload(reply);
                                            }
                                        });
}

void ActivityPreController::handleUpload(const std::optional<kit::Value>& reply) {
    m_uploadTask.reset();
    // Comes before the result is examined, so that a failed upload gives the touches back as well.
    view()->setUserInteractionEnabled(true);
    // Only a reply that says it kept the pictures replaces the list; anything else is a failure.
    if (!reply || !isAccepted(*reply)) {
        if (m_uploadWaitView) {
            // No hide timer is started on this path, so the box stays up in state 2 and the
            // earlier screenshots are kept.
            m_uploadWaitView->setUpState(2);
        }
        return;
    }
    static const kit::Value NoList = kit::Value::array();
    const kit::Value& list = memberOr(*reply, "data", NoList);
    // An accepted reply whose "data" is missing or not an array empties the list.
    m_screenList = list.is_array() ? list : NoList;
    // The score from the last list reply goes along, since the dictionary is handed over whole and
    // would otherwise lack it.
    m_joinView->setScoreInfo_dic({{"my_score", m_score}, {"screen_list", m_screenList}});
    // A deletion can get here before any box was created.
    if (!m_uploadWaitView) {
        return;
    }
    m_uploadWaitView->setUpState(1);
    auto weak = weakSelf<ActivityPreController>();
    // Leaves state 1 visible for half a second, then hides the box once. The box is hidden rather
    // than released, so showUpload can use it again.
    m_uploadBoxHide.start(kit::AppContext::current().loop(), UploadBoxHideDelay, false, [weak] {
        if (auto screen = weak.lock()) {
            screen->m_uploadWaitView->setHidden(true);
        }
    });
}
