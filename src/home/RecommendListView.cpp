/*
 * Runs a list of recommended goods under a tall article header, with an end line and a button that
 * shows the position or leads back to the top. autoRequestGoods raises the page and
 * getRecGoodsList sends it; the answer comes through requestDidFinishLoading to dealGoodsData,
 * which either keeps a footer for the next page or ends the paging. recommendCount caps the list,
 * and m_isAutoGet holds back a second automatic load until the answer or stopRequest clears it.
 * Scrolling passes through the article header and the button before it reaches the base class.
 */
#include "RecommendListView.h"

#include "ArticleView.h"

#include "goods/GoodsCell.h"
#include "net/AppConfig.h"
#include "net/MMHTTPRequest.h"
#include "store/GoodsModel.h"
#include "store/MMJsonPaserManager.h"
#include "widgets/BundlePicture.h"
#include "widgets/DreloFooterView.h"
#include "widgets/MMIndicatorView.h"
#include "widgets/UILabel_Utils.h"
#include "widgets/Utils.h"

#include "kit/base/AppContext.h"
#include "kit/base/Settings.h"
#include "kit/ui/Screen.h"

using namespace kit::ui;

namespace {

constexpr const char* EndLineFormat = "今天为你推荐的%lld个推荐商品全部看完了\n看看其他优惠频道吧~";

std::string endLineText(int64_t count) {
    // In UTF-8 the fixed words take 80 bytes and the longest count 20, so 160 leaves room to
    // spare. A longer format would be cut by snprintf, possibly in the middle of a character.
    char text[160];
    std::snprintf(text, sizeof text, EndLineFormat, static_cast<long long>(count));
    return text;
}

} // namespace

std::shared_ptr<RecommendListView> RecommendListView::initWithFrame(const Rect& frame, std::shared_ptr<TagModel> tag) {
    auto list = std::make_shared<RecommendListView>(frame);
    list->setTagModel(std::move(tag));
    list->buildList(true);
    list->m_collectionView->registerSupplementaryClass<CollectionReusableView>(CollectionElementKind::SectionFooter,
                                                                               FooterIdentifier);
    std::weak_ptr<RecommendListView> weak = list;
    list->m_reloadObserver = kit::AppContext::current().notifications().addObserver(
        "reloadCollectionView", [weak](const kit::Notification&) {
            // The list owns the observer token while the callback holds the list only weakly, so
            // the subscription does not keep a discarded list alive.
            if (auto self = weak.lock()) {
                self->m_collectionView->reloadData();
            }
        });
    list->buildTopButton();
    // The top button was added last and would lie over the loading indicator, so the indicator is
    // raised again.
    list->bringSubviewToFront(list->m_indicatior);
    return list;
}

RecommendListView::RecommendListView(const Rect& frame) : FirstGoodsListView(frame) {}

int64_t RecommendListView::recommendCount() {
    int64_t count = kit::AppContext::current().settings().integerForKey(CountSetting);
    // Zero and negative settings fall back to the default, so callers can divide the list or cut
    // it by a count of at least 1.
    return count < 1 ? DefaultCount : count;
}

// Made on first use and then kept, because the height is needed before a header view exists to
// hold it.
ArticleView& RecommendListView::header() {
    if (!m_articleView) {
        Rect frame = Screen::current().applicationFrame();
        m_articleView = ArticleView::initWithFrame({0, -0.5, frame.width(), frame.height() * 2.5});
        m_articleView->setTagModel(m_tagModel);
    }
    return *m_articleView;
}

double RecommendListView::heightForHeader(CollectionView&, int) {
    // The header measures what it shows (its blocks, the user's switches for them, the stored
    // footprints under the hot searches) by the same rule it lays itself out with.
    m_topHeight = header().heightForHeader();
    return m_topHeight;
}

// The end line takes up room only once the paging stands one page past the last, or more goods are
// held than the pages contain. With 280 stored and, for example, 40 a page, that is page 8 or more
// than 280 goods. Without a positive setting 7 pages are assumed.
double RecommendListView::footerHeight() const {
    int64_t stored = kit::AppContext::current().settings().integerForKey(CountSetting);
    int64_t pages = stored > 0 ? stored / PageLimit : 7;
    bool ended = m_paging.page() == pages + 1 || int64_t(m_goodsArray.size()) > pages * PageLimit;
    return ended ? FooterHeight : 0;
}

