#pragma once
// The base of every cell that shows one goods item in a goods list: picture, "new" and "today"
// badges, the ended stamp, shop logo, title, sales count, the time label (countdown to the sale's
// end, the item's age or its 24-hour sales), the button that opens the action overlay, the watch
// and unwatch of the item, and the day and night colours. It lays these out for a list style;
// the templates derived from it add their price blocks and answer the row height.
//
// What a list does with its cells: registers each class under its class name, fills a row with
// setGoods() in the current style, sizes it with the same class's heightForRowWithGoods(), calls
// setCountDown() on the visible cells at each tick, resetWithMode() on them after a style change,
// posts "removeCollect" when dragged, and closes an open overlay before routing a tapped row.

#include "GoodsCellDelegate.h"

#include "net/MMHTTPRequestDelegate.h"
#include "widgets/MMCustomAlertView.h"

#include "kit/base/NotificationCenter.h"
#include "kit/base/RunLoop.h"
#include "kit/ui/Button.h"
#include "kit/ui/CollectionViewCell.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CollectGoodsView;
class GoodsModel;
class MMHTTPRequest;
class TagModel;
class TagSetView;

namespace kit {
class ImageLoad;
}

class GoodsCell : public kit::ui::CollectionViewCell, public MMCustomAlertViewDelegate, public MMHTTPRequestDelegate {
public:
    // Every open overlay closes.
    static constexpr const char* RemoveCollectNotification = "removeCollect";
    // A goods item's watch state changed; the object is the cell (or none: the last saved item).
    static constexpr const char* CollectChangeNotification = "CollectChange";
    // A goods item was watched; the object is the cell's picture view.
    static constexpr const char* StareImageNotification = "StareImageView";
    static constexpr const char* NightModeNotification = "nightMode";
    // What the picture shows until the goods picture has loaded (and keeps when it fails).
    static constexpr const char* PicturePlaceholder = "group_cell_place.png";
    // Set once the one-time unwatch confirmation has shown.
    static constexpr const char* RemoveConfirmedSetting = "ShowRemoveCollectionTitle";
    static constexpr const char* WatchLoginText = "小助手会24小时为你盯着商品，当商品的价格发生变化时，就会第一时间告诉"
                                                  "你。这个功能需要登录后才可以使用，请先登录哦\n>_<";
    static constexpr const char* RemoveConfirmText =
        "盯住的商品可以时时查看商品\n降价信息，价格曲线，\n一旦商品降价会提醒你哟～\n确定取消盯？";
    static constexpr const char* NoNetworkToast = "网络不给力";
    static constexpr const char* WatchedToast = "恭喜，添加盯的商品成功";
    static constexpr const char* UnwatchedToast = "取消盯的商品成功";
    static constexpr const char* RefusedToast = "哎呀，网络不给力，稍后试试吧";
    static constexpr double CollectChangeDelay = 0.5;
    static constexpr double TodaySeconds = 86400;
    static constexpr double CountdownWindow = 259200;
    // The sales label's width as built; templates that narrow it for a row start from it.
    static constexpr double SalesLabelWidth = 65;

    GoodsCell();
    ~GoodsCell() override;

    // The login prompt of the watch, when nobody is logged in; true when it showed.
    static bool showWatchLoginAlert();

    // Fills the cell from a goods item for a style (1 small, 2 two columns, 3 big) and lays it out.
    virtual void setGoods(std::shared_ptr<GoodsModel> goods, int64_t cellMode);
    // Lays the parts out for a style; templates override it and call the base first.
    virtual void resetWithMode(int64_t cellMode, bool animated);
    // The row height; the base shows no price and answers 0 (every template answers its own).
    static double heightForRowWithGoods(const GoodsModel& goods, int64_t cellMode);
    // Where the big style puts the item's picture in a cell `width` wide (templates size their
    // rows from it): full width for pictures wider than the cell, else centred at their own size.
    static kit::ui::Rect bigPictureFrame(const GoodsModel& goods, double width);
    // Big pictures are wanted: allowed on every network (setting "kSwitchStatus"), or on Wi-Fi.
    static bool usesBigPicture();
    // The time label's text for now: 24-hour sales, the ended look once, or "仅剩 …".
    virtual void setCountDown();
    virtual void initColorWithStatus(bool night);

