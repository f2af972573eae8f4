/*
 * Shows the part of an activity where a user joins, as one of several states: a form for the QQ
 * number, the tasks of a joined user, or a finish strip, in some cases with an end view below.
 * setAcModel picks the state from the record's status; a successful join then replaces the form
 * with the tasks, and completed tasks give way to the finish strip. The user record, count, score
 * and group number may arrive before or after the view that shows them: the setters store each
 * value and pass it on if its view exists, and the building methods pick up what was stored.
 */
#include "JoinActivityView.h"

#include "ActivityEndView.h"
#include "ActivityNetManager.h"
#include "ActivityStyle.h"
#include "JoinAreaStyle.h"
#include "JoiningAcView.h"
#include "WSActivityModel.h"

#include "net/state/MMUserInfoManager.h"
#include "widgets/BundlePicture.h"
#include "widgets/Utils.h"

#include "kit/ui/Button.h"
#include "kit/ui/Font.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

#include <nlohmann/json.hpp>

using namespace kit::ui;

namespace {

constexpr const char* DoneIcon = "lb_task_done_icon.png";
constexpr const char* FullIcon = "lb_task_full_icon.png";
constexpr const char* EndIcon = "lb_task_end_icon.png";
constexpr const char* DoneText = "任务已完成，QQ群号已可见，记得赶紧加群↑↑↑ 不然就要错过开抢时间了！";
constexpr const char* FullText = "本活动当前已经满员，如果还没有获得群号，建议换个活动参加！";
constexpr const char* EndText = "本活动已经结束啦，错过了的小伙伴，赶紧找个活动参与下，压压惊╮(╯▽╰)╭";
constexpr double TipLabelWidth = 135;

std::shared_ptr<View> rule(const Rect& frame, const Color& color) {
    auto line = std::make_shared<View>(frame);
    line->setBackgroundColor(color);
    return line;
}

// Builds the message that join_area::dispatch takes. The action defaults to a plain alert;
// userMayJoin passes others to ask for a login or a phone number.
kit::Value alert(const std::string& title, const std::string& content, const char* action = "alert") {
    return {{"action", action}, {"title", title}, {"content", content}};
}

} // namespace

std::shared_ptr<JoinActivityView> JoinActivityView::initWithFrame(const Rect& frame) {
    auto area = std::make_shared<JoinActivityView>(frame);
    area->getTipView();
    return area;
}

// Both values start as empty objects, so empty() later means that nothing has arrived yet and
// there is nothing to pass on.
JoinActivityView::JoinActivityView(const Rect& frame)
    : View(frame), m_userDic(kit::Value::object()), m_scoreInfo(kit::Value::object()) {
    setBackgroundColor(Color::white());
}

// The icon and the hint hold the place of the group number until getJoinQunView swaps them out.
// The title is 135 wide, so the icon spans 147 to 158 and the hint starts at 158.
void JoinActivityView::getTipView() {
    double width = bounds().width();
    m_tipView = std::make_shared<View>(Rect{0, 0, width, TipHeight});
    addSubview(m_tipView);
    auto title = activity_style::label({0, 0, TipLabelWidth, 34}, "红包活动群号", Font::system(14), Color::white());
    title->setTextAlignment(TextAlignment::Center);
    title->setBackgroundColor(Color::withPattern(bundlePicture("lb_taskbar_arraw_bg.png")));
    m_tipView->addSubview(title);
    m_infoIcon = std::make_shared<ImageView>(Rect{title->frame().maxX() + 12, 11.5, 11, 11});
    m_infoIcon->setImage(bundlePicture("lb_info_icon.png"));
    m_tipView->addSubview(m_infoIcon);
    double hintX = m_infoIcon->frame().maxX();
    m_tipHint = activity_style::label({hintX, 0, width - hintX, 34}, "  完成以下任务后,群号可见", Font::system(13),
                                      join_area::GreyText);
    m_tipView->addSubview(m_tipHint);
    m_tipView->addSubview(rule({0, 34, width, 0.5}, Color::fromRGB(228, 228, 228)));
}

