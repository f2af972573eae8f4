/*
 * Shows a paged list of goods for a tag or a footprint entry under a title bar and a sort bar. The
 * opener sets what to list before viewDidLoad, which builds the bars, the list and the pager from
 * top to bottom and starts the first request. Each later change of order or filter is stored in
 * the members and then goes through restart, which copies them into the pager's query and asks
 * anew. Pages come back through goodsFeedDidLoadPage, which shows the goods or the empty notice.
 */
#include "SiftFeedListViewController.h"

#include "GoodsCell.h"
#include "GoodsListChanges.h"
#include "ListStyleSet.h"
#include "NavUniPush.h"
#include "app/AppColors.h"
#include "feeds/query/FeedTagListRequest.h"
#include "feeds/query/GoodsFeedListing.h"
#include "feeds/search/SearchListCells.h"
#include "feeds/sift/SiftPanelPresenter.h"
#include "feeds/sift/SiftTopView.h"
#include "net/MMReplyEnvelope.h"
#include "net/state/MMNetworkNotifcator.h"
#include "store/FootprintsModel.h"
#include "store/GoodsModel.h"
#include "store/MMJsonPaserManager.h"
#include "store/TagModel.h"
#include "widgets/BundlePicture.h"
#include "widgets/DreloFooterView.h"
#include "widgets/MMIndicatorView.h"
#include "widgets/MMTimer.h"
#include "widgets/Utils.h"

#include "kit/base/AppContext.h"
#include "kit/net/ImageLoader.h"
#include "kit/net/UrlCache.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"

using namespace kit::ui;

namespace {

constexpr double TitleBarHeight = 44;
// The separator in viewForSupplementary starts at 27.5 and is 0.5 high, so it ends exactly at this
// height; change both together.
constexpr double ListHeaderHeight = 28;

} // namespace

void SiftFeedListViewController::setSortChoice(int64_t sortValue) {
    bool sexChoice = sortValue == 6 || sortValue == 7;
    // Sex and order share one choice, so picking one resets the other: 7 gives sex 2 in the
    // default order, while 3 gives sex 0 and sort type 3.
    m_sex = sortValue == 6 ? 1 : sortValue == 7 ? 2 : 0;
    m_sortType = sexChoice ? GoodsFeedQuery::SortDefault : sortValue;
}

void SiftFeedListViewController::viewDidLoad() {
    MMViewController::viewDidLoad();
    double top = Screen::current().systemVersionNumber() >= 7 ? Screen::StatusBarHeight : 0;
    observeNotifications();
    view()->setBackgroundColor(app_colors::brandRed());
    // The order of building matters: the sort bar is placed under the title bar's frame, the list
    // under the sort bar's, and restart needs both the pager and the list.
    buildTitleBar(top);
    // Only a feed opened by footprint alone asks for its promotions. getTagListByType dereferences
    // m_fpModel, so this check has to stay in front of it.
    if (!m_tagModel && m_fpModel) {
        getTagListByType();
    }
    m_cellStyle =
        m_tagModel && m_tagModel->tag_id == ReminderChannel ? ListStyleSet::Small : ListStyleSet::currentStyle();
    // Mall, advance notices and custom choice start unfiltered. Sex and sort type are left alone,
    // since the opener may have set them.
    m_shop = GoodsFeedQuery::BothMalls;
    m_isYugao = 0;
    m_customData.emplace<std::monostate>();
    buildSortBar();
    buildList();
    makePager();
    restart();
    // Made after restart on purpose: a page that arrives during that call finds no indicator, and
    // goodsFeedDidLoadPage returns at once.
    m_indicatior = MMIndicatorView::initWithFrame(m_collectionView->frame());
    view()->addSubview(m_indicatior);
    m_indicatior->show();
    // Comes last, so that the night picture lies over the title bar and the list is there to be
    // recoloured.
    if (Utils::getNightModeStatus()) {
        buildNightMode();
    }
}

void SiftFeedListViewController::observeNotifications() {
    m_dislikeObserver = observeDislikedGoods(weakSelf<SiftFeedListViewController>());
}

