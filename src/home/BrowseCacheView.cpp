/*
 * Shows the browse history as a list of goods cells, or an invitation when the history is empty.
 * m_goodsArray is a copy of the shared history: removing or replacing a goods item changes the
 * history first and then copies it again, so the two stay in step. Notifications about collecting,
 * dislikes, night mode and a changed history lead to a reload, and taps lead to the goods or
 * reminder screens. Lists have to come from initWithFrame, because the constructor alone sets up
 * neither the collection view nor the observers.
 */
#include "BrowseCacheView.h"

#include "goods/ChannelListCells.h"

#include "goods/CollectGoodsView.h"
#include "goods/GoodsCell.h"
#include "goods/GoodsLinkViewController.h"
#include "goods/GoodsListChanges.h"
#include "goods/GoodsRowClass.h"
#include "goods/ListStyleSet.h"
#include "goods/NavUniPush.h"
#include "store/GoodsModel.h"
#include "store/MMJsonPaserManager.h"
#include "store/TagModel.h"
#include "store/UserBrowseCache.h"
#include "watch/reminders/RemindDetailViewController.h"
#include "widgets/BundlePicture.h"
#include "widgets/Utils.h"

#include "kit/base/AppContext.h"
#include "kit/ui/AttributedString.h"
#include "kit/ui/Control.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"

#include <algorithm>
#include <cmath>

using namespace kit::ui;

namespace {

constexpr const char* TemplateClasses[] = {"GoodsCell03", "GoodsCell04", "GoodsCell05", "GoodsCell06",
                                           "GoodsCell07", "GoodsCell08", "GoodsCell09", "GoodsCell10"};

// Returns the shared list itself, so edits through it change the history for its other users.
// Assigning it to m_goodsArray copies the list, but both lists then point to the same goods
// objects.
UserBrowseCache::GoodsList& history() {
    return UserBrowseCache::shareUserBrowseCache()->cacheArray();
}

} // namespace

// build() needs sharedSelf and weakSelf, so it runs here, once a shared_ptr owns the list, and not
// in the constructor.
std::shared_ptr<BrowseCacheView> BrowseCacheView::initWithFrame(const Rect& frame, std::shared_ptr<TagModel> tag) {
    auto list = std::make_shared<BrowseCacheView>(frame);
    list->setTagModel(std::move(tag));
    list->build();
    return list;
}

BrowseCacheView::BrowseCacheView(const Rect& frame) : FirstListView(frame) {}

// The order matters: the observers and the collection view have to exist before the notification
// at the end, since this list reloads through it too and so gets its first goods or its
// invitation.
void BrowseCacheView::build() {
    m_curCellModel = ListStyleSet::currentStyle();
    observeNotifications();
    m_goodsArray = history();
    auto self = sharedSelf<BrowseCacheView>();
    m_collectionView = ListStyleSet::collectionViewWithCellStyle(m_curCellModel, self, bounds());
    // cellForItem dequeues by class name, so the names have to be registered first. A new template
    // needs its name in TemplateClasses as well.
    for (const char* name : TemplateClasses) {
        ChannelListCells::registerClass(*m_collectionView, name);
    }
    addSubview(m_collectionView);
    m_collectionView->registerSupplementaryClass<CollectionReusableView>(CollectionElementKind::SectionHeader,
                                                                         HeaderIdentifier);
    kit::AppContext::current().notifications().post(RefreshBrowseNotification);
}

void BrowseCacheView::observeNotifications() {
    auto& center = kit::AppContext::current().notifications();
    std::weak_ptr<BrowseCacheView> weak = weakSelf<BrowseCacheView>();
    // Turns a member function into a callback that locks the weak pointer first, so a notification
    // that arrives after the list is gone does nothing and the notification center doesn't keep
    // the list alive.
    auto handler = [weak](void (BrowseCacheView::*member)(const kit::Notification&)) {
        return [weak, member](const kit::Notification& notification) {
            if (auto self = weak.lock()) {
                ((*self).*member)(notification);
            }
        };
    };
    m_observers[0] =
        center.addObserver(GoodsCell::CollectChangeNotification, handler(&BrowseCacheView::reGetDataWithCollectChange));
    m_observers[1] = center.addObserver(CollectGoodsView::RemoveDislikeGoodsNotification,
                                        handler(&BrowseCacheView::removeDislikeGoods));
    m_observers[2] = center.addObserver(RefreshBrowseNotification, [weak](const kit::Notification&) {
        if (auto self = weak.lock()) {
            self->reloadList();
        }
    });
    m_observers[3] = center.addObserver(GoodsCell::NightModeNotification, handler(&BrowseCacheView::changeNightMode));
}