// The first call replaces the icon and hint with the number and its copy button; later calls just
// change the text, so the button isn't added twice. The label takes over at the icon's right edge,
// 158, and ends at 233, and the button runs from 238 to 307.
void JoinActivityView::getJoinQunView(const std::string& groupNumber) {
    if (m_qunLabel) {
        m_qunLabel->setText(groupNumber);
        return;
    }
    double x = m_infoIcon->frame().maxX();
    m_infoIcon->removeFromSuperview();
    m_tipHint->removeFromSuperview();
    m_qunLabel =
        activity_style::label({x, (TipHeight - 25) / 2, 75, 25}, groupNumber, Font::system(11), join_area::GreyText);
    m_qunLabel->setTextAlignment(TextAlignment::Center);
    m_tipView->addSubview(m_qunLabel);

    m_copyButton = Button::make(ButtonType::Custom, {m_qunLabel->frame().maxX() + 5, (TipHeight - 20) / 2, 69, 20});
    m_copyButton->setCornerRadius(4);
    m_copyButton->setBackgroundColor(join_area::Brand);
    m_copyButton->titleLabel()->setFont(Font::system(12));
    m_copyButton->setTitle("复制");
    auto weak = weakSelf<JoinActivityView>();
    m_copyButton->addTarget(ControlEvent::TouchUpInside, [weak](Control& sender) {
        if (auto area = weak.lock()) {
            area->joinBtnAction(static_cast<Button&>(sender));
        }
    });
    m_tipView->addSubview(m_copyButton);
}

// The first record decides the state for good: null and later records are ignored, so two states
// can't be built over each other.
void JoinActivityView::setAcModel(std::shared_ptr<WSActivityModel> record) {
    if (m_acModel || !record) {
        return;
    }
    m_acModel = std::move(record);
    switch (m_acModel->status) {
    // Status 0 is treated like an open activity and shows the form.
    case 0:
    case WSActivityModel::StatusOpen:
        getNotJoinView();
        break;
    case WSActivityModel::StatusJoined:
        getJoiningView();
        break;
    case WSActivityModel::StatusFull:
        // A full activity still leads to the tasks when is_copy is set; otherwise the strip says
        // that it is full.
        m_acModel->is_copy ? getJoiningView() : getFinishView(WSActivityModel::StatusFull);
        break;
    case WSActivityModel::StatusEnded:
    case WSActivityModel::StatusTaskFailed:
    case WSActivityModel::StatusCompleted:
        getFinishView(m_acModel->status);
        break;
    // An unknown status leaves the area with just its tip bar.
    default:
        break;
    }
}

void JoinActivityView::buildNotJoinHeader() {
    double width = bounds().width();
    auto header = std::make_shared<View>(Rect{0, 0, width, 50});
    header->setBackgroundColor(join_area::StripBackground);
    header->addSubview(
        activity_style::label({15, 10, 300, 13}, "请先输入参与抢红包的QQ号。", Font::system(11), join_area::DarkText));
    header->addSubview(activity_style::label({15, 30, 300, 13}, "请务必输入正确，否则活动过程中会被群中提出。",
                                             Font::system(11), join_area::Brand));
    m_notJoinView->addSubview(header);
}

// Adds the field to m_notJoinView, which must exist by then. The empty left view, 10 wide, indents
// the text from the border.
std::shared_ptr<TextField> JoinActivityView::qqField(double y, const char* placeholder) {
    double width = bounds().width();
    auto field = std::make_shared<TextField>(Rect{width * 0.25, y, width * 0.5, 40});
    field->setFont(Font::system(11));
    field->setTextColor(join_area::GreyText);
    field->setKeyboardType(KeyboardType::NumberPad);
    field->setLeftView(std::make_shared<View>(Rect{0, 0, 10, 40}));
    field->setLeftViewMode(TextFieldViewMode::Always);
    field->setCornerRadius(4);
    field->setBorderWidth(0.5);
    field->setBorderColor(Color::fromRGB(196, 196, 196));
    field->setPlaceholder(placeholder);
    field->setDelegate(weakSelf<JoinActivityView>());
    m_notJoinView->addSubview(field);
    return field;
}