void SiftFeedListViewController::buildTitleBar(double top) {
    double width = view()->bounds().width();
    m_titleView = std::make_shared<View>(Rect{0, top, width, TitleBarHeight});
    m_titleView->setBackgroundColor(app_colors::brandRed());
    view()->addSubview(m_titleView);
    // The buttons belong to this screen's own views, so their handlers hold it weakly; strong
    // references would form a cycle and the screen would not be freed.
    std::weak_ptr<SiftFeedListViewController> weak = weakSelf<SiftFeedListViewController>();

    auto back = Button::make(ButtonType::Custom, {10, 0, 60, TitleBarHeight});
    back->setBackgroundColor(Color::clear());
    back->setImage(bundlePicture("goBack.png"), ControlState::Normal);
    back->setImage(bundlePicture("goBack.png"), ControlState::Highlighted);
    back->setImageEdgeInsets({0, 0, 0, 30});
    back->setTitle(BackTitle, ControlState::Normal);
    back->titleLabel()->setFont(Font::system(20));
    back->addTarget(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto screen = weak.lock()) {
            screen->navLeftButtonAction();
        }
    });
    m_titleView->addSubview(back);

    m_rightBtn = Button::make(ButtonType::Custom, {width - 75, 0, 75, TitleBarHeight});
    m_rightBtn->setBackgroundColor(Color::clear());
    m_rightBtn->setTitle(SiftTitle, ControlState::Normal);
    m_rightBtn->titleLabel()->setFont(Font::system(20));
    // Only a preset sex is looked at here. updateRightButtonLook would light the button, because
    // m_shop is still empty at this point and an empty string has no comma.
    SiftPanelPresenter::setFilterButtonActive(*m_rightBtn, m_sex > 0);
    m_rightBtn->addTarget(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto screen = weak.lock()) {
            screen->navRightButtonAction();
        }
    });
    m_titleView->addSubview(m_rightBtn);

    // Equal margins of 55 keep the text centred on the screen and not between two buttons of
    // different width: at 320 wide the label is 210 wide, with its middle at 160.
    auto titleLabel = std::make_shared<Label>(Rect{55, 0, width - 110, TitleBarHeight});
    titleLabel->setTextAlignment(TextAlignment::Center);
    titleLabel->setTextColor(Color::white());
    titleLabel->setFont(Font::system(20));
    // Read once while the bar is built, so the tag or footprint must be set before the view loads.
    titleLabel->setText(title());
    m_titleView->addSubview(titleLabel);
}

void SiftFeedListViewController::buildSortBar() {
    m_siftTopView =
        SiftTopView::initWithFrame({0, m_titleView->frame().maxY(), view()->bounds().width(), SiftTopView::Height});
    std::weak_ptr<SiftFeedListViewController> weak = weakSelf<SiftFeedListViewController>();
    m_siftTopView->setDidSortype([weak](int64_t sortType) {
        if (auto screen = weak.lock()) {
            screen->reGetLisetWithSortype(sortType);
        }
    });
    // Marks the order the opener asked for; it is the same m_sortType that restart sends.
    m_siftTopView->setDefSortype(m_sortType);
    view()->addSubview(m_siftTopView);
}

void SiftFeedListViewController::buildList() {
    double top = m_siftTopView->frame().maxY();
    Rect bounds = view()->bounds();
    auto self = sharedSelf<SiftFeedListViewController>();
    // The list takes the rest of the height below the sort bar. m_cellStyle has to be settled by
    // now, since the layout is chosen from it.
    m_collectionView =
        ListStyleSet::collectionViewWithCellStyle(m_cellStyle, self, {0, top, bounds.width(), bounds.height() - top});
    // Cells and headers are registered before the list can ask for a row. The header uses the same
    // identifier that viewForSupplementary dequeues with.
    SearchListCells::registerCells(*m_collectionView);
    m_collectionView->registerSupplementaryClass<CollectionReusableView>(CollectionElementKind::SectionHeader,
                                                                         HeaderIdentifier);
    view()->addSubview(m_collectionView);
    m_footer = DreloFooterView::initWithScrollView(m_collectionView);
    m_footer->setDelegate(std::weak_ptr<DreloBaseViewDelegate>(self));
}

