#pragma once
// The table of group-buy rows: the one-row block of the home page's article header (kind 1, with
// the "more" link that opens the group-buy list) and the whole content of the group-buy list
// screen (kind 2). A tapped row opens its article page in group-buy mode. The view subscribes to
// the shared timer for its rows: every tick refreshes the countdown of each row on screen, beside
// whatever list holds the screen's countdown.

#include "kit/base/NotificationCenter.h"
#include "kit/ui/TableView.h"
#include "kit/ui/View.h"

#include <cstdint>
#include <memory>
#include <vector>

class GroupModel;

class GroupView : public kit::ui::View, public kit::ui::TableViewDataSource, public kit::ui::TableViewDelegate {
public:
    static constexpr const char* ReuseIdentifier = "reuse";
    static constexpr double MoreLinkHeight = 40;
    static constexpr const char* MoreLinkText = "   更多“露米团”点击进入 >";

    using GroupArray = std::vector<std::shared_ptr<GroupModel>>;

    static std::shared_ptr<GroupView> initWithFrame(const kit::ui::Rect& frame);
    explicit GroupView(const kit::ui::Rect& frame);

    // 1 the home page's block (with the "more" link), anything else the list screen. Set once,
    // right after the view is made.
    void setControllerType(int64_t type);
    int64_t controllerType() const { return m_controllerType; }
    // The very list of the host, shown at once; a list with rows ticks, an empty one stops.
    void setGroupArray(GroupArray groups);
    const GroupArray& groupArray() const { return m_groupArray; }
    const std::shared_ptr<kit::ui::TableView>& tableView() const { return m_tableView; }

    // The height of every row, by the application frame.
    static double rowHeight();

    // One tick: the countdown of every visible row.
    void refreshCountDownAction();

    // Opens the group-buy list screen.
    void groupAction();
    // The rows colour themselves; the view has nothing of its own to recolour.
    void initColorWithStatus(bool night);
    // A "nightMode" notification whose object is the new state (a boolean); nothing sends it here.
    void changeNightMode(const kit::Notification& notification);

    int numberOfRows(kit::ui::TableView& tableView, int section) override;
    std::shared_ptr<kit::ui::TableViewCell> cellForRow(kit::ui::TableView& tableView,
                                                       const kit::ui::IndexPath& indexPath) override;
    double heightForRow(kit::ui::TableView& tableView, const kit::ui::IndexPath& indexPath) override;
    void didSelectRow(kit::ui::TableView& tableView, const kit::ui::IndexPath& indexPath) override;

private:
    void createTableView();
    // Subscribes this view's countdown to the shared timer.
    void startCountDown();
    std::shared_ptr<kit::ui::View> makeMoreLink();

    std::shared_ptr<kit::ui::TableView> m_tableView;
    GroupArray m_groupArray;
    int64_t m_controllerType = 0;
};
