#pragma once
// The article list of the one fixed article channel 42, as a view: pulled down it refreshes,
// pulled up it loads the next page, and a tapped article is marked read and opened through the
// article feed's opener. Made, it shows the article feed screen inside itself; initUI() builds its
// own list over it.

#include "ArticleListTable.h"

#include "kit/ui/View.h"

#include <cstdint>
#include <memory>

class ArticleMainController;

class HongBaoView : public kit::ui::View {
public:
    static constexpr int64_t ChannelId = 42;

    using Articles = ArticleListTable::Articles;

    static std::shared_ptr<HongBaoView> initWithFrame(const kit::ui::Rect& frame);
    explicit HongBaoView(const kit::ui::Rect& frame);

    // The bar, the list with its pull views and loading view, and the first page's request.
    void initUI();
    void navLeftButtonAction();

    // The list: null until initUI().
    const std::shared_ptr<ArticleListTable>& list() const { return m_list; }
    const Articles& dataSource() const;
    int64_t curPage() const { return m_list ? m_list->curPage() : 1; }
    std::shared_ptr<kit::ui::TableView> tableView() const;
    std::shared_ptr<DreloHeaderView> header() const;
    std::shared_ptr<DreloFooterView> footer() const;

private:
    void addView();
    void buildBar();

    std::shared_ptr<ArticleMainController> m_mainController;
    std::shared_ptr<ArticleListTable> m_list;
};