// The form starts with no height and is sized at the end from its last control. The fields span 60
// to 100 and 110 to 150, the button 160 to 200, and 16 points of margin make the height 216. A
// control added below the button has to be included in that sum.
void JoinActivityView::getNotJoinView() {
    double width = bounds().width();
    m_notJoinView = std::make_shared<View>(Rect{0, TipHeight, width, 0});
    addSubview(m_notJoinView);
    buildNotJoinHeader();
    m_qqField = qqField(60, "参与抢红包的QQ号");
    m_againField = qqField(m_qqField->frame().maxY() + 10, "再输入一次QQ号");

    m_joinButton = Button::make(ButtonType::Custom, {width * 0.25, m_againField->frame().maxY() + 10, width * 0.5, 40});
    m_joinButton->setCornerRadius(4);
    m_joinButton->setBackgroundColor(join_area::Brand);
    m_joinButton->titleLabel()->setFont(Font::system(18));
    m_joinButton->setTitle("确认参加");
    auto weak = weakSelf<JoinActivityView>();
    m_joinButton->addTarget(ControlEvent::TouchUpInside, [weak](Control& sender) {
        if (auto area = weak.lock()) {
            area->joinBtnAction(static_cast<Button&>(sender));
        }
    });
    m_notJoinView->addSubview(m_joinButton);

    Rect frame = m_notJoinView->frame();
    frame.size.height = m_joinButton->frame().maxY() + 16;
    m_notJoinView->setFrame(frame);
}

// Fills the space under the tip bar. m_joinedQQ holds a number if the user has just joined through
// the form and is empty when the record already said so. The count and the user record are handed
// over if they have arrived; otherwise their setters deliver them later.
void JoinActivityView::getJoiningView() {
    double top = m_tipView->frame().maxY();
    m_joiningView = JoiningAcView::initWithFrame({0, top, bounds().width(), bounds().height() - top});
    m_joiningView->setActivity_id(m_acModel->zu_id);
    m_joiningView->setQq_number(m_joinedQQ);
    if (!m_addWsCount.empty()) {
        m_joiningView->setAdd_ws_count(m_addWsCount);
    }
    if (!m_userDic.empty()) {
        m_joiningView->setUserDic(m_userDic);
    }
    auto weak = weakSelf<JoinActivityView>();
    m_joiningView->setSumbitBlock([weak](const kit::Value& data) {
        if (auto area = weak.lock()) {
            area->taskDone(data);
        }
    });
    addSubview(m_joiningView);
}

// Runs inside the joining view's own callback, so that view is hidden but still owned, and isn't
// destroyed while its code is running. The finish strip creates the group number's label first,
// and setQq_number then fills in the number from the reply.
void JoinActivityView::taskDone(const kit::Value& data) {
    m_joiningView->setHidden(true);
    getFinishView(WSActivityModel::StatusCompleted);
    setQq_number(kit::readText(data, "qun_number"));
}

// A completed activity gets the done strip under the tip bar, with the group number. A record with
// is_for_me equal to 2 gets the same plus the end view, whichever other status led here. The
// remaining cases show no group number, so they drop the tip bar.
void JoinActivityView::getFinishView(int64_t type) {
    double width = bounds().width();
    m_finishView = std::make_shared<View>(Rect{0, m_tipView->frame().maxY(), width, FinishHeight});
    m_finishView->setBackgroundColor(join_area::StripBackground);
    m_finishView->addSubview(rule({0, 46, width, 0.5}, Color::fromRGB(217, 217, 217)));
    addSubview(m_finishView);

    if (type == WSActivityModel::StatusCompleted) {
        createStatusWithDesc(DoneText, DoneIcon, m_finishView);
        return;
    }
    if (m_acModel->is_for_me == 2) {
        createStatusWithDesc(DoneText, DoneIcon, m_finishView);
        addEndView();
        return;
    }
    // With the tip bar gone the strip moves up to 0. This has to happen before the text is set,
    // since that may add the end view, which takes its top from the strip's lower edge.
    m_tipView->removeFromSuperview();
    Rect top = m_finishView->frame();
    top.origin.y = 0;
    m_finishView->setFrame(top);
    // A failed task with a fullTime set is reported as a full activity.
    if (type == WSActivityModel::StatusFull ||
        (type == WSActivityModel::StatusTaskFailed && m_acModel->fullTime != 0)) {
        createStatusWithDesc(FullText, FullIcon, m_finishView);
    } else if (type == WSActivityModel::StatusEnded) {
        createStatusWithDesc(EndText, EndIcon, m_finishView);
    }
}