double RecommendListView::heightForFooter(CollectionView&, int) {
    return footerHeight();
}

std::shared_ptr<CollectionReusableView>
RecommendListView::viewForSupplementary(CollectionView& view, const std::string& kind, const IndexPath& indexPath) {
    if (kind == CollectionElementKind::SectionHeader) {
        return headerView(view, indexPath);
    }
    if (kind == CollectionElementKind::SectionFooter) {
        return endLineView(view, indexPath);
    }
    return nullptr;
}

std::shared_ptr<CollectionReusableView> RecommendListView::headerView(CollectionView& view,
                                                                      const IndexPath& indexPath) {
    m_tagDescView =
        view.dequeueReusableSupplementaryView(CollectionElementKind::SectionHeader, HeaderIdentifier, indexPath);
    // There is one article view for whichever header view is dequeued, so it moves over only when
    // its parent is a different one.
    if (header().superview().get() != m_tagDescView.get()) {
        m_tagDescView->addSubview(m_articleView);
    }
    // The article view is created 2.5 screens high whatever the measured height, and clipping
    // keeps the surplus from covering the goods.
    m_tagDescView->setClipsToBounds(true);
    return m_tagDescView;
}

std::shared_ptr<CollectionReusableView> RecommendListView::endLineView(CollectionView& view,
                                                                       const IndexPath& indexPath) {
    m_footView =
        view.dequeueReusableSupplementaryView(CollectionElementKind::SectionFooter, FooterIdentifier, indexPath);
    m_footView->setBackgroundColor(Color::clear());
    // The footer view is reused, so earlier labels are removed or they would pile up. The loop
    // walks a copy because each removal changes the view's own list of subviews.
    for (const auto& subview : std::vector(m_footView->subviews())) {
        subview->removeFromSuperview();
    }
    auto label = std::make_shared<Label>(m_footView->bounds());
    label->setBackgroundColor(Color::clear());
    label->setTextColor(Color::fromRGB(178, 178, 178));
    label->setFont(Font::system(11));
    label->setTextAlignment(TextAlignment::Center);
    label->setNumberOfLines(0);
    label->setText(endLineText(recommendCount()));
    m_footView->addSubview(label);
    return m_footView;
}

std::shared_ptr<CollectionViewCell> RecommendListView::cellForItem(CollectionView& view, const IndexPath& indexPath) {
    auto cell = FirstGoodsListView::cellForItem(view, indexPath);
    // The cell asked for last counts as the user's position. It is kept even while the number
    // label is missing, since addCountLabel starts from it when it makes the label again.
    m_curIndexPath = indexPath;
    if (m_numLabel) {
        m_numLabel->setText(std::to_string(indexPath.item() + 1));
    }
    if (auto goodsCell = std::dynamic_pointer_cast<GoodsCell>(cell)) {
        goodsCell->setRowIndex(indexPath.item());
    }
    return cell;
}

void RecommendListView::buildTopButton() {
    ImagePtr picture = bundlePicture(PositionPicture);
    // Without the picture the button still gets a size that can be tapped, and the labels get a
    // frame to divide.
    m_pictureSize = picture ? picture->size() : Size{44, 44};
    m_topBtn = Button::make(ButtonType::Custom, {bounds().width() - (m_pictureSize.width + 10),
                                                 bounds().height() - (m_pictureSize.height + 20), m_pictureSize.width,
                                                 m_pictureSize.height});
    m_topBtn->setImage(picture, ControlState::Normal);
    // Stays hidden until updateTopButton finds the goods close to the visible part.
    m_topBtn->setHidden(true);
    std::weak_ptr<RecommendListView> weak = weakSelf<RecommendListView>();
    m_topBtn->addTarget(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto self = weak.lock()) {
            self->scrollToTop();
        }
    });
    addSubview(m_topBtn);
    addCountLabel();
}

