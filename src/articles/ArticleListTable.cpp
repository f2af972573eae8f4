/*
 * Connects one channel's paged articles to a table with pull views at both ends. A pull asks the
 * pages object for articles, and its finished callback reloads the table and ends every waiting
 * state. Rows, heights and taps all read the pages object's current list, with row building and
 * lookup left to ArticleRowRules. Use `create` and then `initUI`: the first installs the callback,
 * the second builds the views it needs.
 */
#include "ArticleListTable.h"

#include "ArticleRowRules.h"
#include "DiscoverView.h"

#include "widgets/DreloFooterView.h"
#include "widgets/DreloHeaderView.h"
#include "widgets/MMIndicatorView.h"

using namespace kit::ui;

std::shared_ptr<ArticleListTable> ArticleListTable::create(int64_t channelId) {
    auto list = std::make_shared<ArticleListTable>();
    list->m_pages->setChannel_id(channelId);
    // The list owns the pages object, which holds this callback; a strong pointer would keep both
    // alive for good.
    std::weak_ptr<ArticleListTable> weak = list;
    list->m_pages->setFinished([weak] {
        if (auto shown = weak.lock()) {
            shown->m_tableView->reloadData();
            shown->recoverRefreshState();
        }
    });
    return list;
}

ArticleListTable::ArticleListTable() {
    m_pages = ArticlePages::create(ArticlePages::FirstLoad);
    m_discoverView = DiscoverView::init();
}

// Either pull view is null when `initUI` never ran. The delegates are cleared before the pull
// views are freed, so that neither calls back into a list being destroyed.
ArticleListTable::~ArticleListTable() {
    for (DreloBaseView* pull :
         {static_cast<DreloBaseView*>(m_header.get()), static_cast<DreloBaseView*>(m_footer.get())}) {
        if (pull) {
            pull->setDelegate({});
            pull->free();
        }
    }
    if (m_tableView) {
        m_tableView->removeFromSuperview();
    }
}

void ArticleListTable::initUI(View& superview, const Rect& tableFrame, const Rect& loadingFrame) {
    m_tableView = std::make_shared<TableView>(tableFrame, TableViewStyle::Plain);
    m_tableView->setBackgroundColor(Color::clear());
    m_tableView->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    m_tableView->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    m_tableView->setScrollsToTop(true);
    // Needs a shared pointer that already owns the list; shared_from_this throws without one.
    auto self = shared_from_this();
    m_tableView->setDataSource(std::static_pointer_cast<TableViewDataSource>(self));
    m_tableView->setDelegate(std::static_pointer_cast<TableViewDelegate>(self));
    superview.addSubview(m_tableView);
    m_header = DreloHeaderView::initWithScrollView(m_tableView);
    m_header->setDelegate(std::static_pointer_cast<DreloBaseViewDelegate>(self));
    m_footer = DreloFooterView::initWithScrollView(m_tableView);
    m_footer->setDelegate(std::static_pointer_cast<DreloBaseViewDelegate>(self));
    m_pages->setDataSource({});
    m_indicatorView = MMIndicatorView::initWithFrame(loadingFrame);
    m_tableView->addSubview(m_indicatorView);
    m_indicatorView->show();
    // Comes last because the finished callback uses the table, both pull views and the loading
    // view without checking them for null.
    m_pages->getRewardList();
}

void ArticleListTable::refreshViewBeginRefreshing(DreloBaseView& refreshView) {
    if (&refreshView == m_header.get()) {
        m_pages->refresh();
    } else if (&refreshView == m_footer.get()) {
        m_pages->autoRequestGoods();
    }
}

// The callback does not say which request ended, so both pull views and the loading view are reset
// together, whether a pull or the first load was waiting.
void ArticleListTable::recoverRefreshState() {
    m_header->endRefreshing();
    m_footer->endRefreshing();
    m_indicatorView->hidden();
}

int ArticleListTable::numberOfRows(TableView&, int) {
    return int(m_pages->dataSource().size());
}

std::shared_ptr<TableViewCell> ArticleListTable::cellForRow(TableView& tableView, const IndexPath& indexPath) {
    return ArticleRowRules::rowForArticle(tableView, m_pages->dataSource()[size_t(indexPath.row)]);
}

double ArticleListTable::heightForRow(TableView&, const IndexPath& indexPath) {
    return ArticleRowRules::heightForRow(m_pages->dataSource(), indexPath);
}

void ArticleListTable::didSelectRow(TableView& tableView, const IndexPath& indexPath) {
    // A row without an article is ignored.
    if (auto article = ArticleRowRules::articleAt(m_pages->dataSource(), indexPath)) {
        m_discoverView->readArticle(article);
        // Draws the rows again now that the article has been passed to `readArticle`.
        tableView.reloadData();
    }
}