// The picture's name also decides what follows: the done icon brings up the group number, and the
// end icon can add the end view. Giving a state another icon therefore changes its behaviour as
// well as its look.
void JoinActivityView::createStatusWithDesc(const std::string& desc, const std::string& imageName,
                                            const std::shared_ptr<View>& strip) {
    auto icon = std::make_shared<ImageView>(Rect{14, 10, 25, 25});
    icon->setImage(bundlePicture(imageName));
    strip->addSubview(icon);
    auto text = activity_style::label({icon->frame().maxX() + 8, 10, bounds().width() - 60, 30}, desc, Font::system(11),
                                      join_area::DarkText);
    text->setNumberOfLines(0);
    strip->addSubview(text);

    if (imageName == DoneIcon) {
        getJoinQunView(m_qqNumber);
    } else if (imageName == EndIcon && (m_acModel->is_for_me == 2 || viewerIsOrganiser())) {
        addEndView();
    }
}

// The check for an empty organiser id keeps a record without one from matching a user whose uid is
// empty too.
bool JoinActivityView::viewerIsOrganiser() const {
    auto user = MMUserInfoManager::sharedPaser()->curUserInfo();
    return user && !m_acModel->zu_ws_uid.empty() && kit::readText(*user, "uid") == m_acModel->zu_ws_uid;
}

// Takes the rest of the area below the strip and is built at most once. The score is passed on if
// it is already here, or later by setScoreInfo_dic.
void JoinActivityView::addEndView() {
    if (m_endView) {
        return;
    }
    double top = m_finishView->frame().maxY();
    m_endView = ActivityEndView::initWithFrame({0, top, bounds().width(), bounds().height() - top});
    m_endView->setActivity_id(m_acModel->zu_id);
    m_endView->setWs_id(m_acModel->zu_ws_uid);
    if (!m_scoreInfo.empty()) {
        m_endView->setScoreInfo_dic(m_scoreInfo);
    }
    addSubview(m_endView);
}

// The number may come before its label exists; it is then stored, and createStatusWithDesc hands
// it to the label. Copying reads the stored value too, so both have to be updated together.
void JoinActivityView::setQq_number(std::string groupNumber) {
    m_qqNumber = std::move(groupNumber);
    if (m_qunLabel) {
        m_qunLabel->setText(m_qqNumber);
    }
}

void JoinActivityView::setAdd_ws_count(std::string count) {
    m_addWsCount = std::move(count);
    if (m_joiningView) {
        m_joiningView->setAdd_ws_count(m_addWsCount);
    }
}

// Anything that isn't an object is stored as an empty one, so the joining view is handed an object
// in every case.
void JoinActivityView::setUserDic(kit::Value userDic) {
    m_userDic = userDic.is_object() ? std::move(userDic) : kit::Value::object();
    if (m_joiningView) {
        m_joiningView->setUserDic(m_userDic);
    }
}

void JoinActivityView::setScoreInfo_dic(kit::Value scoreInfo) {
    m_scoreInfo = scoreInfo.is_object() ? std::move(scoreInfo) : kit::Value::object();
    if (m_endView) {
        m_endView->setScoreInfo_dic(m_scoreInfo);
    }
}

// The fields are null before the form is built and again after a successful join, hence the check.
void JoinActivityView::endEditing() {
    for (const auto& field : {m_qqField, m_againField}) {
        if (field) {
            field->resignFirstResponder();
        }
    }
}

