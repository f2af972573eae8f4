#pragma once
// The in-app goods detail: a goods item shown inside the app when its buy-link page is not the
// right first stop (the sale has ended, or the shop has no mobile page): its picture, shop, age,
// title, price block and, while the sale runs, a countdown; a bottom bar with the watch toggle,
// the way to the shop's page and the share panel. A new one is made for every opening; leaving it
// hands the goods item back to the opener.

#include "GoodsDetailScreen.h"
#include "LocalDetailVCDelegate.h"

#include "kit/net/ImageLoader.h"

#include <functional>
#include <memory>

class LocalDetailViewController : public GoodsDetailScreen {
public:
    static constexpr double SmallPictureSide = 140;

    LocalDetailViewController();
    ~LocalDetailViewController() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    void setDelegate(std::weak_ptr<LocalDetailVCDelegate> delegate) { m_delegate = std::move(delegate); }
    std::shared_ptr<LocalDetailVCDelegate> delegate() const { return m_delegate.lock(); }
    // Run after an unwatch or a watch from here (the opener's own bookkeeping).
    void setRemoveBlock(std::function<void()> block) { m_removeBlock = std::move(block); }
    void setAddBlock(std::function<void()> block) { m_addBlock = std::move(block); }

    // Where the big picture goes in a view `width` wide, from the picture's own size.
    static kit::ui::Rect largeFrameFor(const GoodsModel& goods, double width) {
        return GoodsDetailPicture::largeFrameFor(goods, width);
    }

    void refreshData();
    void refreshCountDownAction();
    void handleCollectionbutton() override;
    void addLookGoodsNote();

    const std::shared_ptr<kit::ui::ImageView>& expiredImage() const { return m_expiredImage; }

protected:
    void buildInfoView() override;
    void handBackGoods() override;

private:
    void layoutInfoView();

    std::weak_ptr<LocalDetailVCDelegate> m_delegate;
    std::function<void()> m_removeBlock;
    std::function<void()> m_addBlock;
    std::shared_ptr<kit::ui::ImageView> m_shopImgView;
    std::shared_ptr<kit::ui::ImageView> m_expiredImage;
    std::shared_ptr<kit::ImageLoad> m_logoLoad;
};
