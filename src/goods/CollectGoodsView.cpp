#include "CollectGoodsView.h"

#include "GoodsCell.h"

#include "BundlePicture.h"

#include "store/GoodsModel.h"

#include "kit/base/AppContext.h"
#include "kit/base/NotificationCenter.h"

using namespace kit::ui;

namespace {

constexpr double IconSide = 17;

Color titleColor(bool night) {
    return night ? Color::fromRGB(157, 157, 157) : Color::fromRGB(85, 85, 85);
}

} // namespace

std::shared_ptr<CollectGoodsView> CollectGoodsView::make(const Rect& frame) {
    auto view = std::make_shared<CollectGoodsView>(frame);
    view->buildRows();
    return view;
}

void CollectGoodsView::buildRows() {
    double w = bounds().width();
    double a = bounds().height() / 3;
    m_bgImage = std::make_shared<ImageView>(Rect{0, 0, w, bounds().height()});
    m_bgImage->setImage(bundlePicture("collect_background.png"));
    m_bgImage->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    addSubview(m_bgImage);

    m_likeImage = makeIcon({15, 15}, "ding_no.png");
    m_likeBtn = makeTitle({32, 9.5, w - 32, a - 10}, "添加盯 ", WatchTag);
    m_dislikeImage = makeIcon({15, a + 10}, "collection_dislike.png");
    m_dislikeBtn = makeTitle({32, a + 4, w - 32, a - 10}, "不感兴趣", DislikeTag);
    m_relevantImage = makeIcon({15, m_dislikeImage->frame().maxY() + 15}, "relevantRec.png");
    m_relevantRec = makeTitle({32, 2 * a + 5, w - 32, a - 20}, "相关推荐", RelatedTag);

    // The rows belong to the overlay alone, so their actions never outlive it.
    auto watch = [this](Control&) {
        collect();
    };
    m_likeBtn->addTarget(ControlEvent::TouchUpInside, watch);
}

std::shared_ptr<ImageView> CollectGoodsView::makeIcon(Point origin, const std::string& picture) {
    auto icon = std::make_shared<ImageView>(Rect{origin.x, origin.y, IconSide, IconSide});
    icon->setImage(bundlePicture(picture));
    icon->setUserInteractionEnabled(true);
    icon->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    addSubview(icon);
    return icon;
}

std::shared_ptr<Button> CollectGoodsView::makeTitle(const Rect& frame, const std::string& title, int64_t tag) {
    auto button = Button::make(ButtonType::Custom, frame);
    button->setTitle(title);
    button->setTitleColor(titleColor(false));
    button->titleLabel()->setFont(Font::named("Arial", 13));
    button->setContentHorizontalAlignment(ContentHorizontalAlignment::Left);
    button->setTag(tag);
    button->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    addSubview(button);
    return button;
}

void CollectGoodsView::setGoods(std::shared_ptr<GoodsModel> goods) {
    m_goods = std::move(goods);
    showWatchState();
}

void CollectGoodsView::showWatchState() {
    bool watched = m_goods && m_goods->collection_status != 0;
    m_likeBtn->setTitle(watched ? "已添加盯 " : "添加盯 ");
    m_likeImage->setImage(bundlePicture(watched ? "ding_yes.png" : "ding_no.png"));
    m_likeBtn->setTitleColor(watched ? Color::fromRGB(238, 88, 88) : titleColor(m_night));
}

void CollectGoodsView::setTitleColorForNight(bool night) {
    m_night = night;
    m_dislikeBtn->setTitleColor(titleColor(night));
    m_relevantRec->setTitleColor(titleColor(night));
    showWatchState();
}

void CollectGoodsView::collect() {
    if (GoodsCell::showWatchLoginAlert()) {
        return;
    }
    kit::AppContext::current().notifications().post(GoodsCell::RemoveCollectNotification);
    m_likeImage->setImage(bundlePicture("collection_yes.png"));
    if (m_likeBlock) {
        m_likeBlock(m_goods ? m_goods->collection_status : 0);
    }
}