// Reports the reason for a refusal itself, so a caller just has to stop. The login is checked
// first because the phone number comes from the user's record. Just a number present as an empty
// string is refused; a missing record or a value of another type passes.
bool JoinActivityView::userMayJoin() {
    auto users = MMUserInfoManager::sharedPaser();
    if (!users->userIsLogin()) {
        join_area::dispatch(alert("抱歉", "参加活动需要登录，请您先登录。", "login"));
        return false;
    }
    auto user = users->curUserInfo();
    const kit::Value* mobile = user ? kit::member(*user, "mobile_number") : nullptr;
    // A record without the key counts as bound.
    if (mobile && mobile->is_string() && mobile->get<std::string>().empty()) {
        join_area::dispatch(alert("抱歉", "参加活动绑定手机号，请您先绑定手机号。", "bindMobile"));
        return false;
    }
    return true;
}

// Serves both the join and the copy button, told apart by address, so copying asks for a login and
// a bound phone number as well. Until the copy button exists its pointer is null and matches no
// sender, which leaves join().
void JoinActivityView::joinBtnAction(Button& sender) {
    endEditing();
    if (!userMayJoin()) {
        return;
    }
    if (&sender == m_copyButton.get()) {
        copyGroupNumber();
    } else {
        join();
    }
}

// The checks run in order and the first failure gives the message: "12345" followed by "12346"
// passes both empty checks and fails as a mismatch. m_lastError is cleared when all pass, so an
// earlier mistake doesn't block a corrected entry.
void JoinActivityView::join() {
    std::string qq = m_qqField->text();
    std::string again = m_againField->text();
    if (qq.empty()) {
        m_lastError = "请输入QQ号";
    } else if (again.empty()) {
        m_lastError = "请再次输入QQ号";
    } else if (qq != again) {
        m_lastError = "两次输入的QQ号不一致";
    } else {
        m_lastError.clear();
    }
    if (!m_lastError.empty()) {
        join_area::dispatch(alert("错误", m_lastError));
        return;
    }
    // The activity's group id is what the join is for: without it nothing goes out.
    if (m_acModel->activity_id.empty()) {
        return;
    }
    auto weak = weakSelf<JoinActivityView>();
    // The number is captured by value, as the field may be edited or gone when the reply comes. A
    // reply without "errno" reads as -1 and so counts as a failure, which leaves the form in place
    // for another try.
    ActivityNetManager::sharedManager()->userJoinEventWithAcId(
        m_acModel->activity_id, qq, [weak, qq](const kit::Value& reply) {
            auto area = weak.lock();
            if (area && kit::readInteger(reply, "errno", -1) == 0) {
                area->joined(qq);
            }
        });
}

// Two quick taps can send two requests; the second success finds the form gone and stops here, so
// one joining view is built. The number is stored before getJoiningView, which reads it.
void JoinActivityView::joined(const std::string& qqNumber) {
    if (!m_notJoinView) {
        return;
    }
    m_joinedQQ = qqNumber;
    m_notJoinView->removeFromSuperview();
    m_notJoinView.reset();
    m_qqField.reset();
    m_againField.reset();
    m_joinButton.reset();
    getJoiningView();
}

// The message and the pasteboard both take the stored number, the one setQq_number also puts on
// the label.
void JoinActivityView::copyGroupNumber() {
    join_area::dispatch({{"action", "copyToQQ"},
                         {"copy", m_qqNumber},
                         {"title", "群号复制成功"},
                         {"content", "恭喜，群号复制成功，是否打开QQ去加群?"}});
    Utils::copyToPasteboard(m_qqNumber, false);
}

// Both number fields report here when editing starts; without a block set, nothing happens.
void JoinActivityView::textFieldDidBeginEditing(TextField&) {
    if (m_editingBlock) {
        m_editingBlock();
    }
}

// A touch that reaches the area itself, outside its controls, closes the keyboard; the number pad
// has no return key to do so.
void JoinActivityView::touchesBegan(const Touches&) {
    endEditing();
}