void SiftFeedListViewController::buildNightMode() {
    m_collectionView->setBackgroundColor(Color::fromRGB(32, 32, 32));
    double width = Screen::current().applicationFrame().width();
    view()->addSubview(Utils::nightModeImageViewWithFrame({0, 0, width, 64}));
}

void SiftFeedListViewController::makePager() {
    // The pager reports back to this screen through a weak reference and so does not keep it
    // alive.
    m_pager = GoodsFeedPager::make(std::weak_ptr<GoodsFeedPagerDelegate>(sharedSelf<SiftFeedListViewController>()));
}

void SiftFeedListViewController::restart() {
    // A reference to the pager's own query, so these assignments are what the restart below sends.
    // Every filter field is written each time; one left out would keep its value from the previous
    // request.
    GoodsFeedQuery& query = m_pager->query();
    // Tag 0 stands for no tag, and is also the id of the "all promotions" entry.
    query.tagId = m_tagModel ? m_tagModel->tag_id : 0;
    query.fpModel = m_fpModel;
    query.customData = m_customData;
    query.sortType = m_sortType;
    query.sex = m_sex;
    query.isYugao = m_isYugao;
    query.shop = m_shop;
    m_pager->restart();
    // The rows on screen belong to the old goods. Without the reload the list could ask for a row
    // that goodsArray no longer has, and cellClassAt does not check its index.
    m_collectionView->reloadData();
}

std::string SiftFeedListViewController::title() const {
    // A tag wins over the footprint here even when its name is empty.
    if (m_tagModel) {
        return m_tagModel->tagName;
    }
    return m_fpModel ? m_fpModel->fpName : std::string();
}

std::string SiftFeedListViewController::headerText() const {
    // Unlike the title, an empty description lets the footprint's text through. With neither, the
    // result is empty and heightForHeader gives the header no height.
    if (m_tagModel && !m_tagModel->tagDesc.empty()) {
        return m_tagModel->tagDesc;
    }
    return m_fpModel ? m_fpModel->fpDesc : std::string();
}

// The tag list of the footprint: the promotions of the filter panel.

void SiftFeedListViewController::getTagListByType() {
    std::weak_ptr<SiftFeedListViewController> weak = weakSelf<SiftFeedListViewController>();
    // The reply may come after the screen has gone, so the handler holds it weakly and then does
    // nothing.
    m_tagListRequest.start(FeedTagListRequest::request(*m_fpModel, {}), [weak](const MMReplyEnvelope& reply) {
        if (auto screen = weak.lock()) {
            screen->handleTagList(reply);
        }
    });
}

void SiftFeedListViewController::handleTagList(const MMReplyEnvelope& reply) {
    // Only these two outcomes count as a bad network. The tip is shown just when showNotNetLabel
    // returns false, so the user does not get two messages.
    if (reply.outcome == MMReplyOutcome::TransportFailure || reply.outcome == MMReplyOutcome::HttpStatus) {
        if (!MMNetworkNotifcator::sharedNotifcator()->showNotNetLabel()) {
            Utils::shareUtils()->showTipBarViewWithTip(GoodsFeedPager::WeakNetworkTip, TipOriginY);
        }
        return;
    }
    // A reply without a readable tag list leaves m_tagsArray as it was.
    if (auto tags = FeedTagListRequest::tagsFromReply(reply.reply())) {
        m_tagsArray = std::move(*tags);
    }
}

// Life of the screen

// Paging

void SiftFeedListViewController::requestGoods() {
    m_pager->requestGoods();
}

void SiftFeedListViewController::stopRequest() {
    stopFeedRequest();
}

void SiftFeedListViewController::reGetLisetWithSortype(int64_t sortType) {
    // Only the order changes; sex, mall and the other filters go into the new query unchanged.
    m_sortType = sortType;
    restart();
}