    // The cell shows a 24-hour best seller: no "today" badge for good, the time label tells the
    // item's 24-hour sales and fills take the best-seller look.
    void setShowTodayImg(bool show);
    bool showTodayImg() const { return m_showTodayImg; }
    // A best seller as its row shows it: no price range, no market price, running for another
    // hour. A copy: the goods item itself is shared with other screens. Lists size best-seller
    // rows from it.
    static std::shared_ptr<GoodsModel> bestSellerLook(const GoodsModel& goods, double now);
    // The kind of the owning screen; 1 takes the "today" badge away for good.
    void setControllerType(int64_t type);
    int64_t controllerType() const { return m_controllerType; }
    // The row of the home recommend list; shows the "today" badge.
    void setRowIndex(int64_t row);
    int64_t rowIndex() const { return m_rowIndex; }
    void setDelegate(std::weak_ptr<GoodsCellDelegate> delegate) { m_delegate = std::move(delegate); }
    std::shared_ptr<GoodsCellDelegate> delegate() const { return m_delegate.lock(); }
    int64_t cellTemplate() const { return m_cellTemplate; }
    void setCellTemplate(int64_t cellTemplate) { m_cellTemplate = cellTemplate; }
    const std::string& entrance() const { return m_entrance; }
    void setEntrance(std::string entrance) { m_entrance = std::move(entrance); }

    // The overlay: opened by the bottom-right button, closed by lists, "removeCollect" and the
    // window's back.
    void rightAction();
    void removeCollectView();
    bool isCollectViewOpen() const;

    // Watch or unwatch the item (the overlay's watch row, the unwatch confirmation's button).
    void likeBlockAction();
    // Sends the watch request to the action path ("Goods/addCollection" or "Goods/removeCollection").
    void goodsCollectChange(const std::string& actionPath);
    void refreshLikeState();
    void postCollectChange();
    // A tag of the tag row was tapped: its goods feed opens.
    void selecTagModel(const std::shared_ptr<TagModel>& tag);
    // Run after each fill and each watch change; templates that show the watch state use it.
    virtual void setGRightBtnState() {}

    // The picture for the style; in style 3 the big one only where big pictures may load.
    void setGoodsImage();
    // The goods picture has arrived (until then the placeholder shows).
    bool showsGoodsPicture() const { return m_pictureArrived; }
    // The goods picture has arrived, and so has its shop's logo where the shop has one.
    bool showsItsPictures() const;
    // Style 3: the big picture on the user's tap.
    void enlargeAction();

    void mmAlertView(MMCustomAlertView& alert, int64_t buttonIndex) override;
    void requestDidFinishLoading(MMHTTPRequest& request) override;
    void requestDidFailWithError(MMHTTPRequest& request, const kit::HttpError& error) override;

    // A reused cell keeps nothing of its earlier goods: picture, marks, countdown, open overlay.
    void prepareForReuse() override;

    int64_t cellMode() const { return m_cellMode; }
    const std::shared_ptr<GoodsModel>& goodsModel() const { return m_goodsModel; }
    bool actEnd() const { return m_actEnd; }
    // The end of sale the cell shows: a best seller always runs for another hour. The goods item
    // itself is left as it is (other screens share it).
    double shownEndTime() const;
    // The goods item as the price row shows it: the best-seller look when the cell has it, else
    // the goods item itself.
    const std::shared_ptr<GoodsModel>& shownGoods() const { return m_showTodayImg ? m_shownGoods : m_goodsModel; }
    double textLeft() const { return m_x; }
    double textTop() const { return m_y; }
    double textWidth() const { return m_cw; }

