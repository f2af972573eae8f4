#pragma once
// The reminder detail of one goods item: its picture, shop, title and price block, and either the
// reminder strip with the countdown to the sale or, once the sale has started, the time left; a
// bottom bar to watch the goods, open its shop page and share it. A tapped sale reminder opens it
// with the goods id of its payload (the goods come from the server); the browse history opens it
// with the goods item itself. Each opening tells the server the user looked at the goods; leaving
// hands the goods item back to the opener.

#include "GoodsDetailParts.h"
#include "GoodsDetailPicture.h"
#include "GoodsLinkDelegate.h"
#include "LoaclDetailShareViewDelegate.h"
#include "MMRequestSlot.h"
#include "MMViewController.h"
#include "RemindDetailVCDelegate.h"

#include "kit/base/Value.h"
#include "kit/ui/AlertView.h"

#include <cstdint>
#include <memory>
#include <string>

namespace kit::ui {
class Button;
class ImageView;
class Label;
class ScrollView;
} // namespace kit::ui

class DetailTimeSet;
class GoodsModel;
class GoodsPriceView;
class LoaclDetailShareView;

class RemindDetailViewController : public MMViewController,
                                   public GoodsLinkDelegate,
                                   public LoaclDetailShareViewDelegate,
                                   public kit::ui::AlertViewDelegate {
public:
    static constexpr const char* DetailPath = "Goods/getGoodsDetail/";
    static constexpr int64_t DetailTag = 10;
    static constexpr double BottomBarHeight = GoodsDetailParts::BottomBarHeight;
    static constexpr double PictureSide = 170;
    static constexpr double PictureTop = 20;
    static constexpr const char* WatchedTitle = "已添加盯";
    static constexpr const char* UnwatchedTitle = "添加盯";
    static constexpr const char* TimeLeftPrefix = "仅剩 ";
    static constexpr int EndedAlertTag = GoodsDetailParts::EndedAlertTag;
    // A rightward pan longer than this leaves the screen.
    static constexpr double SwipeBackDistance = 20;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    // The goods id to ask the server for (a tapped reminder).
    void setGoodsID(int64_t goodsID) { m_goodsID = goodsID; }
    int64_t goodsID() const { return m_goodsID; }
    // The goods item to show as it is, with no detail request (the browse history).
    void setCurGoods(std::shared_ptr<GoodsModel> goods) { m_curGoods = std::move(goods); }
    const std::shared_ptr<GoodsModel>& curGoods() const { return m_curGoods; }
    void setDelegate(std::weak_ptr<RemindDetailVCDelegate> delegate) { m_delegate = std::move(delegate); }
    std::shared_ptr<RemindDetailVCDelegate> delegate() const { return m_delegate.lock(); }
    void setPvID(std::string pvID) { m_pvID = std::move(pvID); }
    const std::string& pvID() const { return m_pvID; }

    void requestGoodsDetail();
    void handleGoodsDetail(const kit::Value& data);
    void refreshData();
    void setGoodsImage();
    void resetGoodsImage();
    void enlargeAction();
    // The shared timer's tick: the strip's countdown, then the time left once the sale started.
    void refreshCountDownAction();
    // The way to the shop's page: the ended-sale question first, then checkGoods.
    void linkAction();
    void checkGoods();
    void goStraightly();
    // Watches or unwatches the goods; a change the server does not take is put back and said.
    void handleCollectionbutton();
    void refreshRightButtonState();
    void shareAction();
    // The navigation bar's right button: the share panel.
    void navRightButtonAction();
    void addLookGoodsNote();

    // The buy-link page opened from here closed: its goods item is the one shown now.
    void goodsChanged(const std::shared_ptr<GoodsModel>& goods) override;
    // Hands the goods item (when any) back to the opener, then pops the screen.
    void navLeftButtonAction() override;

    void dissmissShareView() override;
    void startShareWithShareChannel(int64_t shareCode) override;
    void alertViewClickedButtonAtIndex(kit::ui::AlertView& alert, int buttonIndex) override;

    const std::shared_ptr<kit::ui::ScrollView>& scrollView() const { return m_scrollView; }
    const std::shared_ptr<kit::ui::ImageView>& goodsImage() const { return m_goodsImage; }
    const std::shared_ptr<kit::ui::View>& infoView() const { return m_infoView; }
    const std::shared_ptr<kit::ui::Label>& descLabel() const { return m_descLabel; }
    const std::shared_ptr<kit::ui::Label>& countdownLabel() const { return m_countdownLabel; }
    const std::shared_ptr<DetailTimeSet>& timeSet() const { return m_timeSet; }
    const std::shared_ptr<kit::ui::Button>& rightButton() const { return m_rightButton; }
    const std::shared_ptr<kit::ui::Button>& linkButton() const { return m_linkButton; }
    const std::shared_ptr<kit::ui::Button>& btnEnlarge() const { return m_picture->btnEnlarge(); }
    std::shared_ptr<LoaclDetailShareView> shareView() const { return m_sharePanel.view(); }
    bool enlarged() const { return m_picture->enlarged(); }
    const kit::ui::Rect& largeFrame() const { return m_picture->largeFrame(); }

private:
    void buildScrollView(double height);
    void buildInfoView();
    void buildBottomBar(double top);
    // The strip while the sale has not started, else the time left.
    void buildSaleState();
    void createCountdownLabel();
    // The time left of a running sale; false (and hidden) once it has ended.
    bool showTimeLeft();
    void layoutInfoView();
    bool saleStarted() const;
    bool hasEnded() const;
    void panGestureRecognizer(kit::ui::GestureRecognizer& recognizer);
    void showFailure(const MMReplyEnvelope& reply);

    int64_t m_goodsID = 0;
    std::shared_ptr<GoodsModel> m_curGoods;
    std::weak_ptr<RemindDetailVCDelegate> m_delegate;
    std::string m_pvID;

    std::shared_ptr<kit::ui::ScrollView> m_scrollView;
    std::shared_ptr<kit::ui::ImageView> m_goodsImage;
    std::shared_ptr<kit::ui::View> m_infoView;
    std::shared_ptr<kit::ui::Label> m_shopNameLabel;
    std::shared_ptr<kit::ui::Label> m_sinTimeLabel;
    std::shared_ptr<kit::ui::Label> m_descLabel;
    std::shared_ptr<GoodsPriceView> m_goodPriceView;
    std::shared_ptr<kit::ui::Label> m_countdownLabel;
    std::shared_ptr<DetailTimeSet> m_timeSet;
    std::shared_ptr<kit::ui::View> m_bottomView;
    std::shared_ptr<kit::ui::Button> m_rightButton;
    std::shared_ptr<kit::ui::Button> m_linkButton;
    std::shared_ptr<kit::ui::Button> m_shareButon;
    GoodsDetailSharePanel m_sharePanel;
    std::unique_ptr<GoodsDetailPicture> m_picture;
    MMRequestSlot m_detailRequest;
    MMRequestSlot m_lookNoteRequest;
    MMRequestSlot m_watchRequest;
};
