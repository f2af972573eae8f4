/*
 * Shows group-buy offers in a table and keeps the countdowns of the visible rows moving.
 * setGroupArray drives it: it stores the list, reloads the table and then subscribes to the shared
 * timer or leaves it, and each tick reaches the rows through refreshCountDownAction. A tap builds
 * a small article from the group and opens its page. initWithFrame must be used, since the other
 * methods expect the table it creates.
 */
#include "GroupView.h"

#include "DiscoverInfoVC.h"
#include "GroupViewCell.h"
#include "GroupViewController.h"

#include "AppNavigation.h"
#include "store/ArticleModel.h"
#include "store/GroupModel.h"
#include "widgets/MMTimer.h"
#include "widgets/Utils.h"

#include "kit/services/AnalyticsClient.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"

#include <nlohmann/json.hpp>

using namespace kit::ui;

namespace {

constexpr const char* GroupChannelId = "33";
constexpr const char* GroupChannelName = "团购活动";

} // namespace

std::shared_ptr<GroupView> GroupView::initWithFrame(const Rect& frame) {
    auto view = std::make_shared<GroupView>(frame);
    view->createTableView();
    return view;
}

GroupView::GroupView(const Rect& frame) : View(frame) {
    setBackgroundColor(Color::white());
}

void GroupView::createTableView() {
    // A second call would otherwise stack another table on top of the first.
    if (m_tableView) {
        return;
    }
    m_tableView = std::make_shared<TableView>(bounds(), TableViewStyle::Plain);
    m_tableView->setBackgroundColor(Color::clear());
    m_tableView->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    m_tableView->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    // sharedSelf needs an owning shared pointer, which is why initWithFrame calls this method
    // after construction.
    auto self = sharedSelf<GroupView>();
    m_tableView->setDataSource(std::static_pointer_cast<TableViewDataSource>(self));
    m_tableView->setDelegate(std::static_pointer_cast<TableViewDelegate>(self));
    addSubview(m_tableView);
    initColorWithStatus(Utils::getNightModeStatus());
}

void GroupView::setControllerType(int64_t type) {
    m_controllerType = type;
    // Only type 1 installs the footer, and a later call with another type does not take it away.
    if (type == 1) {
        m_tableView->setTableFooterView(makeMoreLink());
    }
}

std::shared_ptr<View> GroupView::makeMoreLink() {
    auto link = std::make_shared<Label>(Rect{0, 0, Screen::current().applicationFrame().width(), MoreLinkHeight});
    link->setBackgroundColor(Color::white());
    link->setText(MoreLinkText);
    link->setFont(Font::system(14));
    link->setTextColor(Color::fromRGB(85, 85, 85));
    // The label has to accept touches for its tap recognizer to fire.
    link->setUserInteractionEnabled(true);
    // The view owns the table, which holds this link and its recognizer, so a strong capture would
    // keep the view alive for good.
    auto weak = weakSelf<GroupView>();
    link->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak](GestureRecognizer&) {
        if (auto view = weak.lock()) {
            view->groupAction();
        }
    }));
    return link;
}

void GroupView::setGroupArray(GroupArray groups) {
    m_groupArray = std::move(groups);
    m_tableView->reloadData();
    // An empty list has nothing to count down, so the view leaves the timer rather than being
    // called on every tick.
    if (m_groupArray.empty()) {
        MMTimer::sharedTimer()->unsubscribeTarget(weakSelf<GroupView>());
    } else {
        startCountDown();
    }
}

// The view subscribes rather than taking the screen's countdown: on the home page it stands beside
// the goods list, which keeps its own. The rows themselves never tick on their own: the one
// configured last would keep the timer and the others would stand still.
void GroupView::startCountDown() {
    MMTimer::sharedTimer()->subscribeCountDown(sharedSelf<GroupView>(), &GroupView::refreshCountDownAction);
}

void GroupView::refreshCountDownAction() {
    // Rows off screen are skipped; they are configured again through cellForRow when they come
    // into view.
    for (const auto& cell : m_tableView->visibleCells()) {
        if (auto row = std::dynamic_pointer_cast<GroupViewCell>(cell)) {
            row->setCountDown();
        }
    }
}

double GroupView::rowHeight() {
    Rect frame = Screen::current().applicationFrame();
    // Height is tested first, so a frame of 375 by 560 gives 130, not 160. A taller frame gives
    // 160 at a width of exactly 375 and about 148.5 at any other width.
    if (frame.height() <= 568) {
        return 130;
    }
    return frame.width() == 375 ? 160 : 1930.0 / 13;
}

void GroupView::groupAction() {
    if (auto nav = appNav()) {
        nav->pushViewController(std::make_shared<GroupViewController>(), true);
    }
    // The event is recorded even when there is no navigation controller to push onto.
    kit::AnalyticsClient::shared()->event("moreGroup");
}

void GroupView::initColorWithStatus(bool) {}

void GroupView::changeNightMode(const kit::Notification& notification) {
    const bool* night = notification.objectAs<bool>();
    // A notification without a boolean object counts as day mode. The rows take on the new colours
    // through the reload, as initColorWithStatus is empty.
    initColorWithStatus(night && *night);
    m_tableView->reloadData();
}

int GroupView::numberOfRows(TableView&, int) {
    return int(m_groupArray.size());
}

std::shared_ptr<TableViewCell> GroupView::cellForRow(TableView& tableView, const IndexPath& indexPath) {
    auto row = std::dynamic_pointer_cast<GroupViewCell>(tableView.dequeueReusableCell(ReuseIdentifier));
    // Covers both an empty reuse queue and a cell of another type, for which the cast gives null.
    if (!row) {
        row = std::make_shared<GroupViewCell>(TableViewCellStyle::Default, ReuseIdentifier);
    }
    row->setGroupModel(m_groupArray[size_t(indexPath.row)]);
    return row;
}

double GroupView::heightForRow(TableView&, const IndexPath&) {
    return rowHeight();
}

void GroupView::didSelectRow(TableView&, const IndexPath& indexPath) {
    // Guards against a tap on a row that the current list no longer has.
    if (size_t(indexPath.row) >= m_groupArray.size()) {
        return;
    }
    const auto& group = m_groupArray[size_t(indexPath.row)];
    // The group is not an article, so a minimal one is made: its id and a single fixed channel
    // entry, with the URL added below. Its other fields keep their defaults.
    auto article = std::make_shared<ArticleModel>();
    article->article_id = group->article_id;
    kit::Value channel = kit::Value::object();
    channel["channel_id"] = GroupChannelId;
    channel["channel_name"] = GroupChannelName;
    article->channel_list = kit::Value::array();
    article->channel_list.push_back(std::move(channel));
    auto page = std::make_shared<DiscoverInfoVC>();
    page->setGroupModel(group);
    page->setArticleChannel(1);
    page->setIsLoop(false);
    page->setIsPush(false);
    // The group and the group-buy flag are set before setArtModel, so the page already knows its
    // mode when the article arrives.
    page->setIsGroup(true);
    article->article_url = DiscoverInfoVC::articleDetailURL();
    page->setArtModel(article);
    if (auto nav = appNav()) {
        nav->pushViewController(page, true);
    }
}