std::optional<kit::ui::Rect> SiftFeedListViewController::loadingFrame() {
    return m_collectionView->frame();
}

void SiftFeedListViewController::goodsFeedDidLoadPage(const GoodsFeedPage& page) {
    if (!m_indicatior) {
        return; // the first page is still being asked for while the view is built
    }
    // The page is shown before the list is tested for being empty, so that the test below sees its
    // goods.
    showLoadedPage(page);
    // Checked before the empty case returns, so paging stops at the end even when nothing was
    // found.
    if (page.outcome == GoodsFeedPage::Outcome::End) {
        stopRequest();
    }
    // Judged by the whole list and not by this page: an empty later page leaves the goods already
    // shown in place.
    if (goodsArray().empty()) {
        showNoGoods();
        return;
    }
    m_indicatior->hidden();
    removeNoGoodsView();
}

// The empty result

void SiftFeedListViewController::showNoGoods() {
    // Built on the first empty result and reused while it stays up. removeNoGoodsView drops it as
    // soon as goods arrive, and the next empty result builds it again.
    if (!m_noGoodsView) {
        buildNoGoodsView();
    }
    m_noGoodsView->setHidden(false);
}

void SiftFeedListViewController::buildNoGoodsView() {
    Rect bounds = view()->bounds();
    m_noGoodsView = std::make_shared<View>(Rect{0, 64, bounds.width(), bounds.height() - 64});
    // In the notice's own coordinates. With bounds 568 high the notice is 504 high and its middle
    // is at 252, so the picture is centred at 192 and the text at 262.
    Point middle{m_noGoodsView->bounds().width() / 2, m_noGoodsView->bounds().height() / 2};
    auto picture = std::make_shared<ImageView>(bundlePicture("custom_not.png"));
    picture->setCenter({middle.x, middle.y - 60});
    m_noGoodsView->addSubview(picture);
    auto label = std::make_shared<Label>(Rect{0, 0, 300, 40});
    label->setCenter({middle.x, middle.y + 10});
    label->setTextAlignment(TextAlignment::Center);
    label->setFont(Font::system(15));
    label->setTextColor(Color::fromRGB(166, 166, 166));
    label->setText(NoGoodsText);
    m_noGoodsView->addSubview(label);
    if (Utils::getNightModeStatus()) {
        // Added last, so it dims the picture and the text as well.
        m_noGoodsView->addSubview(Utils::nightModeImageViewWithFrame(m_noGoodsView->bounds()));
    }
    view()->addSubview(m_noGoodsView);
}

void SiftFeedListViewController::removeNoGoodsView() {
    if (m_noGoodsView) {
        m_noGoodsView->removeFromSuperview();
        m_noGoodsView.reset();
    }
}

// The goods list

std::string SiftFeedListViewController::cellClassAt(size_t row) const {
    // row must be below the size of goodsArray. The tag may be null and is passed on as such. The
    // current time is an input too, so the class of one row can differ from call to call.
    return SearchListCells::classForRow(*goodsArray()[row], m_tagModel.get(), m_isYugao == 1,
                                        kit::AppContext::current().now());
}

std::shared_ptr<CollectionViewCell> SiftFeedListViewController::cellForItem(CollectionView& view,
                                                                            const IndexPath& indexPath) {
    // The cell gets its class from cellClassAt, just as sizeForItem does; a separate choice here
    // could draw a row in a height meant for another class.
    return goodsCellAt(view, indexPath, cellClassAt(size_t(indexPath.item())), m_cellStyle);
}

Size SiftFeedListViewController::sizeForItem(CollectionView& view, const IndexPath& indexPath) {
    // Measured by the class that draws the row, a coming sale of the notice tag too.
    return rowSize(view, indexPath, m_cellStyle, [this](const GoodsModel& goods, size_t row) {
        return SearchListCells::heightForRow(cellClassAt(row), goods, m_cellStyle);
    });
}

double SiftFeedListViewController::heightForHeader(CollectionView&, int) {
    // A height of 0 leaves no gap above the goods when there is no text to show.
    return headerText().empty() ? 0 : ListHeaderHeight;
}