// Ignores its argument and always copies the history afresh.
void BrowseCacheView::tableViewReloadDataForce(bool) {
    m_goodsArray = history();
    if (!m_goodsArray.empty()) {
        // The view, its label and the night picture are dropped together, because
        // showNotBrowseView creates them as a set and tests only the view.
        if (m_noBrowseView) {
            m_noBrowseView->removeFromSuperview();
            m_noBrowseView.reset();
            m_noBrowseLabel.reset();
            m_backImage.reset();
        }
        applyBackground(Utils::getNightModeStatus());
    } else {
        showNotBrowseView();
    }
    m_collectionView->reloadData();
}

void BrowseCacheView::reloadList() {
    tableViewReloadDataForce(true);
}

void BrowseCacheView::applyBackground(bool night) {
    m_collectionView->setBackgroundColor(night ? Color::grey(32) : Color::grey(242));
}

// An offset up to 0.1 counts as the top already. The test for goods is needed because item 0 has
// to exist to be scrolled to.
void BrowseCacheView::scrollToTop() {
    if (m_collectionView->contentOffset().y > 0.1 && !m_goodsArray.empty()) {
        m_collectionView->scrollToItem({0, 0}, true);
    }
}

void BrowseCacheView::toRefreshShowStyleAnimation(bool) {
    int64_t style = ListStyleSet::currentStyle();
    if (style == m_curCellModel) {
        return;
    }
    // Set before restyle, because the item sizes and the cells are worked out from m_curCellModel.
    m_curCellModel = style;
    restyle(style);
}

// Builds the invitation on the first call and keeps it. Later calls just fit it to the list's
// frame and bring it forward.
void BrowseCacheView::showNotBrowseView() {
    if (!m_noBrowseView) {
        m_noBrowseView = std::make_shared<View>(bounds());
        insertSubviewBelow(m_noBrowseView, m_collectionView);
        ImagePtr picture = bundlePicture("firstView_noBrowse_background.png");
        // A picture that can't be loaded counts as 0 by 0, which leaves the label 80 wide.
        Size size = picture ? picture->size() : Size{};
        Rect area = m_noBrowseView->bounds();
        // Centred across, and 50 above the middle. A 100 by 80 picture in a 320 by 480 area gets x
        // = 160 - 50 = 110 and y = 240 - 50 - 40 = 150.
        auto pictureView = std::make_shared<ImageView>(
            Rect{area.midX() - size.width / 2, area.midY() - 50 - size.height / 2, size.width, size.height});
        pictureView->setImage(picture);
        m_noBrowseView->addSubview(pictureView);

        // The text is 40 wider than the picture on each side and starts 10 below it. For that 100
        // by 80 picture at (110, 150) the frame is x 70, y 240, width 180, height 60.
        Rect labelFrame{pictureView->frame().x() - 40, pictureView->frame().maxY() + 10, size.width + 80, 60};
        // Under the text, so that a tap on the text reaches it.
        auto invitation = std::make_shared<Control>(labelFrame);
        std::weak_ptr<BrowseCacheView> weak = weakSelf<BrowseCacheView>();
        invitation->addTarget(ControlEvent::TouchUpInside, [weak](Control&) {
            if (auto self = weak.lock()) {
                self->gotoChaodi();
            }
        });
        m_noBrowseView->addSubview(invitation);

        m_noBrowseLabel = std::make_shared<Label>(labelFrame);
        m_noBrowseLabel->setBackgroundColor(Color::clear());
        m_noBrowseLabel->setTextAlignment(TextAlignment::Center);
        m_noBrowseLabel->setNumberOfLines(0);
        // The label covers the control with the same frame, so it must not take the touch itself.
        m_noBrowseLabel->setUserInteractionEnabled(false);
        TextAttributes title;
        title.color = Color::grey(149);
        TextAttributes action;
        action.color = Color::black();
        AttributedString text;
        text.append(EmptyTitle, title);
        text.append("\n", title);
        text.append(EmptyAction, action);
        m_noBrowseLabel->setAttributedText(text);
        m_noBrowseView->addSubview(m_noBrowseLabel);

        Rect app = Screen::current().applicationFrame();
        // Created by day too, but attached only at night, so that changeNightMode can add or
        // remove it later without building it again.
        m_backImage = Utils::nightModeImageViewWithFrame({0, 0, app.width(), app.height()});
        if (Utils::getNightModeStatus()) {
            m_noBrowseView->addSubview(m_backImage);
        }
    }
    // Done on each call, as the list's frame may have changed since the view was built. Bringing
    // it to the front puts it over the empty list, though it was inserted below.
    m_noBrowseView->setFrame(m_collectionView->frame());
    bringSubviewToFront(m_noBrowseView);
}

