#pragma once
// The articles the user has shared ("我分享的妙文"), a list under a tab of the get-fans hub: the
// user's shared list restricted to articles, 40 a page, each in the article row that suits its
// pictures, without tags and never dimmed as read. Pulled down it asks for page 1 again, pulled up
// for the next page, one page at a time; a page that fails is asked for again, and after a page
// without articles the list has ended until pulled down. A tapped article is recorded as read and
// opens in the article page.

#include "net/ListPaging.h"

#include "widgets/DreloBaseView.h"

#include "kit/base/Value.h"
#include "kit/ui/TableView.h"
#include "kit/ui/View.h"

#include <cstdint>
#include <memory>
#include <vector>

class ArticleModel;
class DiscoverView;
class DreloFooterView;
class DreloHeaderView;
class MMIndicatorView;
struct MMReplyEnvelope;

class MyShareView : public kit::ui::View,
                    public kit::ui::TableViewDataSource,
                    public kit::ui::TableViewDelegate,
                    public DreloBaseViewDelegate {
public:
    static constexpr const char* ListPath = "Fx/getUserAttention";
    static constexpr int PageSize = 40;
    static constexpr const char* NetworkTip = "哎呀，网络不给力，稍后试试吧";
    static constexpr const char* LastPageToast = "已经到最后一页了";

    using Articles = std::vector<std::shared_ptr<ArticleModel>>;

    // Builds the list and asks for page 1 at once.
    static std::shared_ptr<MyShareView> initWithFrame(const kit::ui::Rect& frame);
    explicit MyShareView(const kit::ui::Rect& frame);
    ~MyShareView() override;

    // Asks for page `curPage`, dropping a request still in flight.
    void getRewardList();
    // The next page, unless a request is in flight or the list has ended (then the toast says so).
    void autoRequestGoods();
    // Stops the page on its way (the hub's tab is left); the next pull asks for it again.
    void stopRequest() { m_paging.cancel(); }
    void recoverRefreshState();
    // The network tip, then the end of every refreshing state.
    void showNetView();
    // Appends a page, dropping the last row when the page starts with that same article.
    void deduplication(Articles page);
    void navLeftButtonAction();

    void refreshViewBeginRefreshing(DreloBaseView& refreshView) override;
    int numberOfRows(kit::ui::TableView& tableView, int section) override;
    std::shared_ptr<kit::ui::TableViewCell> cellForRow(kit::ui::TableView& tableView,
                                                       const kit::ui::IndexPath& indexPath) override;
    double heightForRow(kit::ui::TableView& tableView, const kit::ui::IndexPath& indexPath) override;
    void didSelectRow(kit::ui::TableView& tableView, const kit::ui::IndexPath& indexPath) override;

    const Articles& dataSource() const { return m_dataSource; }
    int64_t curPage() const { return m_paging.page(); }
    bool isRequesting() const { return m_paging.isRequesting(); }
    bool isOver() const { return m_paging.isOver(); }
    const std::shared_ptr<kit::ui::TableView>& tableView() const { return m_tableView; }
    const std::shared_ptr<DreloHeaderView>& header() const { return m_header; }
    const std::shared_ptr<DreloFooterView>& footer() const { return m_footer; }
    const std::shared_ptr<MMIndicatorView>& indicatorView() const { return m_indicatorView; }

private:
    void initUI();
    void handleRewardList(const MMReplyEnvelope& reply);
    void handleFailure(const MMReplyEnvelope& reply);
    // The articles of a page; entries without an article are left out.
    static Articles articlesOfPage(const kit::Value& data);

    std::shared_ptr<DiscoverView> m_discoverView;
    Articles m_dataSource;
    std::shared_ptr<kit::ui::TableView> m_tableView;
    std::shared_ptr<DreloHeaderView> m_header;
    std::shared_ptr<DreloFooterView> m_footer;
    std::shared_ptr<MMIndicatorView> m_indicatorView;
    ListPaging m_paging;
};
