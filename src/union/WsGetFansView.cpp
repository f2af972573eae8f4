/*
 * Requests a menu from the server, splits the records into two groups and shows them as two table
 * sections, two records a row. initWithFrame() builds the title bar, table and spinner before it
 * sends the request, because the reply handler removes the spinner and reloads the table. A stored
 * setting decides which group comes first; the arrays and the headings both follow it and have to
 * agree. Besides the table, the page runs the alerts about joining and a congratulation box that
 * hangs on the key window, not on the page. Replies and button handlers hold the page weakly, so a
 * late one does nothing after the page is gone.
 */
#include "WsGetFansView.h"

#include "ActivityConfig.h"
#include "ChannelViewController.h"
#include "CheckViewController.h"
#include "MMHTTPRequest.h"
#include "MMNetworkNotifcator.h"
#include "WsGetFansCell.h"
#include "app/AppColors.h"

#include "AppConfig.h"
#include "store/MMJsonPaserManager.h"
#include "store/WsMenuModel.h"
#include "widgets/BundlePicture.h"
#include "widgets/MMIndicatorView.h"
#include "widgets/UIButton_Utils.h"
#include "widgets/Utils.h"

#include "kit/base/AppContext.h"
#include "kit/base/Settings.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Window.h"

#include <nlohmann/json.hpp>

using namespace kit::ui;

namespace {

constexpr const char* MenuCellId = "reuse";

// Builds the request without starting it; the caller passes it to a request slot together with the
// reply handler.
std::shared_ptr<MMHTTPRequest> taggedApiGet(const std::string& path, std::optional<std::string> form, int64_t tag) {
    auto request = MMHTTPRequest::getWithBaseURLString(AppConfig::shared()->apiRoot() + path, form, {});
    request->setTag(tag);
    return request;
}

bool menuChange() {
    return kit::AppContext::current().settings().boolForKey(WsGetFansView::MenuChangeSetting);
}

std::shared_ptr<Label> centredClearLabel(const Rect& frame, const Font& font, const std::string& text) {
    auto label = std::make_shared<Label>(frame);
    label->setFont(font);
    label->setTextAlignment(TextAlignment::Center);
    label->setBackgroundColor(Color::clear());
    label->setText(text);
    return label;
}

} // namespace

bool WsGetFansView::isCustomerMenu(const WsMenuModel& menu) {
    return menu.menu_id == "9" || menu.menu_id == "11" || menu.menu_id == "12";
}

// A frame 414 wide gives 1500 / 13, about 115.4 points. Other widths follow the same height rule
// as WsGetFansCell::tileHeight(): a 320 by 548 frame gives 110, a 375 by 647 frame gives 100.
double WsGetFansView::rowHeight() {
    Rect app = Screen::current().applicationFrame();
    if (app.width() == 414) {
        return 1500.0 / 13;
    }
    return app.height() > 568 ? 100 : 110;
}

std::shared_ptr<WsGetFansView> WsGetFansView::initWithFrame(const Rect& frame) {
    // The constructor sets just the frame. The steps below take weak references to the page, so a
    // shared pointer must own it first.
    auto page = std::make_shared<WsGetFansView>(frame);
    page->createTitle();
    page->getWeiXinList();
    page->initColorWithStasus(Utils::getNightModeStatus());
    return page;
}

WsGetFansView::WsGetFansView(const Rect& frame) : View(frame) {}

WsGetFansView::~WsGetFansView() {
    // The congratulation box is a subview of the window, so it would stay on the screen after the
    // page if it were not removed here.
    closeShareView();
    if (m_indicatorView) {
        m_indicatorView->stopAnimating();
    }
}

void WsGetFansView::createTitle() {
    double width = bounds().width();
    m_titleBar = std::make_shared<View>(Rect{0, 0, width, TitleBarHeight});
    if (Utils::getNightModeStatus()) {
        m_titleBar->setBackgroundColor(Color::withPattern(bundlePicture("night_nav_bg_7.png")));
    } else {
        m_titleBar->setBackgroundColor(Color::fromRGB(225, 47, 55));
    }
    auto title = centredClearLabel(m_titleBar->bounds(), Font::system(20), "露米微商助手");
    title->setTextColor(Color::white());
    m_titleBar->addSubview(title);
    addSubview(m_titleBar);
    setBackgroundColor(Color::white());

    addSubview(createTable());
    // Added after the table so that it lies over it, and given the table's frame so that the title
    // bar stays uncovered. The table must therefore exist by now.
    m_indicatorView = MMIndicatorView::initWithFrame(m_tableView->frame());
    addSubview(m_indicatorView);
    m_indicatorView->show();
}