// Used for both the cell and its height, so the two agree on the class. The result depends on the
// current time, so the same goods can get another class later. The row has to be in range; it
// isn't checked here.
std::string BrowseCacheView::cellClassForRow(size_t row) const {
    static const TagModel noChannel;
    return GoodsRowClass::className(GoodsRowClass::List::Footprints, *m_goodsArray[row], noChannel,
                                    kit::AppContext::current().now());
}

int BrowseCacheView::numberOfItems(CollectionView&, int) {
    return static_cast<int>(m_goodsArray.size());
}

std::shared_ptr<CollectionViewCell> BrowseCacheView::cellForItem(CollectionView& view, const IndexPath& indexPath) {
    auto row = static_cast<size_t>(indexPath.item());
    const auto& goods = m_goodsArray[row];
    // The cast is unchecked and relies on the registered template classes deriving from GoodsCell.
    auto cell = std::static_pointer_cast<GoodsCell>(view.dequeueReusableCell(cellClassForRow(row), indexPath));
    // With the entrance "home", the tag "A" and item 3 this gives "home_A_3"; without a tag model
    // it gives "home__3".
    cell->setEntrance(m_entrance + "_" + (m_tagModel ? m_tagModel->tagName : std::string()) + "_" +
                      std::to_string(indexPath.item()));
    // Written before setGoods, so the cell already finds the row in the goods item.
    goods->index = indexPath.item();
    cell->setGoods(goods, m_curCellModel);
    return cell;
}

Size BrowseCacheView::sizeForItem(CollectionView& view, const IndexPath& indexPath) {
    double width = ListStyleSet::itemWidthWithCellStyle(m_curCellModel, view.bounds().width());
    auto row = static_cast<size_t>(indexPath.item());
    // m_goodsArray is replaced before the collection view reloads, so a size may be asked for a
    // row that is gone. Such a row gets no height.
    if (row >= m_goodsArray.size()) {
        return {width, 0};
    }
    return {width, ChannelListCells::heightForRow(cellClassForRow(row), *m_goodsArray[row], m_curCellModel)};
}

// Next to no height, so the picture that viewForSupplementary puts into the header doesn't push
// the goods down.
double BrowseCacheView::heightForHeader(CollectionView&, int) {
    return 0.01;
}

std::shared_ptr<CollectionReusableView>
BrowseCacheView::viewForSupplementary(CollectionView& view, const std::string& kind, const IndexPath& indexPath) {
    if (kind != CollectionElementKind::SectionHeader) {
        return nullptr;
    }
    m_tagDescView = view.dequeueReusableSupplementaryView(kind, HeaderIdentifier, indexPath);
    // Headers are reused, so views from an earlier use have to go first. The loop walks a copy
    // because each removal changes the header's own list.
    for (const auto& subview : std::vector(m_tagDescView->subviews())) {
        subview->removeFromSuperview();
    }
    m_tagDescView->addSubview(pullPicture());
    return m_tagDescView;
}

void BrowseCacheView::didSelectItem(CollectionView&, const IndexPath& indexPath) {
    // A tap that closes an open overlay is used up by that and opens no goods.
    if (closeOpenOverlay()) {
        return;
    }
    m_curIndexPath = indexPath;
    auto row = static_cast<size_t>(indexPath.item());
    if (row >= m_goodsArray.size()) {
        return;
    }
    const auto& goods = m_goodsArray[row];
    if (goods->cellTemplate == RemindTemplate) {
        selectRemindGoods(goods);
        return;
    }
    NavUniPush::sharedUniPush()->goodsListSelectGoods(goods, sharedSelf<BrowseCacheView>(), "",
                                                      m_entrance + "_足迹_" + std::to_string(indexPath.item()));
}

