#pragma once
// The seller list, a full page with its own title bar "微信号": the published sellers' profiles
// 40 a page, pulled down for the newest and up for more; a tapped seller opens the seller detail.
// One page request runs at a time; a page that did not arrive (cancelled, failed or refused) is
// asked for again next time, and after a page without sellers the list has ended until pulled down.

#include "net/ListPaging.h"
#include "widgets/DreloBaseView.h"

#include "kit/base/NotificationCenter.h"
#include "kit/ui/TableView.h"

#include <cstdint>
#include <memory>
#include <vector>

class DreloFooterView;
class DreloHeaderView;
class MMIndicatorView;
class WeiXinModel;
struct MMReplyEnvelope;

class MicroBusiness : public kit::ui::View,
                      public kit::ui::TableViewDataSource,
                      public kit::ui::TableViewDelegate,
                      public DreloBaseViewDelegate {
public:
    static constexpr int64_t PageSize = 40;
    static constexpr const char* WeakNetworkTip = "哎呀，网络不给力，稍后试试吧";
    static constexpr double WeakNetworkTipY = 64;

    // Builds the page and asks for the first page at once.
    static std::shared_ptr<MicroBusiness> initWithFrame(const kit::ui::Rect& frame);
    explicit MicroBusiness(const kit::ui::Rect& frame);
    ~MicroBusiness() override;

    void getWeiXinList();
    void refreshViewBeginRefreshing(DreloBaseView& refreshView) override;

    int numberOfRows(kit::ui::TableView& tableView, int section) override;
    std::shared_ptr<kit::ui::TableViewCell> cellForRow(kit::ui::TableView& tableView,
                                                       const kit::ui::IndexPath& indexPath) override;
    double heightForRow(kit::ui::TableView& tableView, const kit::ui::IndexPath& indexPath) override;
    void didSelectRow(kit::ui::TableView& tableView, const kit::ui::IndexPath& indexPath) override;

    const std::vector<std::shared_ptr<WeiXinModel>>& dataSource() const { return m_dataSource; }
    int64_t page() const { return m_paging.page(); }
    bool isOver() const { return m_paging.isOver(); }
    bool isRequesting() const { return m_paging.isRequesting(); }
    // Stops the page on its way, as leaving the list does; the next pull asks for it again.
    void stopRequest() { m_paging.cancel(); }
    const std::shared_ptr<kit::ui::TableView>& tableView() const { return m_tableView; }
    const std::shared_ptr<DreloHeaderView>& header() const { return m_header; }
    const std::shared_ptr<DreloFooterView>& footer() const { return m_footer; }

private:
    void build();
    void createTitle();
    void createTable();
    void recoverRefreshState();
    void handleWeiXinList(const MMReplyEnvelope& reply);
    void handleWeiXinListFailure(const MMReplyEnvelope& reply);
    void initColorWithStasus(bool night);

    std::shared_ptr<kit::ui::TableView> m_tableView;
    std::vector<std::shared_ptr<WeiXinModel>> m_dataSource;
    std::shared_ptr<DreloHeaderView> m_header;
    std::shared_ptr<DreloFooterView> m_footer;
    std::shared_ptr<MMIndicatorView> m_indicatorView;
    ListPaging m_paging;
    kit::ObserverToken m_nightModeObserver;
};
