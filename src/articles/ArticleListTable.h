#pragma once
// The table of article rows of the lists that keep no cache (the list of one channel, the list of
// channel 42): page 1 asked for at once under a loading view, a pull down for the newest articles,
// a pull up for the next page, and a tapped row recorded as read and opened through an auxiliary
// article feed view. Its owner puts the table into its own view.

#include "ArticlePages.h"

#include "widgets/DreloBaseView.h"

#include "kit/ui/TableView.h"

#include <cstdint>
#include <memory>

class DiscoverView;
class DreloFooterView;
class DreloHeaderView;
class MMIndicatorView;

class ArticleListTable : public kit::ui::TableViewDataSource,
                         public kit::ui::TableViewDelegate,
                         public DreloBaseViewDelegate,
                         public std::enable_shared_from_this<ArticleListTable> {
public:
    using Articles = ArticlePages::Articles;

    // A list of the channel's articles; nothing is built or asked for yet.
    static std::shared_ptr<ArticleListTable> create(int64_t channelId);
    ArticleListTable();
    ~ArticleListTable() override;

    // Builds the table at `tableFrame` in `superview` with its pull views, lays the loading view
    // over `loadingFrame` (in the table's coordinates) and asks for page 1.
    void initUI(kit::ui::View& superview, const kit::ui::Rect& tableFrame, const kit::ui::Rect& loadingFrame);

    void refreshViewBeginRefreshing(DreloBaseView& refreshView) override;

    const Articles& dataSource() const { return m_pages->dataSource(); }
    int64_t curPage() const { return m_pages->curPage(); }
    int32_t refreshType() const { return m_pages->refreshType(); }
    bool state() const { return m_pages->state(); }
    const std::shared_ptr<kit::ui::TableView>& tableView() const { return m_tableView; }
    const std::shared_ptr<DreloHeaderView>& header() const { return m_header; }
    const std::shared_ptr<DreloFooterView>& footer() const { return m_footer; }
    const std::shared_ptr<MMIndicatorView>& indicatorView() const { return m_indicatorView; }
    const std::shared_ptr<DiscoverView>& discoverView() const { return m_discoverView; }

    int numberOfRows(kit::ui::TableView& tableView, int section) override;
    std::shared_ptr<kit::ui::TableViewCell> cellForRow(kit::ui::TableView& tableView,
                                                       const kit::ui::IndexPath& indexPath) override;
    double heightForRow(kit::ui::TableView& tableView, const kit::ui::IndexPath& indexPath) override;
    void didSelectRow(kit::ui::TableView& tableView, const kit::ui::IndexPath& indexPath) override;

private:
    void recoverRefreshState();

    std::shared_ptr<ArticlePages> m_pages;
    std::shared_ptr<DiscoverView> m_discoverView;
    std::shared_ptr<kit::ui::TableView> m_tableView;
    std::shared_ptr<DreloHeaderView> m_header;
    std::shared_ptr<DreloFooterView> m_footer;
    std::shared_ptr<MMIndicatorView> m_indicatorView;
};