// Makes only the labels that are missing, so it serves both the first build and the return from
// the top picture. The position, counted from 1, fills the upper half and the total the lower. The
// total is written only when its label is made, so a changed setting appears there no earlier.
void RecommendListView::addCountLabel() {
    double w = m_pictureSize.width;
    double h = m_pictureSize.height;
    if (!m_numLabel) {
        m_numLabel = UILabel_Utils::defLabelWithFrame({0, 2, w, h / 2}, Font::system(12));
        m_numLabel->setTextColor(Color::white());
        m_numLabel->setTextAlignment(TextAlignment::Center);
        m_topBtn->addSubview(m_numLabel);
    }
    m_numLabel->setText(std::to_string((m_curIndexPath ? m_curIndexPath->item() : 0) + 1));
    if (!m_countLabel) {
        m_countLabel = UILabel_Utils::defLabelWithFrame({0, h / 2, w, h / 2 - 2}, Font::system(12));
        m_countLabel->setTextColor(Color::white());
        m_countLabel->setTextAlignment(TextAlignment::Center);
        m_countLabel->setText(std::to_string(recommendCount()));
        m_topBtn->addSubview(m_countLabel);
    }
}

void RecommendListView::setTopButtonPicture(const char* name) {
    m_topBtn->setImage(bundlePicture(name), ControlState::Normal);
}

// Sends the current page, or closes the list when the paging is over or enough goods are held.
// With a count of 300, 299 goods still ask for another page and 300 end the list.
void RecommendListView::getRecGoodsList() {
    int64_t count = recommendCount();
    if (!m_paging.isOver() && int64_t(m_goodsArray.size()) < count) {
        if (m_paging.isRequesting()) {
            return;
        }
        if (!m_loadingViewGone) {
            showIndicatorWhenEmpty();
        }
        std::string form = MMHTTPRequest::pathForm({{"page", std::to_string(m_paging.page())}});
        m_paging.send(MMHTTPRequest::getWithBaseURLString(AppConfig::shared()->apiRoot() + RecommendPath, form,
                                                          sharedSelf<RecommendListView>()));
        return;
    }
    // Ended, or the count is reached: the page just raised is never asked for.
    m_paging.end();
    if (m_footer) {
        m_footer->endRefreshing();
    }
    freeFooterView(true);
}

void RecommendListView::autoRequestGoods() {
    if (m_paging.isRequesting() || m_isAutoGet) {
        return;
    }
    // Set before the page is raised: scrolling can lead here repeatedly, and a second pass before
    // the answer would raise the page twice and skip one.
    m_isAutoGet = true;
    m_paging.nextPage();
    getRecGoodsList();
}

void RecommendListView::stopRequest() {
    FirstGoodsListView::stopRequest();
    m_isAutoGet = false;
}

void RecommendListView::requestDidFailWithError(MMHTTPRequest& request, const kit::HttpError& error) {
    FirstGoodsListView::requestDidFailWithError(request, error);
}

// True takes the footer apart, false makes one if there is none. Either call can be repeated: a
// missing footer is not freed again and an existing one is kept.
void RecommendListView::freeFooterView(bool remove) {
    if (remove) {
        if (m_footer) {
            // The footer is cut off from the scroll view and the delegate before the list lets go
            // of it, so one still held elsewhere has no way back to the list.
            m_footer->setScrollView(nullptr);
            m_footer->free();
            m_footer->removeFromSuperview();
            m_footer->setDelegate({});
            m_footer.reset();
        }
        return;
    }
    if (!m_footer) {
        m_footer = DreloFooterView::initWithScrollView(m_collectionView);
        m_footer->setDelegate(std::weak_ptr<DreloBaseViewDelegate>(sharedSelf<RecommendListView>()));
    }
}

void RecommendListView::requestDidFinishLoading(MMHTTPRequest& request) {
    if (!takePage(request)) {
        return;
    }
    dealGoodsData(request.responseData());
    if (!m_goodsArray.empty()) {
        m_indicatior->hidden();
        auto count = size_t(recommendCount());
        // The last page can overshoot: 310 goods with a count of 300 are cut to the first 300. The
        // reload has to follow the cut, or the view would still reckon with ten rows that no
        // longer exist.
        if (m_goodsArray.size() > count) {
            m_paging.end(false);
            freeFooterView(true);
            m_goodsArray.resize(count);
            m_collectionView->reloadData();
        }
    }
    m_isAutoGet = false;
    stopRequest();
}

