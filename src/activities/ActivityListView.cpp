/*
 * Loads activities page by page and shows them in a table with pull-to-reload, pull-for-more and
 * ticking countdowns. setStatus starts the first load and the pull views start the later ones;
 * each goes through getActivityList and m_paging, which hands the reply to handleActivityList or
 * handleActivityListFailure. Both of those first clear the loading signs and then settle whether
 * the list has ended and whether a placeholder shows. Apart from loading, a notification can
 * change the status of rows already listed, and being in a window decides whether the countdown
 * timer runs.
 */
#include "ActivityListView.h"

#include "ActivityListCell.h"
#include "ActivityNetManager.h"
#include "ActivityPublishing.h"
#include "ActivityScreens.h"
#include "NotAcView.h"

#include "AppConfig.h"
#include "MMHTTPRequest.h"
#include "MMNetworkNotifcator.h"
#include "MMReplyEnvelope.h"
#include "MMUserInfoManager.h"
#include "widgets/DreloFooterView.h"
#include "widgets/DreloHeaderView.h"
#include "widgets/MMIndicatorView.h"
#include "widgets/Utils.h"

#include "kit/base/AppContext.h"

#include <nlohmann/json.hpp>

using namespace kit::ui;

namespace {

// 100 for the card and 30 for the buttons, so 130 for a row of the own list.
constexpr double OwnRowHeight = ActivityListCell::CardHeight + ActivityListCell::ButtonsHeight;

} // namespace

// Wiring happens after make_shared because build and observeStandings hand out shared and weak
// pointers to the list, which do not exist yet inside the constructor.
std::shared_ptr<ActivityListView> ActivityListView::initWithFrame(const Rect& frame) {
    auto list = std::make_shared<ActivityListView>(frame);
    list->build();
    list->observeStandings();
    return list;
}

ActivityListView::ActivityListView(const Rect& frame) : View(frame) {
    setBackgroundColor(Color::white());
    // The current user is the default; a creator that wants another user's activities calls setUid
    // before setStatus. Without user info an empty value is read instead.
    m_uid = kit::readText(MMUserInfoManager::sharedPaser()->curUserInfo().value_or(kit::Value()), "uid");
}

ActivityListView::~ActivityListView() {
    m_countdown.invalidate();
    // The casts give both pointers the one type the braced list needs. Either is null if build
    // never ran. The delegate is cleared before free so that a pull view cannot call back into a
    // list being destroyed.
    for (DreloBaseView* pull :
         {static_cast<DreloBaseView*>(m_header.get()), static_cast<DreloBaseView*>(m_footer.get())}) {
        if (pull) {
            pull->setDelegate({});
            pull->free();
        }
    }
}

void ActivityListView::build() {
    m_tableView = std::make_shared<TableView>(bounds(), TableViewStyle::Plain);
    m_tableView->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    auto self = sharedSelf<ActivityListView>();
    m_tableView->setDataSource(std::static_pointer_cast<TableViewDataSource>(self));
    m_tableView->setDelegate(std::static_pointer_cast<TableViewDelegate>(self));
    addSubview(m_tableView);
    m_header = DreloHeaderView::initWithScrollView(m_tableView);
    m_header->setDelegate(std::static_pointer_cast<DreloBaseViewDelegate>(self));
    m_footer = DreloFooterView::initWithScrollView(m_tableView);
    m_footer->setDelegate(std::static_pointer_cast<DreloBaseViewDelegate>(self));
}

// The standing changes while the list is covered by the screen the user joined on, so the list
// listens for as long as it exists; the token ends with it.
void ActivityListView::observeStandings() {
    auto weak = weakSelf<ActivityListView>();
    m_standingObserver = kit::AppContext::current().notifications().addObserver(
        ActivityNetManager::krefreshActivityList, [weak](const kit::Notification& notification) {
            if (auto list = weak.lock()) {
                list->refreshList(notification);
            }
        });
}

// The countdowns only tick while the list is on screen: a list that left its window stops, and
// one that returns catches up at once.
void ActivityListView::didMoveToWindow() {
    if (!window()) {
        m_countdown.invalidate();
        return;
    }
    refreshCountDownAction();
    startCountdown();
}

// The list owns the timer, so the callback holds it weakly and a tick does nothing once the list
// is gone.
void ActivityListView::startCountdown() {
    auto weak = weakSelf<ActivityListView>();
    m_countdown.start(kit::AppContext::current().loop(), 1, true, [weak] {
        if (auto list = weak.lock()) {
            list->refreshCountDownAction();
        }
    });
}