std::shared_ptr<CollectionReusableView> SiftFeedListViewController::viewForSupplementary(CollectionView& view,
                                                                                         const std::string& kind,
                                                                                         const IndexPath& indexPath) {
    if (kind != CollectionElementKind::SectionHeader) {
        return nullptr;
    }
    auto header = view.dequeueReusableSupplementaryView(kind, HeaderIdentifier, indexPath);
    // Headers are reused and still carry the label and line of their last use, which would pile
    // up. The loop walks a copy, because removing a subview changes the header's own list.
    for (const auto& subview : std::vector(header->subviews())) {
        subview->removeFromSuperview();
    }
    bool night = Utils::getNightModeStatus();
    double width = header->bounds().width();
    header->setBackgroundColor(night ? Color::fromRGB(92, 92, 92) : Color::white());
    auto label = std::make_shared<Label>(Rect{12, 0, width - 24, ListHeaderHeight});
    label->setFont(Font::system(11));
    label->setTextAlignment(TextAlignment::Left);
    label->setNumberOfLines(2);
    label->setTextColor(night ? Color::black() : Color::fromRGB(149, 149, 149));
    label->setText(headerText());
    header->addSubview(label);
    auto line = std::make_shared<View>(Rect{0, 27.5, Screen::current().applicationFrame().width(), 0.5});
    line->setBackgroundColor(night ? Color::clear() : Color::fromRGB(224, 224, 224));
    header->addSubview(line);
    return header;
}

void SiftFeedListViewController::didSelectItem(CollectionView& view, const IndexPath& indexPath) {
    // A tap that yields no goods is ignored.
    if (auto goods = tappedGoods(view, indexPath)) {
        NavUniPush::sharedUniPush()->goodsListSelectGoods(goods, sharedSelf<SiftFeedListViewController>(), "", "");
    }
}

void SiftFeedListViewController::goodsChanged(const std::shared_ptr<GoodsModel>& goods) {
    replaceChangedGoods(goods);
}

void SiftFeedListViewController::reGetDataWithCollectChange(const kit::Notification& notification) {
    if (notification.object().has_value()) {
        return;
    }
    showWatchChange(MMJsonPaserManager::sharedPaser()->getRightGoods());
}

void SiftFeedListViewController::scrollViewWillBeginDragging(ScrollView& scrollView) {
    Utils::shareUtils()->hideTipeAnimated(true);
    beginDrag(scrollView);
    kit::AppContext::current().notifications().post(GoodsCell::RemoveCollectNotification);
}

void SiftFeedListViewController::scrollViewDidScroll(ScrollView& scrollView) {
    loadNearEnd(scrollView);
}

void SiftFeedListViewController::refreshCountDownAction() {
    GoodsFeedListing::refreshCountDown(*m_collectionView);
}

// The list style

void SiftFeedListViewController::rightButtonAction() {
    // Counts on from the user's stored style and not from m_cellStyle, which may be Small only
    // because of the reminder channel or the advance notices.
    animateListStyle(ListStyleSet::nextStyleFromStyle(ListStyleSet::currentStyle()));
}

void SiftFeedListViewController::showListStyleButton(int64_t style) {
    m_rightBtn->setImage(ListStyleSet::styleBtnImageWithCellStyle(style), ControlState::Normal);
    m_rightBtn->setTitle(ListStyleSet::styleBtnTitleWithCellStyle(style), ControlState::Normal);
    m_rightBtn->setTitleColor(Color::white(), ControlState::Normal);
}

void SiftFeedListViewController::toRefreshShowStyleAnimation(bool) {
    stopRequest();
    int64_t style = ListStyleSet::currentStyle();
    // m_curCellModel remembers the style last applied here, so an unchanged style needs no new
    // layout. The running request has been stopped by then either way.
    if (style == m_curCellModel) {
        return;
    }
    m_curCellModel = style;
    // The cells and the rows' sizes follow the style the list is laid out in.
    m_cellStyle = style;
    ListStyleSet::relayoutList(*m_collectionView, style);
}