    const std::shared_ptr<kit::ui::ImageView>& gImageView() const { return m_gImageView; }
    const std::shared_ptr<kit::ui::ImageView>& expiredImg() const { return m_expiredImg; }
    const std::shared_ptr<kit::ui::ImageView>& shopImgView() const { return m_shopImgView; }
    const std::shared_ptr<kit::ui::Label>& gNameLabel() const { return m_gNameLabel; }
    const std::shared_ptr<kit::ui::Label>& gTimeLabel() const { return m_gTimeLabel; }
    const std::shared_ptr<kit::ui::Label>& saleCntLabel() const { return m_saleCntLabel; }
    const std::shared_ptr<kit::ui::Button>& gRightBtn() const { return m_gRightBtn; }
    const std::shared_ptr<kit::ui::Button>& dingImage() const { return m_dingImage; }
    const std::shared_ptr<kit::ui::Button>& btnEnlarge() const { return m_btnEnlarge; }
    const std::shared_ptr<kit::ui::ImageView>& tagNewImgView() const { return m_tagNewImgView; }
    // Null once the badge has been taken away for good.
    const std::shared_ptr<kit::ui::ImageView>& tagTodayImgView() const { return m_tagTodayImgView; }
    const std::shared_ptr<CollectGoodsView>& collectView() const { return m_collectView; }
    const std::shared_ptr<TagSetView>& tagSetView() const { return m_tagSetView; }
    // The free-shipping mark of the templates that show one (null in the others).
    const std::shared_ptr<kit::ui::ImageView>& shipImage() const { return m_shipImage; }

protected:
    static double now();
    // The ended look, once: the expired stamp, the picture at 0.6 and `actEnd` set.
    void applyEndedLook();
    // The background of the cells' red price tags by day: brand red while the sale runs, pale
    // once it has ended (the colour step and the layout step both take it, so neither undoes the
    // other's end state).
    kit::ui::Color priceTagColor() const;

    std::shared_ptr<kit::ui::ImageView> m_shipImage;

private:
    struct WatchRequest {
        std::shared_ptr<MMHTTPRequest> request;
        std::shared_ptr<GoodsModel> goods;
        int64_t statusBefore = 0;
        int64_t countBefore = 0;
        int64_t statusSent = 0;
    };

    void initUI();
    void buildCollectView();
    void observeNotifications();
    void removeTodayBadge();
    void showWatchedMark();
    void showEnlargeOffer();
    void loadPicture(const std::string& url, kit::ui::ImagePtr placeholder);
    void showGoodsImage(bool bigPicture);
    void unwatch();
    void watch();
    void showRemoveConfirmation();
    std::optional<WatchRequest> takeWatchRequest(const MMHTTPRequest& request);
    void handleWatchReply(const MMHTTPRequest& request);
    void rollBack(const WatchRequest& sent);

    int64_t m_cellTemplate = 0;
    int64_t m_cellMode = 0;
    std::shared_ptr<GoodsModel> m_goodsModel;
    std::shared_ptr<GoodsModel> m_shownGoods;
    std::weak_ptr<GoodsCellDelegate> m_delegate;
    std::shared_ptr<kit::ui::ImageView> m_gImageView;
    std::shared_ptr<kit::ui::ImageView> m_expiredImg;
    std::shared_ptr<kit::ui::ImageView> m_shopImgView;
    std::shared_ptr<kit::ui::Label> m_gNameLabel;
    std::shared_ptr<kit::ui::Label> m_gTimeLabel;
    std::shared_ptr<kit::ui::Label> m_saleCntLabel;
    std::shared_ptr<kit::ui::Button> m_gRightBtn;
    std::shared_ptr<kit::ui::Button> m_dingImage;
    std::shared_ptr<kit::ui::Button> m_btnEnlarge;
    std::shared_ptr<kit::ui::TapGestureRecognizer> m_enlarge;
    std::shared_ptr<kit::ui::ImageView> m_tagNewImgView;
    std::shared_ptr<kit::ui::ImageView> m_tagTodayImgView;
    std::shared_ptr<CollectGoodsView> m_collectView;
    std::shared_ptr<TagSetView> m_tagSetView;
    std::shared_ptr<kit::ImageLoad> m_pictureLoad;
    std::shared_ptr<kit::ImageLoad> m_logoLoad;
    std::vector<WatchRequest> m_watchRequests;
    kit::ObserverToken m_removeCollectObserver;
    kit::ObserverToken m_nightModeObserver;
    kit::LoopTaskId m_collectChangePost = 0;
    std::string m_entrance;
    int64_t m_controllerType = 0;
    int64_t m_rowIndex = 0;
    double m_x = 0;
    double m_y = 0;
    double m_cw = 0;
    bool m_actEnd = false;
    bool m_pictureArrived = false;
    bool m_showTodayImg = false;
};