void ActivityListView::setStatus(int64_t status) {
    m_status = status;
    // Paging goes back to the start before the request is built, because getActivityList reads the
    // page number from it. The rows of the former status stay until the first page arrives.
    m_paging.restart();
    getIndicatorView();
    getActivityList();
}

void ActivityListView::getActivityList() {
    // The server counts its lists from one: status 0 is sent as flag 1, and the own list, status
    // 2, as flag 3.
    std::string form = MMHTTPRequest::pathForm({{"flag", std::to_string(m_status + 1)},
                                                {"page", std::to_string(m_paging.page())},
                                                {"limit", std::to_string(PageSize)},
                                                {"user_id", m_uid},
                                                {"is_hide_not_online", "0"},
                                                {"ac_uid", ActivityNetManager::currentIdentity()}});
    auto request =
        MMHTTPRequest::getWithBaseURLString(AppConfig::shared()->apiRoot() + "Weijson/getZuListForWs", form, {});
    m_paging.load(request, weakSelf<ActivityListView>(), &ActivityListView::handleActivityList,
                  &ActivityListView::handleActivityListFailure);
}

// A failed or refused page keeps the rows and shows the tip; the server's word that no more
// activities follow ends the list quietly (an own list with nothing published says so this way).
// Only a reply may say that there are no activities: a list that could not reach the server
// shows no placeholder.
void ActivityListView::handleActivityListFailure(const MMReplyEnvelope& reply) {
    removeIndictoreView();
    bool unreached = reply.outcome == MMReplyOutcome::TransportFailure;
    if (reply.saysNothingMore()) {
        m_paging.end(false);
    } else if (!unreached || !MMNetworkNotifcator::sharedNotifcator()->showNotNetLabel()) {
        Utils::shareUtils()->showTipBarViewWithTip(NetworkTip, NetworkTipY);
    }
    if (!unreached) {
        showPlaceholderIfEmpty();
    }
}

// A page the server sent without activities ends the list; activities left out as not yet online
// do not.
void ActivityListView::handleActivityList(const MMReplyEnvelope& reply) {
    removeIndictoreView();
    const kit::Value& data = reply.data();
    // Old rows are dropped only now that a first page has arrived, so a reload that fails leaves
    // the list as it was.
    if (m_paging.page() <= 1) {
        m_dataSource.clear();
    }
    double now = kit::AppContext::current().now();
    std::vector<std::shared_ptr<WSActivityModel>> shown;
    if (data.is_array()) {
        for (const kit::Value& entry : data) {
            auto activity = WSActivityModel::jsonPaserWsActivityModelWithData(entry);
            // Entries that give no model are skipped. With type 1, an activity whose onlineTime is
            // still ahead of now is left out; one going online at exactly this moment is kept.
            if (activity && !(m_type == OnlineOnlyType && activity->onlineTime > now)) {
                shown.push_back(activity);
            }
        }
    }
    // Rows are matched by activity_id, so an activity that slid onto the next page while the user
    // was reading is not listed twice.
    bool broughtNew =
        ListPaging::appendNewRows(m_dataSource, shown, [](const auto& activity) { return activity->activity_id; });
    // A page whose shown activities are all listed already ends the list as well.
    if (!data.is_array() || data.empty() || (!shown.empty() && !broughtNew)) {
        m_paging.end();
    }
    m_tableView->reloadData();
    showPlaceholderIfEmpty();
}

void ActivityListView::showPlaceholderIfEmpty() {
    if (!m_dataSource.empty()) {
        // The placeholder is only taken off the screen; m_notView keeps it for the next time the
        // list is empty.
        if (m_notView) {
            m_notView->removeFromSuperview();
        }
        return;
    }
    if (m_status == OwnStatus) {
        showOwnListPlaceholder();
    } else {
        addSubview(getNotView());
    }
}

// The own list's creator shows its own placeholder to users who may not publish.
void ActivityListView::showOwnListPlaceholder() {
    if (!activity_publishing::userMayPublish()) {
        return;
    }
    // The placeholder stops 40 short of the table's bottom, leaving the creator's publish button
    // uncovered.
    Rect table = m_tableView->frame();
    auto placeholder = getNotView();
    placeholder->setFrame({0, 0, table.size.width, table.size.height - PublishButtonRoom});
    addSubview(placeholder);
}

// Builds the placeholder once and leaves adding it to the caller. Each call also ends both pull
// animations.
std::shared_ptr<NotAcView> ActivityListView::getNotView() {
    if (!m_notView) {
        m_notView = NotAcView::initWithFrame(m_tableView->bounds());
        m_notView->setType(NotAcView::NoActivitiesType);
        // The list under it can still be pulled down to look again.
        m_notView->setUserInteractionEnabled(false);
    }
    recoverRefreshState();
    return m_notView;
}