const std::shared_ptr<TableView>& WsGetFansView::createTable() {
    // A second call returns the existing table, so its head view and its data source are set up
    // once.
    if (m_tableView) {
        return m_tableView;
    }
    Rect app = Screen::current().applicationFrame();
    // The table takes what is left below the title bar: a page 568 points high leaves 568 - 44 =
    // 524.
    m_tableView = std::make_shared<TableView>(Rect{0, TitleBarHeight, app.width(), bounds().height() - TitleBarHeight},
                                              TableViewStyle::Plain);
    m_tableView->setBackgroundColor(Color::clear());
    m_tableView->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    m_tableView->setAlwaysBounceVertical(true);
    m_tableView->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    m_headView = MenuHeadView::initWithFrame({0, 0, app.width(), app.width() == 414 ? 120.0 : 100.0});
    m_tableView->setTableHeaderView(m_headView);
    m_tableView->setTableFooterView(std::make_shared<View>());
    // The page owns the table, so the table is given weak references back to it; strong ones would
    // form a cycle.
    m_tableView->setDataSource(weakSelf<WsGetFansView>());
    m_tableView->setDelegate(weakSelf<WsGetFansView>());
    return m_tableView;
}

void WsGetFansView::getWeiXinList() {
    auto weak = weakSelf<WsGetFansView>();
    // The form text comes out as "ids/7,8,9,10,11,12".
    m_menuRequest.start(taggedApiGet(MenuPath, std::string("ids/") + MenuIds, MenuTag),
                        [weak](const MMReplyEnvelope& reply) {
                            if (auto page = weak.lock()) {
                                page->handleWeiXinList(reply);
                            }
                        });
}

void WsGetFansView::getActivityConfig() {
    auto weak = weakSelf<WsGetFansView>();
    m_configRequest.start(taggedApiGet("WsApp/getActivityConfig", std::nullopt, ActivityConfigTag),
                          [weak](const MMReplyEnvelope& reply) {
                              if (auto page = weak.lock()) {
                                  page->handleActivityConfig(reply);
                              }
                          });
}

void WsGetFansView::handleWeiXinList(const MMReplyEnvelope& reply) {
    // Done before the outcome is looked at, so that the spinner also goes when the request failed.
    recoverRefreshState();
    if (reply.outcome == MMReplyOutcome::TransportFailure) {
        MMNetworkNotifcator::sharedNotifcator()->showNotNetLabel();
        // Leaving here keeps the lists as they are, so a menu loaded earlier stays on the screen.
        return;
    }
    // All three lists are emptied before parsing: the groups are filled by appending and would
    // otherwise hold old records twice. A reply without usable "data" thus shows an empty menu.
    m_dataSource.clear();
    m_firstArray.clear();
    m_secondArray.clear();
    // The menu does not depend on "errno": whatever menus the reply carries are shown.
    if (const kit::Value* data = kit::member(reply.reply(), "data")) {
        if (auto menus = MMJsonPaserManager::sharedPaser()->jsonPaserWsMenuWithData(*data)) {
            m_dataSource = std::move(*menus);
        }
    }
    // Each group keeps the order of the reply. Both groups share the records with m_dataSource,
    // which stays in the reply's order whatever is swapped below.
    for (const auto& menu : m_dataSource) {
        (isCustomerMenu(*menu) ? m_firstArray : m_secondArray).push_back(menu);
    }
    // The second and third customer menus change places: a reply with 9, 11, 12 gives 9, 12, 11.
    // This must come before swapArray(), while m_firstArray still holds the customer group. With
    // fewer than three records there is nothing at index 2 to exchange.
    if (m_firstArray.size() >= 3) {
        std::swap(m_firstArray[1], m_firstArray[2]);
    }
    // The groups were just filled with the customers first, so one exchange puts the agents in
    // section 0. Calling it again would undo it.
    if (menuChange()) {
        swapArray();
    }
    m_tableView->reloadData();
}

void WsGetFansView::handleActivityConfig(const MMReplyEnvelope& reply) {
    // An unsuccessful reply is dropped, which leaves the configuration stored earlier in force.
    if (reply.succeeded()) {
        ActivityConfig::store(reply.data());
    }
}

void WsGetFansView::swapArray() {
    std::swap(m_firstArray, m_secondArray);
}

void WsGetFansView::recoverRefreshState() {
    // The pointer is reset after the first reply, so later replies find no spinner and skip this.
    if (m_indicatorView) {
        m_indicatorView->stopAnimating();
        m_indicatorView.reset();
    }
}

const WsGetFansView::MenuList& WsGetFansView::sectionRecords(int section) const {
    return section == 0 ? m_firstArray : m_secondArray;
}

