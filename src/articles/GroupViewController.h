#pragma once
// The group-buy list screen "露米团", opened by the "more" link of the home page's group-buy block:
// the group-buy channel's articles, 40 a page, the first asked for at once under the loading view
// and the next one each time the list is pulled up. There is no pull-down refresh and no cache; a
// failed or refused page shows the network tip and is asked for again at the next pull-up, and an
// empty page ends the list.

#include "MMViewController.h"
#include "net/ListPaging.h"
#include "widgets/DreloBaseView.h"

#include <cstdint>
#include <memory>
#include <vector>

class DreloFooterView;
class GroupModel;
class GroupView;

class GroupViewController : public MMViewController, public DreloBaseViewDelegate {
public:
    static constexpr const char* Title = "露米团";
    static constexpr const char* ListPath = "Fx/getArticleList/";
    static constexpr int64_t PageSize = 40;
    static constexpr int64_t GroupChannel = 33;
    static constexpr const char* NetworkTip = "哎呀，网络不给力，稍后试试吧";

    using GroupArray = std::vector<std::shared_ptr<GroupModel>>;

    GroupViewController();
    ~GroupViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // The footer asks for the next page.
    void refreshViewBeginRefreshing(DreloBaseView& refreshView) override;
    // Asks for page `curPage`.
    void getRewardList();

    const GroupArray& dataSource() const { return m_dataSource; }
    void setDataSource(GroupArray groups) { m_dataSource = std::move(groups); }
    int64_t curPage() const { return m_paging.page(); }
    bool isOver() const { return m_paging.isOver(); }
    bool isRequesting() const { return m_paging.isRequesting(); }
    const std::shared_ptr<GroupView>& groupView() const { return m_groupView; }
    const std::shared_ptr<DreloFooterView>& footer() const { return m_footer; }

private:
    void getGroupView();
    void handleRewardList(const MMReplyEnvelope& reply);
    void handleFailure(const MMReplyEnvelope& reply);
    void recoverRefreshState();

    std::shared_ptr<GroupView> m_groupView;
    std::shared_ptr<DreloFooterView> m_footer;
    ListPaging m_paging;
    GroupArray m_dataSource;
};
