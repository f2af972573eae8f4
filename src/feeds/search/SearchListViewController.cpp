/*
 * Runs the search results screen: a title bar with the search field, a sort bar and a paged goods
 * list. The screen's members hold the current keyword, sort, sex, sale status and shops; a new
 * search or sort choice changes its member and calls restart, which copies them all into the
 * pager's query and begins again. The pager turns the query into request fields through
 * searchPairs and reports back in goodsFeedDidLoadPage. The views are built from top to bottom, as
 * each takes its position from the one above, and the pager must exist before the first restart.
 */
#include "SearchListViewController.h"

#include "SearchBarParts.h"
#include "SearchListCells.h"
#include "SearchNoGoodsView.h"

#include "GoodsCell.h"
#include "GoodsListChanges.h"
#include "ListStyleSet.h"
#include "NavUniPush.h"
#include "feeds/query/GoodsFeedListing.h"
#include "feeds/sift/SiftTopView.h"
#include "feeds/sift/SiftView.h"
#include "net/state/StatUtils.h"
#include "store/FootprintsModel.h"
#include "store/GoodsModel.h"
#include "store/SearchHistory.h"
#include "store/UserBrowseCache.h"
#include "widgets/DreloFooterView.h"
#include "widgets/MMIndicatorView.h"
#include "widgets/MMTimer.h"
#include "widgets/Utils.h"

#include "kit/base/AppContext.h"
#include "kit/base/Settings.h"
#include "kit/net/ImageLoader.h"
#include "kit/net/UrlCache.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"

using namespace kit::ui;

namespace {

// The stages as feedListState carries them: searchPairs sends status 2 for the second and status 1
// for anything else.
constexpr int64_t FirstStage = 3;
constexpr int64_t SecondStage = 5;

} // namespace

void SearchListViewController::viewDidLoad() {
    MMViewController::viewDidLoad();
    observeNotifications();
    view()->setBackgroundColor(search_bar::brandRed());
    // Set before the title bar is built, because the filter button's first look depends on the
    // shops.
    m_shop = Utils::configParameter();
    buildTitleBar();
    auto& settings = kit::AppContext::current().settings();
    // The sort pop-up's remembered choice of the other lists starts afresh with this list.
    settings.setInteger(SiftView::ListSetting, 0);
    settings.synchronize();
    // Read before buildList, which picks the collection view's layout by it.
    m_cellStyle = ListStyleSet::currentStyle();
    m_sortType = GoodsFeedQuery::SortDefault;
    buildSortBar();
    // The screen can open without a search entry; then no footprint is added and the keyword is
    // empty.
    if (m_fpModel) {
        UserBrowseCache::shareUserBrowseCache()->addFootprints(m_fpModel);
    }
    buildList();
    // Takes the list's frame, so it has to come after buildList.
    m_indicatior = MMIndicatorView::initWithFrame(m_collectionView->frame());
    view()->addSubview(m_indicatior);
    m_indicatior->show();
    makePager();
    // Sends the first search with the values set above; restart writes straight into the pager's
    // query, so makePager must have run.
    restart();
    if (Utils::getNightModeStatus()) {
        buildNightMode();
    }
}

void SearchListViewController::observeNotifications() {
    m_dislikeObserver = observeDislikedGoods(weakSelf<SearchListViewController>());
}

void SearchListViewController::buildTitleBar() {
    // From system version 7 on, the bar starts below the status bar; earlier it starts at 0.
    double top = Screen::current().systemVersionNumber() >= 7 ? Screen::StatusBarHeight : 0;
    double width = view()->bounds().width();
    m_titleView = search_bar::makeTitleBar(top, width);
    view()->addSubview(m_titleView);
    std::weak_ptr<SearchListViewController> weak = weakSelf<SearchListViewController>();
    m_titleView->addSubview(search_bar::makeBackButton([weak] {
        if (auto screen = weak.lock()) {
            screen->navLeftButtonAction();
        }
    }));

    m_rightBtn = Button::make(ButtonType::Custom, {width - 75, 0, 75, 40});
    m_rightBtn->setBackgroundColor(Color::clear());
    m_rightBtn->setTitle(SiftTitle, ControlState::Normal);
    m_rightBtn->titleLabel()->setFont(Font::system(20));
    m_rightBtn->addTarget(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto screen = weak.lock()) {
            screen->navRightButtonAction();
        }
    });
    m_titleView->addSubview(m_rightBtn);
    // Needs m_rightBtn in place. The button starts plain only when the shops contain a comma, no
    // sex above 0 is chosen and the sale status is not 1; otherwise it is shown as active.
    updateRightButtonLook();

    m_textField =
        search_bar::makeSearchField({40, 5, width - 40 - 65, 30}, weakSelf<SearchListViewController>(), [weak] {
            if (auto screen = weak.lock()) {
                screen->searchAction();
            }
        });
    m_textField->setText(keyword());
    m_titleView->addSubview(m_textField);
}