int WsGetFansView::numberOfSections(TableView&) {
    return 2;
}

int WsGetFansView::numberOfRows(TableView&, int section) {
    // Rounds up, so an odd last record gets a row of its own: 3 records give 2 rows, 4 also give
    // 2, and none gives 0.
    return static_cast<int>((sectionRecords(section).size() + 1) / 2);
}

std::shared_ptr<TableViewCell> WsGetFansView::cellForRow(TableView& tableView, const IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<WsGetFansCell>(tableView.dequeueReusableCell(MenuCellId));
    if (!cell) {
        cell = WsGetFansCell::initWithStyle(TableViewCellStyle::Default, MenuCellId);
    }
    const MenuList& records = sectionRecords(indexPath.section);
    // Row r shows the records 2r and 2r + 1. With 3 records, row 1 starts at 2 and ends at min(4,
    // 3) = 3, which makes a row of one. The row count from numberOfRows() keeps the start inside
    // the list.
    size_t first = static_cast<size_t>(indexPath.row) * 2;
    MenuList row(records.begin() + static_cast<std::ptrdiff_t>(first),
                 records.begin() + static_cast<std::ptrdiff_t>(std::min(first + 2, records.size())));
    cell->setDataSource(std::move(row));
    // The block is kept by the cell, and the page holds the table that holds the cell, so a strong
    // reference to the page would keep it alive for good.
    cell->setShowBlock([weak = weakSelf<WsGetFansView>()] {
        if (auto page = weak.lock()) {
            page->showAlertMessage();
        }
    });
    return cell;
}

double WsGetFansView::heightForRow(TableView&, const IndexPath&) {
    return rowHeight();
}

double WsGetFansView::heightForHeader(TableView&, int) {
    return SectionHeadHeight;
}

std::shared_ptr<View> WsGetFansView::viewForHeader(TableView& tableView, int section) {
    // The comparison flips the answer when the setting is on. Off: section 0 is the customer group
    // and section 1 the agents. On: section 0 is false, section 1 true. This has to match the
    // exchange made in handleWeiXinList(), or headings would stand over the wrong records.
    bool customer = (section == 0) != menuChange();
    auto head = std::make_shared<View>(Rect{0, 0, tableView.bounds().width(), SectionHeadHeight});
    head->setBackgroundColor(Color::fromRGB(242, 242, 242));
    // The white strip fills 10 to 38 of the 38-point head; the 10 points above it show the grey
    // background as a gap between sections.
    auto strip = std::make_shared<View>(Rect{0, 10, tableView.bounds().width(), 28});
    strip->setBackgroundColor(Color::white());
    head->addSubview(strip);
    auto title = std::make_shared<Label>(Rect{15, 0, 172, 28});
    title->setFont(Font::boldSystem(14));
    title->setTextColor(Color::black());
    title->setBackgroundColor(Color::clear());
    title->setText(customer ? CustomerHeading : AgentHeading);
    strip->addSubview(title);
    // Half a point high at 27.5, so the line closes the lower edge of the 28-point strip.
    auto line = std::make_shared<View>(Rect{0, 27.5, Screen::current().bounds().width(), 0.5});
    line->setBackgroundColor(Color::fromRGB(228, 228, 228));
    strip->addSubview(line);
    if (customer) {
        // Starts at 187, where the title's frame ends (15 + 172). The label is made for the
        // customer group alone.
        auto badge = centredClearLabel({187, 6, 40, 15}, Font::system(12), "独家");
        badge->setTextColor(app_colors::brandRed());
        badge->setBorderColor(app_colors::brandRed());
        badge->setBorderWidth(0.5);
        badge->setCornerRadius(8);
        strip->addSubview(badge);
    }
    return head;
}

void WsGetFansView::showAlertMessage() {
    auto alert = MMCustomAlertView::initWithTitle(
        "请先加入微商联盟",
        "加入微商联盟后,就能拥有【露米】独家推出的6种加友方式。\n\n每天获得大量主动关注你的粉丝\n"
        "测试期加入联盟的用户，永久免费！",
        "立即加入微商联盟", "", "exc_not.png", {20, 2}, MMCustomAlertView::Cancel::Close);
    // The tag is how mmAlertView() recognises this alert, so it is set, like the delegate, before
    // the alert is shown.
    alert->setATag(JoinAlertTag);
    alert->showCloseBtn();
    alert->setDelegate(weakSelf<WsGetFansView>());
    alert->show();
}