// Having a placeholder does not mean it is showing, since it outlives its removal; its superview
// tells the two apart.
std::shared_ptr<NotAcView> ActivityListView::shownPlaceholder() const {
    return m_notView && m_notView->superview() ? m_notView : nullptr;
}

void ActivityListView::getIndicatorView() {
    if (!m_indicator) {
        m_indicator = MMIndicatorView::initWithFrame(bounds());
    }
    addSubview(m_indicator);
    m_indicator->show();
}

void ActivityListView::removeIndictoreView() {
    // Only setStatus puts up the indicator, so a reply to a pulled load usually finds none here.
    // Dropping the pointer makes the next getIndicatorView build a fresh one.
    if (m_indicator) {
        m_indicator->stopAnimating();
        m_indicator.reset();
    }
    recoverRefreshState();
}

void ActivityListView::recoverRefreshState() {
    m_header->endRefreshing();
    m_footer->endRefreshing();
}

void ActivityListView::refreshViewBeginRefreshing(DreloBaseView& refreshView) {
    if (&refreshView == m_header.get()) {
        // Pulling the header asks for the first page again; pulling the footer moves on one page.
        // When paging refuses, no request goes out and no reply would end the footer's animation,
        // so it is ended at once.
        m_paging.restart();
    } else if (!m_paging.nextPage()) {
        // One page at a time, and nothing after the end.
        m_footer->endRefreshing();
        return;
    }
    getActivityList();
}

void ActivityListView::refreshList(const kit::Notification& notification) {
    // The notification's object carries the new status; without one there is nothing to apply.
    const int64_t* status = notification.objectAs<int64_t>();
    if (!status) {
        return;
    }
    const kit::Value& named = notification.userInfo();
    std::string groupID = kit::readText(named, "zu_id");
    std::string activityID = kit::readText(named, "ac_id");
    // A change that names no activity is taken to concern the row tapped last. If no row was
    // tapped either, both ids stay empty and the checks below match nothing.
    if (groupID.empty() && activityID.empty()) {
        groupID = m_tappedActivityID;
    }
    bool changed = false;
    for (const auto& activity : m_dataSource) {
        if ((!groupID.empty() && activity->activity_id == groupID) ||
            (!activityID.empty() && activity->zu_id == activityID)) {
            // The loop goes on after a match, so every row that fits gets the status, and the
            // table reloads once at the end.
            activity->status = *status;
            changed = true;
        }
    }
    if (changed) {
        m_tableView->reloadData();
    }
}

void ActivityListView::refreshCountDownAction() {
    // Rows off screen have no cell to update; one scrolled into view joins in at the next tick.
    for (const auto& cell : m_tableView->visibleCells()) {
        if (auto row = std::dynamic_pointer_cast<ActivityListCell>(cell)) {
            row->refreshCountDownAction();
        }
    }
}

void ActivityListView::gotoActivityPreVC(size_t row) {
    if (row < m_dataSource.size()) {
        activityScreens::pushActivityPreview(m_dataSource[row]);
    }
}

void ActivityListView::gotoPreActivityVC() {
    activityScreens::pushWebPreview();
}

int ActivityListView::numberOfRows(TableView&, int) {
    return static_cast<int>(m_dataSource.size());
}

std::shared_ptr<TableViewCell> ActivityListView::cellForRow(TableView& tableView, const IndexPath& indexPath) {
    auto cell =
        std::dynamic_pointer_cast<ActivityListCell>(tableView.dequeueReusableCell(ActivityListCell::ReuseIdentifier));
    if (!cell) {
        cell = ActivityListCell::initWithStyle(TableViewCellStyle::Subtitle, ActivityListCell::ReuseIdentifier);
    }
    // Set on every use, as a reused cell keeps its former mode. It has to agree with heightForRow,
    // which asks the same isOwnList, or the buttons would not fit the row.
    cell->setIsMine(isOwnList());
    cell->setAcModel(m_dataSource[static_cast<size_t>(indexPath.row)]);
    return cell;
}

double ActivityListView::heightForRow(TableView&, const IndexPath&) {
    return isOwnList() ? OwnRowHeight : ActivityListCell::CardHeight;
}

void ActivityListView::didSelectRow(TableView&, const IndexPath& indexPath) {
    auto row = static_cast<size_t>(indexPath.row);
    if (row >= m_dataSource.size()) {
        return;
    }
    m_indexPath = indexPath;
    // Remembered before the preview opens, because a join made there may come back through
    // refreshList without an id.
    m_tappedActivityID = m_dataSource[row]->activity_id;
    gotoActivityPreVC(row);
}
