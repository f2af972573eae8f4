#pragma once
// The seller list, a full page with its own title bar "微信号": the published sellers' profiles
// 40 a page, pulled down for the newest and up for more; a tapped seller opens the seller detail.
// One page request runs at a time, and a page that did not arrive is asked for again next time.

#include "app/MMRequestSlot.h"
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
    int64_t page() const { return m_page; }
    const std::shared_ptr<kit::ui::TableView>& tableView() const { return m_tableView; }
    const std::shared_ptr<DreloHeaderView>& header() const { return m_header; }
    const std::shared_ptr<DreloFooterView>& footer() const { return m_footer; }

private:
    void build();
    void createTitle();
    void createTable();
    void recoverRefreshState();
    void handleWeiXinList(const MMReplyEnvelope& reply);
    void initColorWithStasus(bool night);

    std::shared_ptr<kit::ui::TableView> m_tableView;
    std::vector<std::shared_ptr<WeiXinModel>> m_dataSource;
    int64_t m_page = 1;
    // The page the rows reach; a request that fails or is refused puts `m_page` back to it.
    int64_t m_shownPage = 0;
    std::shared_ptr<DreloHeaderView> m_header;
    std::shared_ptr<DreloFooterView> m_footer;
    std::shared_ptr<MMIndicatorView> m_indicatorView;
    MMRequestSlot m_listRequest;
    kit::ObserverToken m_nightModeObserver;
};