void WsGetFansView::showMessage() {
    auto alert = MMCustomAlertView::initWithTitle("\n\n\n恭喜你", "- 已成功加入微商联盟 -", "确定", "", "exc_not.png",
                                                  {20, 40}, MMCustomAlertView::Cancel::Left);
    alert->setATag(JoinedAlertTag);
    alert->setDelegate(weakSelf<WsGetFansView>());
    alert->show();
}

void WsGetFansView::mmAlertView(MMCustomAlertView& alert, int64_t) {
    // Both alerts report to this method and the tag tells them apart; the one that confirms
    // joining needs no further step.
    if (alert.aTag() == JoinAlertTag) {
        CheckViewController::open(0);
    }
}

void WsGetFansView::createShareView() {
    // The box pointer doubles as the sign that the box is up, which makes a second call close it.
    if (m_shareView) {
        closeShareView();
        return;
    }
    Rect screen = Screen::current().bounds();
    m_bgView = std::make_shared<View>(screen);
    m_bgView->addSubview(Utils::nightModeImageViewWithFrame(screen));
    double boxWidth = screen.width() * 0.8;
    // The height stays 0 until the contents are stacked, as each piece is placed from the lower
    // edge of the one above. On a screen 320 points wide the box is 256 wide and its star starts
    // at (256 - 69) / 2 = 93.5.
    m_shareView = std::make_shared<View>(Rect{screen.width() * 0.1, 0, boxWidth, 0});
    m_shareView->setBackgroundColor(Color::white());
    m_shareView->setCornerRadius(5);
    auto star = std::make_shared<ImageView>(Rect{(boxWidth - 69) / 2, 20, 69, 77});
    star->setImage(bundlePicture("join_star_logo.png"));
    m_shareView->addSubview(star);
    auto title = centredClearLabel({0, star->frame().maxY() + 10, boxWidth, 22}, Font::boldSystem(18), "恭喜你");
    m_shareView->addSubview(title);
    auto line =
        centredClearLabel({0, title->frame().maxY() + 5, boxWidth, 20}, Font::system(15), "- 已成功加入微商联盟 -");
    m_shareView->addSubview(line);
    auto rule = std::make_shared<View>(Rect{0, line->frame().maxY() + 15, boxWidth, 0.5});
    rule->setBackgroundColor(Color::fromRGB(216, 216, 216));
    m_shareView->addSubview(rule);
    auto done = Button::make(ButtonType::Custom, {0, rule->frame().maxY(), boxWidth, 45});
    UIButton_Utils::setTitle(*done, "确定");
    UIButton_Utils::setTitleColor(*done, Color::black());
    done->titleLabel()->setFont(Font::system(16));
    UIButton_Utils::addTarget(*done, [weak = weakSelf<WsGetFansView>()](Control&) {
        if (auto page = weak.lock()) {
            page->closeShareView();
        }
    });
    m_shareView->addSubview(done);
    // The lower edge of the button is the height of the box: star to 97, title to 129, line to
    // 154, rule to 169.5, button to 214.5. The size must be final before the centre is set, or the
    // box would not sit in the middle.
    m_shareView->setFrame({screen.width() * 0.1, 0, boxWidth, done->frame().maxY()});
    m_shareView->setCenter({screen.width() / 2, screen.height() / 2});
    m_bgView->addSubview(m_shareView);
    // Its one button only closes it: the window's back does the same.
    m_bgView->setBackAction([weak = weakSelf<WsGetFansView>()] {
        if (auto page = weak.lock()) {
            page->closeShareView();
        }
    });
    if (auto window = Window::keyWindow()) {
        window->addSubview(m_bgView);
    }
}

void WsGetFansView::closeShareView() {
    // The box may not be up when this runs, as when the page is destroyed without having shown it.
    if (m_bgView) {
        m_bgView->removeFromSuperview();
    }
    m_bgView.reset();
    // Has to be cleared along with the background, because createShareView() reads this pointer to
    // decide between showing and closing.
    m_shareView.reset();
}

void WsGetFansView::gotoChannelVC() {
    auto channel = std::make_shared<ChannelViewController>();
    // Name and id are set before the push, so the channel screen has them by the time it appears.
    channel->setChannel_name("妙文加友");
    channel->setChannel_id(42);
    UnionWebPage::pushScreen(channel);
}

void WsGetFansView::changeNightMode(const kit::Notification& notification) {
    const bool* night = notification.objectAs<bool>();
    m_tableView->reloadData();
    // A notification that carries no bool gives a null pointer, which counts as day.
    initColorWithStasus(night && *night);
}

void WsGetFansView::initColorWithStasus(bool night) {
    setBackgroundColor(night ? Color::fromRGB(32, 32, 32) : Color::white());
}
