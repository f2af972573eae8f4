#pragma once
// The article list of the one fixed article channel 42, as a view: pulled down it refreshes,
// pulled up it loads the next page, and a tapped article is marked read and opened through the
// article feed's opener. Made, it shows the article feed screen inside itself; initUI() builds its
// own list over it.

#include "MMRequestSlot.h"

#include "widgets/DreloBaseView.h"

#include "kit/ui/TableView.h"
#include "kit/ui/View.h"

#include <cstdint>
#include <memory>
#include <vector>

class ArticleMainController;
class ArticleModel;
class DiscoverView;
class DreloFooterView;
class DreloHeaderView;
class MMIndicatorView;

class HongBaoView : public kit::ui::View,
                    public kit::ui::TableViewDataSource,
                    public kit::ui::TableViewDelegate,
                    public DreloBaseViewDelegate {
public:
    static constexpr int64_t ChannelId = 42;
    static constexpr int PageSize = 30;
    enum RefreshType : int32_t { FirstLoad = 0, NextPage = 1, Refresh = 2 };

    using Articles = std::vector<std::shared_ptr<ArticleModel>>;

    static std::shared_ptr<HongBaoView> initWithFrame(const kit::ui::Rect& frame);
    explicit HongBaoView(const kit::ui::Rect& frame);
    ~HongBaoView() override;

    // The bar, the list with its pull views and loading view, and the first page's request.
    void initUI();

    void refreshViewBeginRefreshing(DreloBaseView& refreshView) override;
    void autoRequestGoods();
    void getRewardList();
    void navLeftButtonAction();

    const Articles& dataSource() const { return m_dataSource; }
    int64_t curPage() const { return m_curPage; }
    const std::shared_ptr<kit::ui::TableView>& tableView() const { return m_tableView; }
    const std::shared_ptr<DreloHeaderView>& header() const { return m_header; }
    const std::shared_ptr<DreloFooterView>& footer() const { return m_footer; }

    int numberOfRows(kit::ui::TableView& tableView, int section) override;
    std::shared_ptr<kit::ui::TableViewCell> cellForRow(kit::ui::TableView& tableView,
                                                       const kit::ui::IndexPath& indexPath) override;
    double heightForRow(kit::ui::TableView& tableView, const kit::ui::IndexPath& indexPath) override;
    void didSelectRow(kit::ui::TableView& tableView, const kit::ui::IndexPath& indexPath) override;

private:
    void addView();
    void buildBar();
    void handleRewardList(const MMReplyEnvelope& reply, RefreshType type);
    void handleRefresh(Articles articles);
    void deduplication(Articles articles);
    void showNetView();
    void recoverRefreshState();

    Articles m_dataSource;
    std::shared_ptr<DiscoverView> m_discoverView;
    std::shared_ptr<ArticleMainController> m_mainController;
    std::shared_ptr<kit::ui::TableView> m_tableView;
    std::shared_ptr<DreloHeaderView> m_header;
    std::shared_ptr<DreloFooterView> m_footer;
    std::shared_ptr<MMIndicatorView> m_indicatorView;
    int64_t m_curPage = 1;
    RefreshType m_refreshType = FirstLoad;
    MMRequestSlot m_listRequest;
};
