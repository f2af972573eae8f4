/*
 * Supplies what home lists have in common: the channel with its page-view id, the countdown tick,
 * the pull picture and the closing of cell overlays. The reload and scroll methods are empty here
 * for derived lists to fill. The collection view is not created here, so a derived list has to set
 * it before closeOpenOverlay or restyle is called.
 */
#include "FirstListView.h"

#include "goods/GoodsCell.h"
#include "goods/ListStyleSet.h"
#include "net/state/StatUtils.h"
#include "store/TagModel.h"
#include "widgets/BundlePicture.h"
#include "widgets/MMTimer.h"

#include "kit/ui/ImageView.h"
#include "kit/ui/Screen.h"

FirstListView::FirstListView(const kit::ui::Rect& frame) : View(frame) {
    setBackgroundColor(kit::ui::Color::clear());
    setClipsToBounds(true);
}

std::shared_ptr<FirstListView> FirstListView::initWithFrame(const kit::ui::Rect& frame, std::shared_ptr<TagModel> tag) {
    auto list = std::make_shared<FirstListView>(frame);
    list->setTagModel(std::move(tag));
    return list;
}

std::string FirstListView::pvIDForTag(int64_t tagId) {
    return StatUtils::pvIDForChannel(tagId);
}

void FirstListView::setTagModel(std::shared_ptr<TagModel> tag) {
    m_tagModel = std::move(tag);
    // Kept in step with the tag here; a null tag takes the id of channel 0.
    m_curPvID = pvIDForTag(m_tagModel ? m_tagModel->tag_id : 0);
}

void FirstListView::tableViewReloadDataForce(bool) {}

void FirstListView::resortList() {}

void FirstListView::scrollToTop() {}

void FirstListView::toRefreshShowStyleAnimation(bool) {}

// The action holds the list weakly, so the shared timer's callback does not keep it alive.
void FirstListView::setTimer() {
    std::weak_ptr<FirstListView> weak = weakSelf<FirstListView>();
    MMTimer::sharedTimer()->setTargetAction(weak, [weak] {
        if (auto list = weak.lock()) {
            list->refreshCountDownAction();
        }
    });
}

void FirstListView::refreshCountDownAction() {
    if (!m_collectionView) {
        return;
    }
    // Cells off screen get no tick.
    for (const auto& cell : m_collectionView->visibleCells()) {
        if (auto goodsCell = std::dynamic_pointer_cast<GoodsCell>(cell)) {
            goodsCell->setCountDown();
        }
    }
}

std::shared_ptr<kit::ui::ImageView> FirstListView::pullPicture() {
    double screenWidth = kit::ui::Screen::current().applicationFrame().width();
    kit::ui::ImagePtr picture =
        bundlePicture(screenWidth == 375 ? "recommend_bg_image_6.png" : "recommend_bg_image.png");
    kit::ui::Size size = picture ? picture->size() : kit::ui::Size{};
    // Centred, and placed wholly above the top edge by the negative y: a picture 400 wide on a 375
    // screen starts at x -12.5. A missing picture gives an empty view of size zero.
    auto view = std::make_shared<kit::ui::ImageView>(
        kit::ui::Rect{(screenWidth - size.width) / 2, -size.height, size.width, size.height});
    view->setImage(picture);
    return view;
}

bool FirstListView::closeOpenOverlay() {
    for (const auto& cell : m_collectionView->visibleCells()) {
        auto goodsCell = std::dynamic_pointer_cast<GoodsCell>(cell);
        if (goodsCell && goodsCell->isCollectViewOpen()) {
            goodsCell->removeCollectView();
            // Stops at the first open overlay; true tells the caller that the tap has been used.
            return true;
        }
    }
    return false;
}

void FirstListView::restyle(int64_t style) {
    ListStyleSet::relayoutList(*m_collectionView, style);
}
