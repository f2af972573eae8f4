#pragma once
// What the two in-app goods pages (the goods detail and the reminder detail) are alike: a scroll
// body with the goods picture, small or big, above the block of texts; the bottom bar with the
// watch toggle, the way to the shop's page and the share button; the way to the shop (the
// ended-sale question, the choices for shops without a mobile page); the share panel; a rightward
// pan back; and leaving, which hands the goods item back to the page's opener. Each page fills its
// texts, counts down and toggles the watch its own way.

#include "GoodsDetailParts.h"
#include "GoodsDetailPicture.h"
#include "GoodsLinkDelegate.h"
#include "LoaclDetailShareViewDelegate.h"
#include "MMRequestSlot.h"
#include "MMViewController.h"

#include "kit/ui/AlertView.h"
#include "kit/ui/Color.h"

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

class GoodsDetailScreen : public MMViewController,
                          public GoodsLinkDelegate,
                          public LoaclDetailShareViewDelegate,
                          public kit::ui::AlertViewDelegate {
public:
    static constexpr double BottomBarHeight = GoodsDetailParts::BottomBarHeight;
    // The two alerts of the way to the shop: the ended sale, the shop without a mobile page.
    static constexpr int EndedAlertTag = GoodsDetailParts::EndedAlertTag;
    static constexpr int NoWapAlertTag = GoodsDetailParts::NoWapAlertTag;
    static constexpr const char* EnlargeTitle = GoodsDetailParts::EnlargeTitle;
    static constexpr const char* NoWapMessage = GoodsDetailParts::NoWapMessage;
    static constexpr const char* WatchedTitle = "已添加盯";
    static constexpr const char* UnwatchedTitle = "添加盯";
    static constexpr double PictureTop = 20;
    // A rightward pan longer than this leaves the screen.
    static constexpr double SwipeBackDistance = 20;

    // How a page looks where the two differ.
    struct Look {
        kit::ui::Color background;
        kit::ui::Color scrollBackground;
        // The picture's side in small-picture mode.
        double pictureSide = 0;
        const char* watchedPicture = "";
        const char* unwatchedPicture = "";
    };
    explicit GoodsDetailScreen(Look look);

    // The body and the bottom bar; the text block comes from buildInfoView().
    void viewDidLoad() override;

    void setCurGoods(std::shared_ptr<GoodsModel> goods) { m_curGoods = std::move(goods); }
    const std::shared_ptr<GoodsModel>& curGoods() const { return m_curGoods; }
    void setPvID(std::string pvID) { m_pvID = std::move(pvID); }
    const std::string& pvID() const { return m_pvID; }

    void setGoodsImage();
    // The picture was laid out: the views under it follow.
    virtual void resetGoodsImage();
    void enlargeAction();
    // The way to the shop's page: the ended-sale question first, then checkGoods.
    void linkAction();
    // The buy-link page for goods with a mobile page, else the choices without one.
    void checkGoods();
    void goStraightly();
    virtual void handleCollectionbutton() = 0;
    void refreshRightButtonState();
    void shareAction();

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
    const std::shared_ptr<kit::ui::Button>& rightButton() const { return m_rightButton; }
    const std::shared_ptr<kit::ui::Button>& linkButton() const { return m_linkButton; }
    const std::shared_ptr<kit::ui::Button>& btnEnlarge() const { return m_picture->btnEnlarge(); }
    std::shared_ptr<LoaclDetailShareView> shareView() const { return m_sharePanel.view(); }
    bool enlarged() const { return m_picture->enlarged(); }
    const kit::ui::Rect& largeFrame() const { return m_picture->largeFrame(); }

protected:
    // Builds the text block in m_infoView under the picture.
    virtual void buildInfoView() = 0;
    // Tells the page's opener of the goods item as it now stands.
    virtual void handBackGoods() = 0;
    // The sale is over (or there is no goods item yet).
    bool hasEnded() const;
    // The shop's name, empty without a shop.
    std::string shopName() const;
    // The text block under the picture: the shop line, the sale's age, the title and the price
    // block, placed as the reminder detail has them; a page moves what it places otherwise.
    void buildTextBlock();
    // The countdown label in the text block, red on light grey.
    void makeCountdownLabel();
    // Flips the watch state, shows it and sends it; a change the server does not take is put back,
    // shown and said. False, with nothing changed, for a state that is neither.
    bool toggleWatch();

    std::shared_ptr<GoodsModel> m_curGoods;
    std::string m_pvID;
    std::shared_ptr<kit::ui::ScrollView> m_scrollView;
    std::shared_ptr<kit::ui::ImageView> m_goodsImage;
    std::shared_ptr<kit::ui::View> m_infoView;
    std::shared_ptr<kit::ui::Label> m_shopNameLabel;
    std::shared_ptr<kit::ui::Label> m_sinTimeLabel;
    std::shared_ptr<kit::ui::Label> m_descLabel;
    std::shared_ptr<GoodsPriceView> m_goodPriceView;
    std::shared_ptr<kit::ui::Label> m_countdownLabel;
    std::shared_ptr<kit::ui::View> m_bottomView;
    std::shared_ptr<kit::ui::Button> m_rightButton;
    std::shared_ptr<kit::ui::Button> m_linkButton;
    std::shared_ptr<kit::ui::Button> m_shareButon;
    std::unique_ptr<GoodsDetailPicture> m_picture;
    GoodsDetailSharePanel m_sharePanel;
    MMRequestSlot m_lookNoteRequest;
    MMRequestSlot m_watchRequest;

private:
    void buildScrollView(double height);
    void buildBottomBar(double top);
    void panGestureRecognizer(kit::ui::GestureRecognizer& recognizer);

    Look m_look;
};
