/*
 * Shows the user's own WeChat profile as a one-row table and leads on to the edit form, the
 * visibility guide and the union join page. viewDidLoad builds the table and sends the request;
 * handleUserWeiXin then either fills the row or lays a publish prompt over the view. The
 * "addWeiXin" notification and the edit form's block both lead back to getUserWeiXin, so the row
 * changes only through a fresh reply. Row, form and guide share the one m_weixinModel.
 */
#include "MicroBusinessViewController.h"

#include "CheckViewController.h"
#include "PublishBusinessCell.h"
#include "PublishInfoView.h"
#include "PublishViewController.h"
#include "VisibleViewController.h"
#include "WsUnionInfo.h"
#include "app/AppColors.h"

#include "app/AppNavigation.h"
#include "net/AppConfig.h"
#include "net/MMHTTPRequest.h"
#include "net/MMReplyEnvelope.h"
#include "net/state/MMNetworkNotifcator.h"
#include "store/WeiXinModel.h"
#include "widgets/BundlePicture.h"
#include "widgets/MMIndicatorView.h"
#include "widgets/Utils.h"

#include "kit/base/AppContext.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/Screen.h"

#include <nlohmann/json.hpp>

using namespace kit::ui;

namespace {

constexpr const char* ProfileCellId = "reuse";
constexpr int64_t NoProfileErrno = 9001;
constexpr int64_t NoProfileYetErrno = 9002;

} // namespace

// The table is created before the request because the reply handler reloads it unchecked. The
// indicator is shown after the table is added, so the table does not cover it.
void MicroBusinessViewController::viewDidLoad() {
    MMViewController::viewDidLoad();
    setTitle("我的微商信息");
    auto weak = weakSelf<MicroBusinessViewController>();
    m_addWeiXinObserver =
        kit::AppContext::current().notifications().addObserver("addWeiXin", [weak](const kit::Notification&) {
            if (auto screen = weak.lock()) {
                screen->addWeiXin();
            }
        });
    buildNavigationButtons();
    view()->addSubview(createTable());
    getUserWeiXin();
    showIndicator();
}

void MicroBusinessViewController::buildNavigationButtons() {
    auto add = Button::make(ButtonType::Custom, {0, 0, 16.5, 18});
    add->setImage(bundlePicture("weishang_add.png"));
    auto weak = weakSelf<MicroBusinessViewController>();
    add->addTarget(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto screen = weak.lock()) {
            screen->rightBtnAction();
        }
    });
    navigationItem().setRightBarButtonItem(BarButtonItem::withCustomView(add));
}

void MicroBusinessViewController::showIndicator() {
    showLoading();
    if (Utils::getNightModeStatus()) {
        indicatorView()->indicator()->setStyle(ActivityIndicatorStyle::Gray);
        // The night picture is added after the table and so lies over it.
        view()->addSubview(Utils::nightModeImageViewWithFrame(view()->bounds()));
    }
}

// Builds the table once and returns the same one afterwards. The union status is read only at that
// first call: the join banner becomes the footer when it is 0 and is otherwise never created.
std::shared_ptr<TableView> MicroBusinessViewController::createTable() {
    if (m_tableView) {
        return m_tableView;
    }
    m_tableView = std::make_shared<TableView>(view()->bounds(), TableViewStyle::Plain);
    m_tableView->setBackgroundColor(Color::clear());
    m_tableView->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    m_tableView->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    m_tableView->setAlwaysBounceVertical(true);
    m_tableView->setDelegate(weakSelf<MicroBusinessViewController>());
    m_tableView->setDataSource(weakSelf<MicroBusinessViewController>());
    if (WsUnionInfo::weishangStatus() == 0) {
        m_tableView->setTableFooterView(createCerView());
    }
    return m_tableView;
}