void RecommendListView::dealGoodsData(const std::string& body) {
    auto page = MMJsonPaserManager::sharedPaser()->jsonPaserGoodsWithDataTagModel(body, m_tagModel);
    MMJsonPaserManager::GoodsList goods = page ? std::move(*page) : MMJsonPaserManager::GoodsList{};
    if (goods.empty()) {
        // While this flag stands, getRecGoodsList does not call for the indicator that is taken
        // off the view here.
        m_loadingViewGone = true;
        m_indicatior->removeFromSuperview();
    }
    // Tested before appendNewGoods fills the list, so the notification goes out for a page that
    // meets an empty list and not for those that follow.
    if (m_goodsArray.empty()) {
        kit::AppContext::current().notifications().post("removeIndicatorView");
    }
    // A page of goods all listed already ends the list as a short page does.
    bool broughtNew = appendNewGoods(goods);
    // A page below the limit is taken as the last one: with a limit of 20, for example, 19 goods
    // end the list, while 20 keep it going if at least one is new.
    if (!broughtNew || int64_t(goods.size()) < PageLimit) {
        stopRequest();
        m_paging.end();
        m_collectionView->reloadData();
        freeFooterView(true);
    } else {
        m_collectionView->reloadData();
        freeFooterView(false);
        keepOffsetAfterPage();
    }
    m_indicatior->hidden();
}

void RecommendListView::scrollViewDidScroll(ScrollView& scrollView) {
    // The article view does not exist until the header has been measured or shown for the first
    // time.
    if (m_articleView) {
        m_articleView->setOrigin_Y(scrollView.contentOffset().y);
    }
    updateTopButton(scrollView.contentOffset().y);
    FirstGoodsListView::scrollViewDidScroll(scrollView);
}

void RecommendListView::updateTopButton(double y) {
    // With a header 1500 high and a view 600 high this gives 890: the button appears when the
    // lower edge of the view is 10 points short of the goods.
    double threshold = m_topHeight - m_collectionView->bounds().height() - 10;
    if (y < threshold) {
        m_topBtn->setHidden(true);
        return;
    }
    m_topBtn->setHidden(false);
    // An offset at or above the top, as in a bounce, is not read as a change of direction.
    if (y <= 0) {
        return;
    }
    // Turning round takes two steps longer than DirectionStep: the first flips m_status, the
    // second changes the button. With a step of 20, the mark at 1000 and m_status false, moving
    // back to 970 sets m_status, and reaching 940 brings the top picture. Shorter moves leave the
    // mark in place, so slow scrolling adds up.
    if (y - m_lastPosition > DirectionStep) {
        m_lastPosition = y;
        if (m_status) {
            m_status = false;
        } else if (m_curIndexPath && m_curIndexPath->item() > 0) {
            setTopButtonPicture(PositionPicture);
            addCountLabel();
        }
    } else if (m_lastPosition - y > DirectionStep) {
        m_lastPosition = y;
        // During an automatic load the button keeps the face it has.
        if (m_status && !m_isAutoGet) {
            setTopButtonPicture(TopPicture);
            for (auto* label : {&m_numLabel, &m_countLabel}) {
                if (*label) {
                    (*label)->removeFromSuperview();
                    // A null pointer tells cellForItem to skip the number and addCountLabel to
                    // make the label again.
                    label->reset();
                }
            }
        } else if (!m_status) {
            m_status = true;
        }
    }
}

void RecommendListView::scrollViewWillBeginDragging(ScrollView& scrollView) {
    FirstGoodsListView::scrollViewWillBeginDragging(scrollView);
    report(false, nullptr, false);
    if (!m_paging.isRequesting() && !m_goodsArray.empty()) {
        postRemoveCollect();
    }
}

// Brings the goods up until only the lowest BottomHeadHeight of the header is left above them.
// With a header of 1500 and, for example, 40 to keep, the target is 1460; a list whose
// m_proOffsetY is there or further down does not move.
void RecommendListView::scrollToGoods() {
    double goodsTop = m_topHeight - BottomHeadHeight;
    if (m_proOffsetY >= goodsTop) {
        return;
    }
    // The animation block holds the view weakly, so it does nothing if the list has gone by the
    // time it runs.
    std::weak_ptr<CollectionView> weak = m_collectionView;
    View::animate(0.1, [weak, goodsTop] {
        if (auto view = weak.lock()) {
            view->setContentOffset({0, goodsTop});
        }
    });
}