void SearchListViewController::buildSortBar() {
    m_siftTopView =
        SiftTopView::initWithFrame({0, m_titleView->frame().maxY(), view()->bounds().width(), SiftTopView::Height});
    std::weak_ptr<SearchListViewController> weak = weakSelf<SearchListViewController>();
    m_siftTopView->setDidSortype([weak](int64_t sortType) {
        if (auto screen = weak.lock()) {
            screen->reGetLisetWithSortype(sortType);
        }
    });
    // Matches the m_sortType set in viewDidLoad, so the bar shows the sort that the first request
    // uses.
    m_siftTopView->setDefSortype(GoodsFeedQuery::SortDefault);
    view()->addSubview(m_siftTopView);
}

void SearchListViewController::buildList() {
    double top = m_siftTopView->frame().maxY();
    Rect bounds = view()->bounds();
    // The list fills what the two bars leave: with a top of 100 in a view 568 high it gets a
    // height of 468.
    m_collectionView = ListStyleSet::collectionViewWithCellStyle(m_cellStyle, sharedSelf<SearchListViewController>(),
                                                                 {0, top, bounds.width(), bounds.height() - top});
    SearchListCells::registerCells(*m_collectionView);
    view()->addSubview(m_collectionView);
    m_footer = DreloFooterView::initWithScrollView(m_collectionView);
    m_footer->setDelegate(std::weak_ptr<DreloBaseViewDelegate>(sharedSelf<SearchListViewController>()));
}

void SearchListViewController::buildNightMode() {
    m_collectionView->setBackgroundColor(Color::fromRGB(32, 32, 32));
    double width = Screen::current().applicationFrame().width();
    view()->addSubview(Utils::nightModeImageViewWithFrame({0, 0, width, 64}));
}

void SearchListViewController::makePager() {
    m_pager = GoodsFeedPager::make(std::weak_ptr<GoodsFeedPagerDelegate>(sharedSelf<SearchListViewController>()));
    m_pager->setPath(SearchPath);
    m_pager->setFullPageCount(FullPageCount);
    m_pager->setForm(&SearchListViewController::searchPairs);
    // Two stages whatever the sort: the goods on sale, then the advance notices.
    m_pager->setStageRule([](const GoodsFeedQuery& query) -> std::optional<int64_t> {
        // Stage 3 leads to 5; from 5 there is no further stage.
        return query.feedListState == FirstStage ? std::optional<int64_t>(SecondStage) : std::nullopt;
    });
}

// Works from the query alone and sees no screen members, so a new filter must be put into the
// query by restart before it can be sent here.
GoodsFeedQuery::Pairs SearchListViewController::searchPairs(const GoodsFeedQuery& query) {
    GoodsFeedSort sort = GoodsFeedQuery::sortMap(query.sortType);
    auto text = [](int64_t number) {
        return std::to_string(number);
    };
    // Without a search entry the keyword is sent empty, and a current page of 0 or less is sent as
    // 1.
    return {
        {"keyword_name", query.fpModel ? query.fpModel->fpName : std::string()},
        {"status", text(query.feedListState == SecondStage ? 2 : 1)},
        {"sort_type", text(sort.sortType)},
        {"sort_rule", text(sort.sortRule)},
        {"page", text(std::max<int64_t>(1, query.currentPage))},
        {"limit", text(GoodsFeedQuery::PageLimit)},
        {"shops", query.shop},
        {"is_yugao", text(query.isYugao)},
        {"sex", text(query.sex)},
    };
}

void SearchListViewController::restart() {
    GoodsFeedQuery& query = m_pager->query();
    // All five values are copied each time, so a new keyword keeps the chosen sort and filter, and
    // a new sort keeps the keyword.
    query.fpModel = m_fpModel;
    query.sortType = m_sortType;
    query.sex = m_sex;
    query.isYugao = m_isYugao;
    query.shop = m_shop;
    // Comes after the copying, so the new run starts with the new values; the list is then
    // reloaded at once, without waiting for a page.
    m_pager->restart();
    m_collectionView->reloadData();
}

void SearchListViewController::viewDidAppear(bool animated) {
    MMFeedViewController::viewDidAppear(animated);
    addPvStat();
}

void SearchListViewController::navLeftButtonAction() {
    m_textField->resignFirstResponder();
    MMViewController::navLeftButtonAction();
}

void SearchListViewController::addPvStat() {
    // A screen opened without a page-view ID records nothing; with one, each appearance is
    // counted.
    if (!m_pvID.empty()) {
        StatUtils::defStatUtils()->cachePVStatWithPVID(m_pvID);
    }
}

void SearchListViewController::requestGoods() {
    m_pager->requestGoods();
}

void SearchListViewController::stopRequest() {
    stopFeedRequest();
}

std::optional<kit::ui::Rect> SearchListViewController::loadingFrame() {
    return m_collectionView->frame();
}