std::shared_ptr<View> MicroBusinessViewController::createCerView() {
    if (m_cerView) {
        return m_cerView;
    }
    double width = Screen::current().applicationFrame().width();
    m_cerView = std::make_shared<View>(Rect{0, 0, width, 200});
    m_cerView->setBackgroundColor(Color::clear());
    // Centres the 320-point picture: x is 27.5 on a 375-point frame and 0 on a 320-point one.
    auto picture = std::make_shared<ImageView>(Rect{(width - 320) / 2, 20, 320, 112});
    picture->setImage(bundlePicture("weishang_bgImage.png"));
    // The join button is a child of the picture, so the picture has to accept touches for taps to
    // reach it.
    picture->setUserInteractionEnabled(true);
    m_cerView->addSubview(picture);

    auto text = std::make_shared<Label>(Rect{98, 0, 192, 75});
    text->setFont(Font::system(13));
    text->setTextAlignment(TextAlignment::Center);
    text->setNumberOfLines(0);
    text->setText("加入微商联盟后，你的微信号会在露米购物助手中展示，被百万购物用户浏览。");
    picture->addSubview(text);

    // Starts where the text ends, at y 75, and reaches 105, inside the picture's height of 112.
    auto join = Button::make(ButtonType::Custom, {120, text->frame().maxY(), 140, 30});
    join->setCornerRadius(10);
    join->setBackgroundColor(app_colors::brandRed());
    join->setTitle("加入微商联盟");
    join->setTitleColor(Color::white());
    join->titleLabel()->setFont(Font::system(14));
    auto weak = weakSelf<MicroBusinessViewController>();
    join->addTarget(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto screen = weak.lock()) {
            screen->checkbuttonAction();
        }
    });
    picture->addSubview(join);
    return m_cerView;
}

void MicroBusinessViewController::getUserWeiXin() {
    auto weak = weakSelf<MicroBusinessViewController>();
    m_userWeiXinRequest.start(
        MMHTTPRequest::getWithBaseURLString(AppConfig::shared()->apiRoot() + "WsApp/getUserWeixin", std::nullopt, {}),
        [weak](const MMReplyEnvelope& reply) {
            if (auto screen = weak.lock()) {
                screen->handleUserWeiXin(reply);
            }
        });
}

// The indicator goes first, so it stops whatever the outcome. A transport failure keeps the
// profile already shown. Errors 9001 and 9002 bring up the publish prompt even if data came along,
// and so does any other reply whose data is not an object; only an object becomes the new profile.
void MicroBusinessViewController::handleUserWeiXin(const MMReplyEnvelope& reply) {
    hideLoading();
    if (reply.outcome == MMReplyOutcome::TransportFailure) {
        MMNetworkNotifcator::sharedNotifcator()->showNotNetLabel();
        return;
    }
    bool noProfile = reply.outcome == MMReplyOutcome::ServerError &&
                     (reply.errorNumber == NoProfileErrno || reply.errorNumber == NoProfileYetErrno);
    const kit::Value& data = reply.data();
    if (noProfile || !data.is_object()) {
        showPublishView();
        return;
    }
    m_weixinModel = WeiXinModel::jsonPaserOneWeiXinWithDictionary(data);
    m_tableView->reloadData();
}

// The view hierarchy owns the prompt and m_publishView only watches it, so removing the prompt
// from its superview is enough to let it go.
void MicroBusinessViewController::showPublishView() {
    auto prompt = PublishInfoView::initWithFrame(view()->bounds());
    view()->addSubview(prompt);
    m_publishView = prompt;
}

// A prompt that something else still keeps alive but that has left the screen counts as none.
std::shared_ptr<PublishInfoView> MicroBusinessViewController::publishView() const {
    auto prompt = m_publishView.lock();
    return prompt && prompt->superview() ? prompt : nullptr;
}

// Takes the prompt away before asking again; if the profile is still absent, the reply puts up a
// new one.
void MicroBusinessViewController::addWeiXin() {
    if (auto prompt = m_publishView.lock()) {
        prompt->removeFromSuperview();
    }
    getUserWeiXin();
}

