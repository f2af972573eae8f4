#pragma once
// The in-app goods detail: a goods item shown inside the app when its buy-link page is not the
// right first stop (the sale has ended, or the shop has no mobile page): its picture, shop, age,
// title, price block and, while the sale runs, a countdown; a bottom bar with the watch toggle,
// the way to the shop's page and the share panel. A new one is made for every opening; leaving it
// hands the goods item back to the opener.

#include "GoodsDetailParts.h"
#include "GoodsDetailPicture.h"
#include "GoodsLinkDelegate.h"
#include "LoaclDetailShareViewDelegate.h"
#include "LocalDetailVCDelegate.h"
#include "MMRequestSlot.h"
#include "MMViewController.h"

#include "kit/net/ImageLoader.h"
#include "kit/ui/AlertView.h"

#include <functional>
#include <memory>
#include <string>

namespace kit::ui {
class Button;
class ImageView;
class Label;
class ScrollView;
} // namespace kit::ui

class GoodsModel;
class GoodsPriceView;
class LoaclDetailShareView;

class LocalDetailViewController : public MMViewController,
                                  public GoodsLinkDelegate,
                                  public LoaclDetailShareViewDelegate,
                                  public kit::ui::AlertViewDelegate {
public:
    static constexpr double BottomBarHeight = GoodsDetailParts::BottomBarHeight;
    static constexpr double SmallPictureSide = 140;
    // The two alerts of the way to the shop: the ended sale, the shop without a mobile page.
    static constexpr int EndedAlertTag = GoodsDetailParts::EndedAlertTag;
    static constexpr int NoWapAlertTag = GoodsDetailParts::NoWapAlertTag;
    static constexpr const char* EnlargeTitle = GoodsDetailParts::EnlargeTitle;
    static constexpr const char* NoWapMessage = GoodsDetailParts::NoWapMessage;
    // A rightward pan longer than this leaves the screen.
    static constexpr double SwipeBackDistance = 20;

    ~LocalDetailViewController() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    void setCurGoods(std::shared_ptr<GoodsModel> goods) { m_curGoods = std::move(goods); }
    const std::shared_ptr<GoodsModel>& curGoods() const { return m_curGoods; }
    void setDelegate(std::weak_ptr<LocalDetailVCDelegate> delegate) { m_delegate = std::move(delegate); }
    std::shared_ptr<LocalDetailVCDelegate> delegate() const { return m_delegate.lock(); }
    void setPvID(std::string pvID) { m_pvID = std::move(pvID); }
    const std::string& pvID() const { return m_pvID; }
    // Run after an unwatch or a watch from here (the opener's own bookkeeping).
    void setRemoveBlock(std::function<void()> block) { m_removeBlock = std::move(block); }
    void setAddBlock(std::function<void()> block) { m_addBlock = std::move(block); }

    // Where the big picture goes in a view `width` wide, from the picture's own size.
    static kit::ui::Rect largeFrameFor(const GoodsModel& goods, double width) {
        return GoodsDetailPicture::largeFrameFor(goods, width);
    }

    void refreshData();
    void setGoodsImage();
    // The picture was laid out: the views under it follow.
    void resetGoodsImage();
    void enlargeAction();
    void refreshCountDownAction();
    // The way to the shop's page: the ended-sale question first, then checkGoods.
    void linkAction();
    // The buy-link page for goods with a mobile page, else the choices without one.
    void checkGoods();
    void goStraightly();
    void handleCollectionbutton();
    void refreshRightButtonState();
    void shareAction();
    void addLookGoodsNote();

    // The buy-link page opened from here closed: its goods item is the one shown now.
    void goodsChanged(const std::shared_ptr<GoodsModel>& goods) override;
    // Hands the goods item back to the opener, then pops the screen.
    void navLeftButtonAction() override;

    // The share panel.
    void dissmissShareView() override;
    void startShareWithShareChannel(int64_t shareCode) override;
    void alertViewClickedButtonAtIndex(kit::ui::AlertView& alert, int buttonIndex) override;

    const std::shared_ptr<kit::ui::ScrollView>& scrollView() const { return m_scrollView; }
    const std::shared_ptr<kit::ui::ImageView>& goodsImage() const { return m_goodsImage; }
    const std::shared_ptr<kit::ui::View>& infoView() const { return m_infoView; }
    const std::shared_ptr<kit::ui::Label>& countdownLabel() const { return m_countdownLabel; }
    const std::shared_ptr<kit::ui::Button>& rightButton() const { return m_rightButton; }
    const std::shared_ptr<kit::ui::Button>& btnEnlarge() const { return m_picture->btnEnlarge(); }
    const std::shared_ptr<kit::ui::ImageView>& expiredImage() const { return m_expiredImage; }
    std::shared_ptr<LoaclDetailShareView> shareView() const { return m_sharePanel.view(); }
    bool enlarged() const { return m_picture->enlarged(); }
    const kit::ui::Rect& largeFrame() const { return m_picture->largeFrame(); }

private:
    void buildScrollView(double height);
    void buildInfoView();
    void buildBottomBar(double top);
    void layoutInfoView();
    bool hasEnded() const;
    void panGestureRecognizer(kit::ui::GestureRecognizer& recognizer);

    std::shared_ptr<GoodsModel> m_curGoods;
    std::weak_ptr<LocalDetailVCDelegate> m_delegate;
    std::string m_pvID;
    std::function<void()> m_removeBlock;
    std::function<void()> m_addBlock;

    std::shared_ptr<kit::ui::ScrollView> m_scrollView;
    std::shared_ptr<kit::ui::ImageView> m_goodsImage;
    std::shared_ptr<kit::ui::View> m_infoView;
    std::shared_ptr<kit::ui::ImageView> m_shopImgView;
    std::shared_ptr<kit::ui::Label> m_shopNameLabel;
    std::shared_ptr<kit::ui::Label> m_sinTimeLabel;
    std::shared_ptr<kit::ui::Label> m_descLabel;
    std::shared_ptr<GoodsPriceView> m_goodPriceView;
    std::shared_ptr<kit::ui::Label> m_countdownLabel;
    std::shared_ptr<kit::ui::ImageView> m_expiredImage;
    std::shared_ptr<kit::ui::View> m_bottomView;
    std::shared_ptr<kit::ui::Button> m_rightButton;
    std::shared_ptr<kit::ui::Button> m_linkButton;
    std::shared_ptr<kit::ui::Button> m_shareButon;
    std::unique_ptr<GoodsDetailPicture> m_picture;
    std::shared_ptr<kit::ImageLoad> m_logoLoad;
    MMRequestSlot m_lookNoteRequest;
    MMRequestSlot m_watchRequest;
    GoodsDetailSharePanel m_sharePanel;
};
