#pragma once
// The list of red-envelope activities: cards in a paged table, pulled down to reload and up for
// the next page, with live countdowns. Its creator picks the server list by `status` (0 in
// progress, 1 all, 2 the activities published by `uid`) and, with `type` 1, hides activities not
// yet online. Setting `status` starts the first load, so `type` and `uid` are set before it. One
// page runs at a time; a failed or refused page is asked for again and an empty page ends the list
// until it is pulled down.

#include "WSActivityModel.h"

#include "net/ListPaging.h"

#include "widgets/DreloBaseView.h"

#include "kit/base/NotificationCenter.h"
#include "kit/base/Timer.h"
#include "kit/ui/IndexPath.h"
#include "kit/ui/TableView.h"
#include "kit/ui/View.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class DreloFooterView;
class DreloHeaderView;
class MMIndicatorView;
class NotAcView;
struct MMReplyEnvelope;

class ActivityListView : public kit::ui::View,
                         public kit::ui::TableViewDataSource,
                         public kit::ui::TableViewDelegate,
                         public DreloBaseViewDelegate {
public:
    static constexpr int64_t PageSize = 40;
    static constexpr const char* NetworkTip = "哎呀，网络不给力，稍后试试吧";
    static constexpr double NetworkTipY = 64;
    static constexpr int64_t OwnStatus = 2;
    static constexpr int64_t OnlineOnlyType = 1;
    // Room the creator of an own list keeps under an empty list for its publish button.
    static constexpr double PublishButtonRoom = 40;

    static std::shared_ptr<ActivityListView> initWithFrame(const kit::ui::Rect& frame);
    explicit ActivityListView(const kit::ui::Rect& frame);
    ~ActivityListView() override;

    void setStatus(int64_t status);
    int64_t status() const { return m_status; }
    void setUid(std::string uid) { m_uid = std::move(uid); }
    const std::string& uid() const { return m_uid; }
    void setType(int64_t type) { m_type = type; }
    int64_t type() const { return m_type; }

    // A join or a correct code changed the user's standing in the activity the notification names.
    void refreshList(const kit::Notification& notification);
    void refreshCountDownAction();
    void recoverRefreshState();
    std::shared_ptr<NotAcView> getNotView();
    void getIndicatorView();
    void removeIndictoreView();
    void gotoActivityPreVC(size_t row);
    // The web preview of an activity, with nothing set on it; no control of the list calls it.
    void gotoPreActivityVC();

    const std::vector<std::shared_ptr<WSActivityModel>>& dataSource() const { return m_dataSource; }
    int64_t page() const { return m_paging.page(); }
    bool isOver() const { return m_paging.isOver(); }
    const std::optional<kit::ui::IndexPath>& indexPath() const { return m_indexPath; }
    const std::shared_ptr<kit::ui::TableView>& tableView() const { return m_tableView; }
    const std::shared_ptr<DreloHeaderView>& header() const { return m_header; }
    const std::shared_ptr<DreloFooterView>& footer() const { return m_footer; }
    // The placeholder showing over the list, if any.
    std::shared_ptr<NotAcView> shownPlaceholder() const;
    bool isCountingDown() const { return m_countdown.isValid(); }
    // A page is on its way.
    bool isLoading() const { return m_paging.isRequesting(); }

    void refreshViewBeginRefreshing(DreloBaseView& refreshView) override;
    int numberOfRows(kit::ui::TableView& tableView, int section) override;
    std::shared_ptr<kit::ui::TableViewCell> cellForRow(kit::ui::TableView& tableView,
                                                       const kit::ui::IndexPath& indexPath) override;
    double heightForRow(kit::ui::TableView& tableView, const kit::ui::IndexPath& indexPath) override;
    void didSelectRow(kit::ui::TableView& tableView, const kit::ui::IndexPath& indexPath) override;
    void didMoveToWindow() override;

private:
    void build();
    void observeStandings();
    void startCountdown();
    bool isOwnList() const { return m_status == OwnStatus && m_type != OnlineOnlyType; }
    void getActivityList();
    void handleActivityList(const MMReplyEnvelope& reply);
    void handleActivityListFailure(const MMReplyEnvelope& reply);
    void showPlaceholderIfEmpty();
    void showOwnListPlaceholder();

    std::shared_ptr<kit::ui::TableView> m_tableView;
    std::shared_ptr<NotAcView> m_notView;
    std::shared_ptr<MMIndicatorView> m_indicator;
    std::vector<std::shared_ptr<WSActivityModel>> m_dataSource;
    std::shared_ptr<DreloHeaderView> m_header;
    std::shared_ptr<DreloFooterView> m_footer;
    std::optional<kit::ui::IndexPath> m_indexPath;
    // The activity of the row tapped last, for a standing change that names no activity.
    std::string m_tappedActivityID;
    int64_t m_status = 0;
    std::string m_uid;
    int64_t m_type = 0;
    ListPaging m_paging;
    kit::ObserverToken m_standingObserver;
    kit::Timer m_countdown;
};
