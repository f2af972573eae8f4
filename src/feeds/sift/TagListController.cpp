/*
 * Shows the goods of one tag, fed by a pager that may start before the view exists. setTagModel
 * puts the tag id into the pager's query and restarts it, tagPairs turns that query into request
 * parameters, and goodsFeedDidLoadPage shows what arrives once viewDidLoad has built the list.
 * m_curCellModel is the style the list is laid out in; cells, sizes and the relayout after a style
 * change go by it.
 */
#include "TagListController.h"

#include "GoodsCell.h"
#include "GoodsCell03.h"
#include "GoodsListChanges.h"
#include "ListStyleSet.h"
#include "NavUniPush.h"
#include "SiftFeedListViewController.h"
#include "feeds/query/GoodsFeedListing.h"
#include "store/GoodsModel.h"
#include "store/TagModel.h"
#include "widgets/DreloFooterView.h"
#include "widgets/MMIndicatorView.h"
#include "widgets/MMTimer.h"
#include "widgets/UserGender.h"
#include "widgets/Utils.h"

#include "kit/base/AppContext.h"
#include "kit/base/Settings.h"
#include "kit/net/ImageLoader.h"
#include "kit/net/UrlCache.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/NavigationController.h"

using namespace kit::ui;

TagListController::~TagListController() {
    // The screen may be destroyed after the application context is gone, and then the shared tip
    // is left alone.
    if (kit::AppContext::currentOrNull()) {
        Utils::shareUtils()->hideTipeAnimated(false);
    }
}

GoodsFeedPager& TagListController::pager() {
    if (!m_pager) {
        // The pager gets a weak reference to its delegate, so the screen can own the pager without
        // a cycle. sharedSelf needs the screen to be held by a shared_ptr already, which rules out
        // calling pager() from a constructor.
        m_pager = GoodsFeedPager::make(std::weak_ptr<GoodsFeedPagerDelegate>(sharedSelf<TagListController>()));
        m_pager->setForm(&TagListController::tagPairs);
        // No stages: the tag's goods on sale in one run, ended by its first short page.
        m_pager->setStageRule([](const GoodsFeedQuery&) { return std::optional<int64_t>(); });
    }
    return *m_pager;
}

GoodsFeedQuery::Pairs TagListController::tagPairs(const GoodsFeedQuery& query) {
    auto text = [](int64_t number) {
        return std::to_string(number);
    };
    GoodsFeedQuery::Pairs pairs{
        {"tag_id", text(query.tagId)},
        {"status", "1"},
        {"sort_type", "1"},
        {"sort_rule", "1"},
        {"page", text(std::max<int64_t>(1, query.currentPage))},
        {"limit", text(GoodsFeedQuery::PageLimit)},
        {"shops", Utils::configParameter()},
        {"is_total", "1"},
        {"last_create_time_gid", text(query.lastCreateTimeGid)},
    };
    UserGender::addSexPair(pairs);
    return pairs;
}

void TagListController::setTagModel(std::shared_ptr<TagModel> tag) {
    m_tagModel = std::move(tag);
    // The id goes into the query before the restart, so that the first page is asked for the new
    // tag. A null tag is sent as id 0.
    pager().query().tagId = m_tagModel ? m_tagModel->tag_id : 0;
    pager().restart();
}

void TagListController::viewDidLoad() {
    MMViewController::viewDidLoad();
    pager(); // the list reads the pager's goods, a tag given or not
    setTitle(tagName());
    buildStyleButton();
    // Set before firstInit, which lays the list out in this style.
    m_curCellModel = ListStyleSet::currentStyle();
    observeNotifications();
    firstInit();
    // Added after the list so that it lies on top. A page may have arrived before the view loaded,
    // in which case there are goods to show and the indicator starts hidden.
    m_indicatior = MMIndicatorView::initWithFrame(view()->bounds());
    view()->addSubview(m_indicatior);
    if (goodsArray().empty()) {
        m_indicatior->show();
    } else {
        m_indicatior->hidden();
    }
    if (Utils::getNightModeStatus()) {
        m_collectionView->setBackgroundColor(Color::fromRGB(32, 32, 32));
    }
}

void TagListController::buildStyleButton() {
    m_rightBtn = Button::make(ButtonType::Custom, {view()->bounds().width() - 80, 0, 44, 44});
    m_rightBtn->setImage(ListStyleSet::styleBtnImageWithCellStyle(ListStyleSet::currentStyle()), ControlState::Normal);
    m_rightBtn->setTitleColor(Color::white(), ControlState::Normal);
    // The screen holds the button, so its handler refers back weakly.
    std::weak_ptr<TagListController> weak = weakSelf<TagListController>();
    m_rightBtn->addTarget(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto screen = weak.lock()) {
            screen->rightButtonClicked();
        }
    });
    navigationItem().setRightBarButtonItem(BarButtonItem::withCustomView(m_rightBtn));
}

void TagListController::firstInit() {
    auto self = sharedSelf<TagListController>();
    m_collectionView = ListStyleSet::collectionViewWithCellStyle(m_curCellModel, self, view()->bounds());
    m_collectionView->registerCellClass<GoodsCell03>(CellIdentifier);
    view()->addSubview(m_collectionView);
    // The footer is made together with the list; code that has checked m_collectionView can
    // therefore use m_footer too.
    m_footer = DreloFooterView::initWithScrollView(m_collectionView);
    m_footer->setDelegate(std::weak_ptr<DreloBaseViewDelegate>(self));
}