void SearchListViewController::goodsFeedDidLoadPage(const GoodsFeedPage& page) {
    // Comes first, so the checks below look at the goods after the page has been taken in.
    showLoadedPage(page);
    if (page.outcome == GoodsFeedPage::Outcome::End) {
        stopRequest();
        // The notice needs both the end of the feed and an empty list; an empty page before the
        // end leaves the indicator and notice as they are.
        if (goodsArray().empty()) {
            showNoGoods();
        }
    }
    if (!goodsArray().empty()) {
        m_indicatior->hidden();
        removeNoGoodsView();
    }
}

void SearchListViewController::searchAction() {
    // Removed before the text is read, so the notice goes even when there is no text to search
    // for.
    removeNoGoodsView();
    std::optional<std::string> text = search_bar::takeSearchText(*m_textField);
    if (!text) {
        return;
    }
    // The history's earlier search of the same text, ignoring case, is the one searched for.
    m_fpModel = SearchHistory::recordTypedSearch(*text);
    // m_fpModel is already the new entry here, which restart copies into the query; the history's
    // listeners and the opener's callback are told afterwards.
    restart();
    SearchHistory::postChange();
    if (m_reloadFootmarkArray) {
        m_reloadFootmarkArray();
    }
}

void SearchListViewController::reGetLisetWithSortype(int64_t sortType) {
    // Kept in the member, so later searches and filter choices use this sort too.
    m_sortType = sortType;
    restart();
}

bool SearchListViewController::textFieldShouldReturn(TextField&) {
    searchAction();
    return true;
}

void SearchListViewController::showNoGoods() {
    // One notice at a time: a second empty result must not stack another view over the first.
    if (m_noGoodsView) {
        return;
    }
    Rect bounds = view()->bounds();
    m_noGoodsView = SearchNoGoodsView::initWithFrame({0, 64, bounds.width(), bounds.height() - 64});
    view()->addSubview(m_noGoodsView);
}

void SearchListViewController::removeNoGoodsView() {
    if (m_noGoodsView) {
        m_noGoodsView->removeFromSuperview();
        // Cleared so that showNoGoods, which returns early while the pointer is set, can show the
        // notice again.
        m_noGoodsView.reset();
    }
}

std::string SearchListViewController::keyword() const {
    return m_fpModel ? m_fpModel->fpName : std::string();
}

// cellForItem and sizeForItem both ask here, which keeps a row's height in step with the class
// that draws it. Only sale status 1 counts as showing advance notices.
std::string SearchListViewController::cellClassAt(size_t row) const {
    return SearchListCells::classForRow(*goodsArray()[row], m_tagModel.get(), m_isYugao == 1,
                                        kit::AppContext::current().now());
}

std::shared_ptr<CollectionViewCell> SearchListViewController::cellForItem(CollectionView& view,
                                                                          const IndexPath& indexPath) {
    size_t row = size_t(indexPath.item());
    auto cell = goodsCellAt(view, indexPath, cellClassAt(row), m_cellStyle);
    // Place, keyword and row joined by underscores: the keyword "dress" in row 2 ends in
    // "_dress_2". didSelectItem builds the same text, so change both together.
    cell->setEntrance(std::string(EntrancePlace) + "_" + keyword() + "_" + std::to_string(row));
    return cell;
}

Size SearchListViewController::sizeForItem(CollectionView& view, const IndexPath& indexPath) {
    return rowSize(view, indexPath, m_cellStyle, [this](const GoodsModel& goods, size_t row) {
        return SearchListCells::heightForRow(cellClassAt(row), goods, m_cellStyle);
    });
}

void SearchListViewController::didSelectItem(CollectionView& view, const IndexPath& indexPath) {
    auto goods = tappedGoods(view, indexPath);
    // No goods for the tapped position means nothing is opened.
    if (!goods) {
        return;
    }
    // An ID starting with 'B' is passed on as "B10", any other as empty text. The empty check must
    // come first, as front() on an empty string is undefined.
    std::string pvID = !m_pvID.empty() && m_pvID.front() == 'B' ? "B10" : "";
    NavUniPush::sharedUniPush()->goodsListSelectGoods(goods, sharedSelf<SearchListViewController>(), pvID,
                                                      std::string(EntrancePlace) + "_" + keyword() + "_" +
                                                          std::to_string(indexPath.item()));
}

void SearchListViewController::goodsChanged(const std::shared_ptr<GoodsModel>& goods) {
    replaceChangedGoods(goods);
}

void SearchListViewController::scrollViewWillBeginDragging(ScrollView& scrollView) {
    // An open tip is hidden as soon as the user starts to drag the list.
    Utils::shareUtils()->hideTipeAnimated(true);
    beginDrag(scrollView);
}

void SearchListViewController::scrollViewDidScroll(ScrollView& scrollView) {
    // Only while the user drags towards the end of the list.
    loadNearEnd(scrollView);
}

void SearchListViewController::refreshCountDownAction() {
    GoodsFeedListing::refreshCountDown(*m_collectionView);
}