// The row exists even before a profile has arrived, so cellForRow can run with a null
// m_weixinModel.
int MicroBusinessViewController::numberOfRows(TableView&, int) {
    return 1;
}

std::shared_ptr<TableViewCell> MicroBusinessViewController::cellForRow(TableView& tableView, const IndexPath&) {
    auto cell = std::dynamic_pointer_cast<PublishBusinessCell>(tableView.dequeueReusableCell(ProfileCellId));
    if (!cell) {
        cell = std::make_shared<PublishBusinessCell>(TableViewCellStyle::Subtitle, ProfileCellId);
    }
    cell->setWeiXinModel(m_weixinModel);
    auto weak = weakSelf<MicroBusinessViewController>();
    // The blocks are set on each pass, for new and reused cells alike, and hold the screen weakly
    // because the screen owns the table and, through it, the cell.
    cell->setModifyBlock([weak] {
        if (auto screen = weak.lock()) {
            screen->gotoPublishAction();
        }
    });
    cell->setVisibleBlock([weak] {
        auto screen = weak.lock();
        auto nav = appNav();
        if (screen && nav) {
            auto guide = std::make_shared<VisibleViewController>();
            // The profile is read at the moment of the tap, not captured when the row was made, so
            // the guide gets the latest one.
            guide->setWeixinModel(screen->m_weixinModel);
            nav->pushViewController(guide, true);
        }
    });
    return cell;
}

// With union status 1 the row is about 138.5 high at width 414, 140 at 375 and 152 at other widths
// such as 320. With any other status it is about 117.7 at 414 and 122 elsewhere.
double MicroBusinessViewController::rowHeight() {
    double width = Screen::current().applicationFrame().width();
    if (WsUnionInfo::weishangStatus() == 1) {
        return width == 414 ? 138.46153846153845 : width == 375 ? 140 : 152;
    }
    return width == 414 ? 117.6923076923077 : 122;
}

double MicroBusinessViewController::heightForRow(TableView&, const IndexPath&) {
    return rowHeight();
}

void MicroBusinessViewController::gotoPublishAction() {
    auto nav = appNav();
    if (!nav) {
        return;
    }
    auto form = std::make_shared<PublishViewController>();
    form->setType(PublishViewController::ExistingProfile);
    form->setFromController(1);
    form->setWeixinModel(m_weixinModel);
    auto weak = weakSelf<MicroBusinessViewController>();
    // The profile handed to the block is ignored; the screen asks the server again, so the row
    // shows what was stored there.
    form->setBlock([weak](const std::shared_ptr<WeiXinModel>&) {
        if (auto screen = weak.lock()) {
            screen->getUserWeiXin();
        }
    });
    nav->pushViewController(form, true);
}

// The button calling this is in the table only if the union status was 0 when the table was built,
// and the same 0 is passed on.
void MicroBusinessViewController::checkbuttonAction() {
    CheckViewController::open(0);
}

// Adds nothing: it only tells the user that a single WeChat number can be added during the test
// period.
void MicroBusinessViewController::rightBtnAction() {
    auto alert = MMCustomAlertView::initWithTitle("温馨提示", std::string("测试期间只能添加1个微信号"), "确定", "",
                                                  "exc_not.png", {20, 2}, MMCustomAlertView::Cancel::Left);
    alert->setDelegate(weakSelf<MicroBusinessViewController>());
    alert->show();
}

// The notification goes out before the navigation check, so its observers hear of it even when
// there is no controller to pop. m_isFirst then decides between returning to the root and going
// back one screen.
void MicroBusinessViewController::navLeftButtonAction() {
    kit::AppContext::current().notifications().post("GetUserTaskList");
    auto nav = appNav();
    if (!nav) {
        return;
    }
    if (m_isFirst) {
        nav->popToRootViewController(true);
    } else {
        nav->popViewController(true);
    }
}