// Opens the goods page only during the sale and only with has_wap set; otherwise the reminder
// detail opens. With publish_time 1000 and goods_endtime 2000, the time 999 gives the detail, 1000
// the page and 2000 the detail again.
void BrowseCacheView::selectRemindGoods(const std::shared_ptr<GoodsModel>& goods) {
    double now = kit::AppContext::current().now();
    if (now < double(goods->publish_time) || now >= double(goods->goods_endtime) || !goods->has_wap) {
        gotoRemindDetailVCWithGoods(goods);
        return;
    }
    auto page = NavUniPush::sharedUniPush()->getGoodsLinkVCWithtypeString(GoodsLinkViewController::ListGoods);
    page->setCurModel(goods);
    page->setDelegate(weakSelf<BrowseCacheView>());
    page->setPvID("");
    NavUniPush::push(page);
}

void BrowseCacheView::gotoRemindDetailVCWithGoods(const std::shared_ptr<GoodsModel>& goods) {
    auto detail = std::make_shared<RemindDetailViewController>();
    detail->setCurGoods(goods);
    detail->setDelegate(weakSelf<BrowseCacheView>());
    NavUniPush::push(detail);
}

void BrowseCacheView::gotoChaodi() {
    if (auto owner = delegate()) {
        owner->gotoChaojijia();
    }
}

// Without goods the list is only redrawn. Otherwise the history is changed first and then copied,
// which also brings in what was added to it since the last reload.
void BrowseCacheView::goodsChanged(const std::shared_ptr<GoodsModel>& goods) {
    if (goods) {
        // By the goods' id, not the row: the history may have changed while the screen was open.
        auto& kept = history();
        GoodsListChanges::replaceItem(kept, goods);
        m_goodsArray = kept;
    }
    m_collectionView->reloadData();
}

// The notification comes in two forms: with the cell whose goods changed, or without an object,
// where the goods come from the parser's getRightGoods. An object of another type, or a null cell,
// changes nothing.
void BrowseCacheView::reGetDataWithCollectChange(const kit::Notification& notification) {
    std::shared_ptr<GoodsModel> changed;
    if (const auto* cell = notification.objectAs<std::shared_ptr<GoodsCell>>(); cell && *cell) {
        changed = (*cell)->goodsModel();
    } else if (!notification.object().has_value()) {
        changed = MMJsonPaserManager::sharedPaser()->getRightGoods();
    }
    if (!changed || m_goodsArray.empty()) {
        return;
    }
    if (GoodsListChanges::copyWatchState(m_goodsArray, *changed)) {
        m_collectionView->reloadData();
    }
}

void BrowseCacheView::removeDislikeGoods(const kit::Notification& notification) {
    const auto* disliked = notification.objectAs<std::shared_ptr<GoodsModel>>();
    if (!disliked || !*disliked) {
        return;
    }
    // Removed from the history and not just from the copy, or the next reload would bring it back.
    // If it was the last one, reloadList shows the invitation.
    GoodsListChanges::removeItem(history(), *disliked);
    reloadList();
}

// The night picture is only detached by day and stays in m_backImage for the next change. The
// reload then sets the list's background if there are goods.
void BrowseCacheView::changeNightMode(const kit::Notification& notification) {
    if (m_noBrowseView && m_backImage) {
        if (notification.boolObject()) {
            m_noBrowseView->addSubview(m_backImage);
        } else {
            m_backImage->removeFromSuperview();
        }
    }
    reloadList();
}

void BrowseCacheView::report(bool towardsEnd, ScrollView* scrollView, bool scrolled) {
    if (auto owner = delegate()) {
        owner->hideBottomView(towardsEnd, scrollView, scrolled);
    }
}

void BrowseCacheView::scrollViewWillBeginDragging(ScrollView& scrollView) {
    Utils::shareUtils()->hideTipeAnimated(true);
    // The offset at the start of the drag is what the movement is measured against. m_state stays
    // false until the finger lifts, so no direction is reported during the drag.
    m_proOffsetY = scrollView.contentOffset().y;
    m_state = false;
}

void BrowseCacheView::scrollViewDidEndDragging(ScrollView&, bool) {
    m_state = true;
}

// Near the top, below 60, each scroll event is reported. Apart from that, the first event after a
// release reports the direction once: from 100 to 140 gives moved = 40 and report(true, ...,
// true).
void BrowseCacheView::scrollViewDidScroll(ScrollView& scrollView) {
    double offsetY = scrollView.contentOffset().y;
    if (offsetY < 60) {
        report(false, &scrollView, false);
    }
    if (m_state) {
        // Cleared even when the movement is 3 or less, so a small one such as 100 to 102 reports
        // nothing and the next chance comes with the next drag.
        m_state = false;
        double moved = offsetY - m_proOffsetY;
        if (std::abs(moved) > 3) {
            m_proOffsetY = offsetY;
            report(moved > 0, &scrollView, true);
        }
    }
}