void TagListController::observeNotifications() {
    auto& center = kit::AppContext::current().notifications();
    std::weak_ptr<TagListController> weak = weakSelf<TagListController>();
    // The handlers hold the screen weakly, so being registered does not keep it alive. The tokens
    // are kept in m_observers for as long as the screen lives.
    m_observers[0] = center.addObserver(GoodsCell::CollectChangeNotification, [weak](const kit::Notification& note) {
        if (auto screen = weak.lock()) {
            screen->reGetDataWithCollectChange(note);
        }
    });
    m_observers[1] = observeDislikedGoods(weak);
}

std::string TagListController::tagName() const {
    return m_tagModel ? m_tagModel->tagName : std::string();
}

// Paging

void TagListController::requestGoods() {
    pager().requestGoods();
}

void TagListController::stopRequest() {
    // A stop may come before the view has loaded, when there is no footer yet.
    if (m_footer) {
        m_footer->endRefreshing();
    }
    pager().stopRequest();
}

std::optional<kit::ui::Rect> TagListController::loadingFrame() {
    return view()->bounds();
}

void TagListController::goodsFeedDidLoadPage(const GoodsFeedPage& page) {
    if (!m_collectionView) {
        return; // the view shows the goods when it loads
    }
    showLoadedPage(page);
    // The end of the feed also needs the footer put to rest here, after a reload of the whole
    // list.
    if (page.outcome == GoodsFeedPage::Outcome::End) {
        m_collectionView->reloadData();
        m_footer->endRefreshing();
    }
    m_indicatior->hidden();
}

// The goods list

std::shared_ptr<CollectionViewCell> TagListController::cellForItem(CollectionView& view, const IndexPath& indexPath) {
    auto cell = goodsCellAt(view, indexPath, CellIdentifier, m_curCellModel);
    // The tag name stands twice before the row: for a tag "Shoes", row 3 gives "Shoes_Shoes_3".
    cell->setEntrance(tagName() + "_" + tagName() + "_" + std::to_string(indexPath.item()));
    return cell;
}

Size TagListController::sizeForItem(CollectionView& view, const IndexPath& indexPath) {
    return rowSize(view, indexPath, m_curCellModel, [this](const GoodsModel& goods, size_t) {
        return GoodsCell03::heightForRowWithGoods(goods, m_curCellModel);
    });
}

void TagListController::didSelectItem(CollectionView& view, const IndexPath& indexPath) {
    auto goods = tappedGoods(view, indexPath);
    if (!goods) {
        return;
    }
    std::string row = std::to_string(indexPath.item());
    // The opener's place goes in front of the same tag and row text: "首页" with tag "Shoes" and row
    // 3 gives "首页-Shoes_Shoes_3".
    NavUniPush::sharedUniPush()->goodsListSelectGoods(goods, sharedSelf<TagListController>(), "",
                                                      m_entrance + "-" + tagName() + "_" + tagName() + "_" + row);
}

void TagListController::goodsChanged(const std::shared_ptr<GoodsModel>& goods) {
    replaceChangedGoods(goods);
}

void TagListController::reGetDataWithCollectChange(const kit::Notification& notification) {
    showWatchChange(GoodsListChanges::collectChangedGoods(notification));
}

void TagListController::scrollViewWillBeginDragging(ScrollView& scrollView) {
    Utils::shareUtils()->hideTipeAnimated(true);
    beginDrag(scrollView);
}

void TagListController::scrollViewDidScroll(ScrollView& scrollView) {
    // Paging comes first, so the request check below already sees a page asked for by this very
    // scroll. The notification is held back during a request and while the list is empty.
    loadNearEnd(scrollView);
    Utils::shareUtils()->hideTipeAnimated(true);
    beginDrag(scrollView);
    if (!pager().isRequesting() && !goodsArray().empty()) {
        kit::AppContext::current().notifications().post(GoodsCell::RemoveCollectNotification);
    }
}

void TagListController::refreshCountDownAction() {
    GoodsFeedListing::refreshCountDown(*m_collectionView);
}

// The list style

void TagListController::rightButtonClicked() {
    // Read before the notification goes out, so the next style is worked out from the one in force
    // at the tap, whatever the observers do.
    int64_t old = ListStyleSet::currentStyle();
    kit::AppContext::current().notifications().post(SetUserConfigNotification);
    animateListStyle(ListStyleSet::nextStyleFromStyle(old));
}

void TagListController::showListStyleButton(int64_t style) {
    m_rightBtn->setImage(ListStyleSet::styleBtnImageWithCellStyle(style), ControlState::Normal);
}

void TagListController::toRefreshShowStyleAnimation(bool) {
    // Has to be read before stopRequest, which ends the request it reports on.
    bool wasAsking = isRequesting();
    stopRequest();
    int64_t style = ListStyleSet::currentStyle();
    // The list is laid out anew just when the stored style differs from the one on show; a call
    // without a change leaves the layout as it is.
    if (style != m_curCellModel) {
        m_curCellModel = style;
        ListStyleSet::relayoutList(*m_collectionView, style);
    }
    if (wasAsking) {
        // The page cut short by the change is asked again, not skipped.
        pager().requestNextPage();
    }
}

void TagListController::sortingGoodsList(int64_t sortValue) {
    // The choice opens a new screen for the same tag and leaves this list and its pager as they
    // were.
    auto feed = std::make_shared<SiftFeedListViewController>();
    feed->setSortChoice(sortValue);
    feed->setTagModel(m_tagModel);
    NavUniPush::push(feed);
}
