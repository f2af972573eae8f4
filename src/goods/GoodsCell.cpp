/*
 * Fills, lays out and recolours a goods row and runs its sliding overlay. setGoods stores the item
 * and settles whether it has ended; resetWithMode comes after it, as it measures the title, sizes
 * the picture and picks the today badge from that state. setCountDown then keeps the time label
 * current and turns the row to its ended look when time runs out. m_actEnd is the shared mark of
 * an ended row, and the colours, the picture's alpha and the countdown obey it. Picture loads call
 * back into the cell, so each is cancelled before the next one, on reuse and on destruction.
 */
#include "GoodsCell.h"

#include "CollectGoodsView.h"
#include "GoodsTemplateLayout.h"
#include "MMDateManager.h"
#include "NavUniPush.h"
#include "SiftFeedListViewController.h"
#include "TagSetView.h"

#include "app/AppColors.h"
#include "app/AppScreen.h"
#include "net/state/MMNetworkNotifcator.h"
#include "net/state/MMUserInfoManager.h"
#include "store/GoodsModel.h"
#include "store/ShopModel.h"
#include "widgets/BundlePicture.h"
#include "widgets/UIImageView_WebCache.h"
#include "widgets/Utils.h"

#include "kit/base/AppContext.h"
#include "kit/base/Settings.h"
#include "kit/net/Reachability.h"
#include "kit/ui/Screen.h"
#include "kit/ui/View.h"

using namespace kit::ui;

namespace {

constexpr double OverlayOpenSeconds = 0.3;
constexpr double OverlayCloseSeconds = 0.4;
constexpr double EndedAlpha = 0.6;
constexpr double SmallPictureSide = 140;

} // namespace

GoodsCell::GoodsCell() {
    initUI();
    buildCollectView();
    // Comes after the parts and the overlay are built, since both handlers use m_collectView and
    // the night handler also recolours the labels.
    observeNotifications();
    m_tagTodayImgView = std::make_shared<ImageView>(bundlePicture("tag_today.png"));
    contentView()->addSubview(m_tagTodayImgView);
    m_tagNewImgView = std::make_shared<ImageView>(Rect{0, 0, 22.5, 16});
    m_tagNewImgView->setImage(bundlePicture("goodsCell_new.png"));
    contentView()->addSubview(m_tagNewImgView);
}

GoodsCell::~GoodsCell() {
    if (m_pictureLoad) {
        m_pictureLoad->cancel();
    }
    if (m_logoLoad) {
        m_logoLoad->cancel();
    }
    if (m_collectChangePost) {
        // The cell may be freed when there is no app context any more, so this asks for one that
        // can be null.
        if (auto* context = kit::AppContext::currentOrNull()) {
            context->loop().cancel(m_collectChangePost);
        }
    }
}

double GoodsCell::now() {
    return kit::AppContext::current().now();
}

bool GoodsCell::showWatchLoginAlert() {
    return MMUserInfoManager::sharedPaser()->showLoginAlertWithCreDict(true, WatchLoginText);
}

void GoodsCell::initUI() {
    double width = frame().width();
    double height = frame().height();
    bool wide = app_screen::isWide();

    // Parts made without a position here get their place in resetWithMode, once the cell mode is
    // known.
    m_gImageView = std::make_shared<ImageView>();
    m_gImageView->setContentMode(ContentMode::ScaleAspectFill);
    m_gImageView->setClipsToBounds(true);
    m_gImageView->setBackgroundColor(Color::clear());
    contentView()->addSubview(m_gImageView);

    m_expiredImg = std::make_shared<ImageView>(Rect{0, 0, 20, 20});
    contentView()->addSubview(m_expiredImg);

    double logo = wide ? 15 : 12;
    m_shopImgView = std::make_shared<ImageView>(Rect{0, 0, logo, logo});
    contentView()->addSubview(m_shopImgView);

    m_gNameLabel = std::make_shared<Label>();
    m_gNameLabel->setBackgroundColor(Color::clear());
    m_gNameLabel->setFont(Font::system(wide ? 17 : 15));
    m_gNameLabel->setNumberOfLines(3);
    m_gNameLabel->setLineBreakMode(LineBreakMode::TruncateTail);
    contentView()->addSubview(m_gNameLabel);

    m_gTimeLabel = std::make_shared<Label>(Rect{0, 0, 90, 20});
    m_gTimeLabel->setTextAlignment(TextAlignment::Center);
    m_gTimeLabel->setFont(Font::system(11));
    m_gTimeLabel->setAdjustsFontSizeToFitWidth(true);
    m_gTimeLabel->setMinimumScaleFactor(goods_layout::ShrinkLimit);
    contentView()->addSubview(m_gTimeLabel);

    m_saleCntLabel = std::make_shared<Label>(Rect{0, 0, SalesLabelWidth, 20});
    m_saleCntLabel->setFont(Font::system(11));
    m_saleCntLabel->setAdjustsFontSizeToFitWidth(true);
    m_saleCntLabel->setMinimumScaleFactor(goods_layout::ShrinkLimit);
    m_saleCntLabel->setBackgroundColor(Color::clear());
    contentView()->addSubview(m_saleCntLabel);

    // Both stay in the bottom-right corner whatever size the list gives the cell.
    unsigned corner = Autoresizing::FlexibleLeftMargin | Autoresizing::FlexibleTopMargin;
    // The flexible margins keep the distance to the right and bottom edges: made in a cell of
    // width 0 the button starts at x -55, and lands at 265 when the cell becomes 320 wide.
    m_gRightBtn = Button::make(ButtonType::Custom, {width - 55, height - 25, 50, 20});
    // The left inset of 18 keeps the button's picture clear of m_dingImage, which is 13 wide and
    // starts at the same point.
    m_gRightBtn->setImageEdgeInsets({0, 18, 0, 0});
    m_gRightBtn->setAutoresizingMask(corner);
    // The parts belong to the cell alone, so their actions never outlive it.
    m_gRightBtn->addTarget(ControlEvent::TouchUpInside, [this](Control&) { rightAction(); });
    contentView()->addSubview(m_gRightBtn);

    m_dingImage = Button::make(ButtonType::Custom, {width - 55, height - 25, 13, 13});
    m_dingImage->setAutoresizingMask(corner);
    contentView()->addSubview(m_dingImage);

    m_tagSetView = std::make_shared<TagSetView>();
    m_tagSetView->setSelectTag([this](const std::shared_ptr<TagModel>& tag) { selecTagModel(tag); });
    contentView()->addSubview(m_tagSetView);
}

void GoodsCell::buildCollectView() {
    Rect bounds = this->bounds();
    m_collectView = CollectGoodsView::make(
        Rect{bounds.width() + 5, bounds.height() - 115, CollectGoodsView::Width, CollectGoodsView::Height});
    m_collectView->setGoods(m_goodsModel);
    m_collectView->setLikeBlock([this](int64_t) { likeBlockAction(); });
    // The window's back closes the menu, as a touch on the list does, and goes no further.
    m_collectView->setBackAction([this] { removeCollectView(); });
    // Being hidden is what counts as closed: isCollectViewOpen and removeCollectView read this
    // flag and not the frame.
    m_collectView->setHidden(true);
    contentView()->addSubview(m_collectView);
    // The overlay is parked past the cell's right edge, so without clipping it could show beside
    // the cell while it slides.
    setClipsToBounds(true);
    contentView()->setClipsToBounds(true);
}

void GoodsCell::observeNotifications() {
    auto& center = kit::AppContext::current().notifications();
    // The tokens go with the cell, so a freed cell is never called.
    m_removeCollectObserver =
        center.addObserver(RemoveCollectNotification, [this](const kit::Notification&) { removeCollectView(); });
    m_nightModeObserver = center.addObserver(NightModeNotification, [this](const kit::Notification& notification) {
        const bool* night = notification.objectAs<bool>();
        // A notification that carries no bool falls back to the current night mode setting.
        initColorWithStatus(night ? *night : Utils::getNightModeStatus());
    });
}

double GoodsCell::heightForRowWithGoods(const GoodsModel&, int64_t) {
    return 0;
}

double GoodsCell::shownEndTime() const {
    // Moves along with the clock, so a best-seller row always has about an hour left and does not
    // turn to the ended look. Without goods the 0 below counts as long ended.
    if (m_showTodayImg) {
        return now() + 3600;
    }
    return m_goodsModel ? double(m_goodsModel->goods_endtime) : 0;
}

std::shared_ptr<GoodsModel> GoodsCell::bestSellerLook(const GoodsModel& goods, double now) {
    // Works on a copy, because the item is shared and its real price and end time must stay.
    // Unlike shownEndTime, the end set here is fixed when the copy is made.
    auto look = std::make_shared<GoodsModel>(goods);
    look->hasPriceRate = false;
    look->marketPrice = 0;
    look->goods_endtime = static_cast<int64_t>(now) + 3600;
    return look;
}

// Filling

void GoodsCell::setGoods(std::shared_ptr<GoodsModel> goods, int64_t cellMode) {
    m_cellMode = cellMode;
    m_goodsModel = std::move(goods);
    // Depends on m_showTodayImg, so setShowTodayImg has to be called before the goods are set for
    // the copy to be made.
    m_shownGoods = m_showTodayImg && m_goodsModel ? bestSellerLook(*m_goodsModel, now()) : nullptr;
    // A null item is stored, but the labels and pictures keep what they showed before.
    if (!m_goodsModel) {
        return;
    }
    const GoodsModel& item = *m_goodsModel;
    if (item.showNewTag) {
        m_tagNewImgView->setHidden(false);
        // The new tag and the today badge share the corner, so a row shows only one of them.
        removeTodayBadge();
    } else {
        m_tagNewImgView->setHidden(true);
    }

    if (m_logoLoad) {
        // Otherwise the logo of the previous item could arrive late and land on this one.
        m_logoLoad->cancel();
    }
    m_logoLoad =
        UIImageView_WebCache::setImageWithURL(m_shopImgView, item.shopModel ? item.shopModel->tinyLogo : "", nullptr);
    m_tagSetView->setTagArray(item.tagArray);
    // The leading spaces leave room for the shop logo, which resetWithMode puts at the same x as
    // the title.
    m_gNameLabel->setText("    " + item.title);

    m_saleCntLabel->setText("已售" + Utils::stringFromInteger(item.saleCount) + "件");
    // 99 sold hides the label, 100 shows it.
    m_saleCntLabel->setHidden(item.saleCount < 100);

    refreshLikeState();
    showWatchedMark();

    double current = now();
    double end = shownEndTime();
    if (end - current <= 0) {
        applyEndedLook();
        // This text stands, because applyEndedLook has set m_actEnd and setCountDown below returns
        // early on it.
        m_gTimeLabel->setText(MMDateManager::dateManager()->endTimeStringWithGoods(item));
    } else {
        // Cleared before initColorWithStatus, which would otherwise keep the ended grey and leave
        // the picture's alpha alone.
        m_actEnd = false;
        m_expiredImg->setHidden(true);
        m_gImageView->setAlpha(1);
        // A reused cell does not keep the grey of an ended item.
        initColorWithStatus(Utils::getNightModeStatus());
    }
    // Hidden only for a sale that has begun and ends later than CountdownWindow from now; an ended
    // or not yet published item keeps its label.
    m_gTimeLabel->setHidden(double(item.publish_time) < current && end - current > CountdownWindow);
    m_gRightBtn->setHidden(item.price <= 0);

    setGRightBtnState();
    setCountDown();
}

void GoodsCell::applyEndedLook() {
    m_actEnd = true;
    m_expiredImg->setHidden(false);
    m_gImageView->setAlpha(EndedAlpha);
    m_gTimeLabel->setTextColor(Color::grey(166));
}

kit::ui::Color GoodsCell::priceTagColor() const {
    return shownEndTime() > now() ? app_colors::brandRed() : Color::fromRGB(255, 169, 171);
}

void GoodsCell::removeTodayBadge() {
    if (m_tagTodayImgView) {
        m_tagTodayImgView->removeFromSuperview();
        // The empty pointer is what later calls test before they place or show the badge.
        m_tagTodayImgView.reset();
    }
}

void GoodsCell::setShowTodayImg(bool show) {
    // Only the flag and the label change here; m_shownGoods follows at the next setGoods.
    m_showTodayImg = show;
    if (show) {
        removeTodayBadge();
        m_gTimeLabel->setHidden(false);
        if (m_goodsModel) {
            m_gTimeLabel->setText("24小时售出" + Utils::stringFromInteger(m_goodsModel->hotGoods_count) + "件");
        }
    }
}

void GoodsCell::setControllerType(int64_t type) {
    m_controllerType = type;
    if (type == 1) {
        removeTodayBadge();
    }
}

void GoodsCell::setRowIndex(int64_t row) {
    m_rowIndex = row;
    if (m_tagTodayImgView) {
        // Provisional: the next resetWithMode shows or hides the badge by the item's age.
        m_tagTodayImgView->setHidden(false);
    }
}

void GoodsCell::setCountDown() {
    if (!m_goodsModel) {
        return;
    }
    if (m_showTodayImg) {
        m_gTimeLabel->setText("24小时售出" + Utils::stringFromInteger(m_goodsModel->hotGoods_count) + "件");
        return;
    }
    double left = shownEndTime() - now();
    if (left <= 0) {
        // Set either by setGoods or by the first pass below, so repeated calls leave the ended
        // text alone until setGoods brings a running item.
        if (m_actEnd) {
            return;
        }
        // Ended while on screen: the stamp and the item's publish age, once.
        applyEndedLook();
        m_gTimeLabel->setText(MMDateManager::dateManager()->startTimeStringWithGoods(*m_goodsModel));
        return;
    }
    m_gTimeLabel->setText("仅剩 " + Utils::timeDownStringFronTimeInterval(left));
}

// Layout

Rect GoodsCell::bigPictureFrame(const GoodsModel& goods, double width) {
    // Too large pictures are fitted to the row and smaller ones centred. In a width of 320, a 600
    // square becomes 320 by 320, a 640 by 320 picture becomes 320 by 160, and a 200 square keeps
    // its size at x 60.
    auto w = double(goods.goods_image_width);
    auto h = double(goods.goods_image_height);
    if (w == h) {
        return w > width ? Rect{0, 0, width, width} : Rect{(width - w) / 2, 0, w, w};
    }
    if (w > h) {
        return w > width ? Rect{0, 0, width, h * width / w} : Rect{(width - w) / 2, 0, w, h};
    }
    // A picture taller than the row is wide gets a square frame, and the aspect fill crops it: 300
    // by 600 shows as 320 by 320. If it is not taller, its width is smaller still and the side
    // margin stays positive.
    return h > width ? Rect{0, 0, width, width} : Rect{(width - w) / 2, 0, w, h};
}

void GoodsCell::resetWithMode(int64_t cellMode, bool /*animated*/) {
    m_cellMode = cellMode;
    setClipsToBounds(true);
    double width = bounds().width();
    // Any mode other than 1, 2 or 3 keeps these values, an empty picture frame and no stamp.
    m_x = 10;
    m_y = 10;
    m_cw = 0;
    Rect picture;
    std::string stamp;
    if (cellMode == 1) {
        double appWidth = app_screen::width();
        double side = appWidth == 414 ? 138.46153846153845 : appWidth == 375 ? 140 : 110;
        picture = {10, 10, side, side};
        // The picture ends at side + 10, so the text starts 12 points after it: a side of 140 puts
        // it at 162, and a row 375 wide leaves it 203.
        m_x = side + 22;
        m_cw = width - m_x - 10;
        stamp = "expired_sma.png";
    } else if (cellMode == 2) {
        picture = {10, 10, width - 20, width - 20};
        m_cw = width - 12;
        m_y = width;
        stamp = "expired_mid.png";
    } else if (cellMode == 3) {
        picture = m_goodsModel ? bigPictureFrame(*m_goodsModel, width) : Rect{};
        m_x = 12;
        m_cw = width - 24;
        // Taken from the full picture frame before the small preview replaces it below, so the
        // title stays put when the preview is enlarged.
        m_y = picture.height() + 10;
        stamp = "expired_big.png";
    }
    auto stampImage = stamp.empty() ? nullptr : bundlePicture(stamp);
    m_expiredImg->setImage(stampImage);
    Size stampSize = stampImage ? stampImage->size() : Size{};
    m_expiredImg->setFrame({0, 11, stampSize.width, stampSize.height});
    // Asked once per layout: the status bar's network type is read from the system.
    bool bigPicture = cellMode == 3 && usesBigPicture();
    // Clears the offer a reused cell may still show from its earlier row; showEnlargeOffer turns
    // both the button and the picture's tap on again where needed.
    if (m_btnEnlarge) {
        m_btnEnlarge->setHidden(true);
    }
    m_gImageView->setUserInteractionEnabled(false);

    // Measured from the label and not from the item, so that the leading spaces setGoods added
    // count towards the wrapping.
    std::string title = m_gNameLabel->text();
    double titleHeight = Utils::sizeWithString(title, {m_cw, 60}, m_gNameLabel->font()).height;

    if (cellMode == 3 && !bigPicture) {
        // Must run before the button's frame is set below, as the button is made only when first
        // needed.
        showEnlargeOffer();
        // Centres the preview in the large frame: 320 by 320 at the origin gives a 140 square at
        // 90, 90.
        picture = {picture.x() + (picture.width() - SmallPictureSide) / 2,
                   picture.y() + (picture.height() - SmallPictureSide) / 2, SmallPictureSide, SmallPictureSide};
        m_btnEnlarge->setFrame({picture.x(), picture.y() + 145, 140, 20});
    }
    // A picture is read at the size of its view: the view takes this item's frame before the load
    // starts, or a reused cell would read at its earlier row's size (and keep a larger read).
    m_gImageView->setFrame(picture);
    showGoodsImage(bigPicture);
    Rect logo = m_shopImgView->frame();
    m_shopImgView->setFrame({m_x, m_y, logo.width(), logo.height()});
    m_gNameLabel->setFrame({m_x, m_y - 5, m_cw, titleHeight + 5});
    m_collectView->setFrame({width + 5, bounds().height() - 105, CollectGoodsView::Width, CollectGoodsView::Height});

    if (m_tagTodayImgView) {
        double age = m_goodsModel ? now() - double(m_goodsModel->publish_time) : 0;
        // Without goods the age is 0 and for an unpublished item it is negative, so neither gets
        // the badge. The stamp's hidden state comes from setGoods, which therefore has to run
        // first.
        bool today = m_expiredImg->isHidden() && age > 0 && age < TodaySeconds;
        if (today) {
            Size size = m_tagTodayImgView->image() ? m_tagTodayImgView->image()->size() : Size{};
            m_tagTodayImgView->setFrame({0, 0, size.width, size.height});
        }
        m_tagTodayImgView->setHidden(!today);
    }
}

void GoodsCell::showEnlargeOffer() {
    // The button and the tap are made once and kept for reuse, since a second recogniser on the
    // picture would start the enlarging twice.
    if (!m_btnEnlarge) {
        m_btnEnlarge = Button::make(ButtonType::Custom, {0, 0, 140, 20});
        m_btnEnlarge->setImage(bundlePicture("enlarge.png"));
        m_btnEnlarge->setTitle("点击图片加载大图");
        m_btnEnlarge->setTitleColor(Color::grey(178));
        m_btnEnlarge->titleLabel()->setFont(Font::system(14));
        m_btnEnlarge->addTarget(ControlEvent::TouchUpInside, [this](Control&) { enlargeAction(); });
        contentView()->addSubview(m_btnEnlarge);
        m_enlarge = std::make_shared<TapGestureRecognizer>([this](GestureRecognizer& recognizer) {
            if (recognizer.state() == GestureState::Ended) {
                enlargeAction();
            }
        });
        m_gImageView->addGestureRecognizer(m_enlarge);
    }
    m_gImageView->setUserInteractionEnabled(true);
    m_btnEnlarge->setHidden(false);
}

bool GoodsCell::showsItsPictures() const {
    const auto& shop = m_goodsModel ? m_goodsModel->shopModel : nullptr;
    bool hasLogo = shop && !shop->tinyLogo.empty();
    // The goods picture needs a flag because its placeholder is an image too. The logo loads
    // without a placeholder and is cleared on reuse, so having an image is enough; a shop without
    // a logo address is not waited for.
    return m_pictureArrived && (!hasLogo || m_shopImgView->image());
}

bool GoodsCell::usesBigPicture() {
    // With this setting on, the large picture is used on every network and the connection is not
    // asked for.
    if (kit::AppContext::current().settings().boolForKey("kSwitchStatus")) {
        return true;
    }
    auto notifier = MMNetworkNotifcator::sharedNotifcator();
    // Either source reporting WiFi is enough.
    return notifier->networkConnectionType() == kit::DataNetworkType::WiFi ||
           notifier->netStatus() == kit::NetworkStatus::WiFi;
}

void GoodsCell::setGoodsImage() {
    // Starts a load without a layout, so the picture view must already have this item's frame.
    showGoodsImage(m_cellMode == 3 && usesBigPicture());
}

void GoodsCell::showGoodsImage(bool bigPicture) {
    std::string url;
    if (m_goodsModel) {
        url = bigPicture ? m_goodsModel->goods_image : m_goodsModel->goods_min_image;
    }
    // Called without goods as well, so that the load of an earlier item is still cancelled.
    loadPicture(url, bundlePicture(PicturePlaceholder));
}

void GoodsCell::loadPicture(const std::string& url, ImagePtr placeholder) {
    if (m_pictureLoad) {
        m_pictureLoad->cancel();
    }
    // Cleared before the load starts, so a completion that came during the call would not be
    // overwritten.
    m_pictureArrived = false;
    // The load is cancelled before the cell goes, so the completion never outlives it.
    m_pictureLoad = UIImageView_WebCache::setImageWithURL(m_gImageView, url, std::move(placeholder),
                                                          [this](bool loaded) { m_pictureArrived = loaded; });
}

void GoodsCell::enlargeAction() {
    if (m_cellMode != 3 || !m_goodsModel) {
        return;
    }
    if (m_btnEnlarge) {
        m_btnEnlarge->setHidden(true);
    }
    double width = bounds().width();
    const GoodsModel& item = *m_goodsModel;
    Rect picture = bigPictureFrame(item, width);
    // A square that fits the row is moved down: a 200 square in a row of 320 goes to x 60, y 10,
    // while a 400 square fills the width from y 0.
    if (item.goods_image_width == item.goods_image_height && double(item.goods_image_width) <= width) {
        picture.origin.y = 10;
    }
    m_gImageView->setFrame(picture);
    // Stops a second tap from starting the large load over again.
    m_gImageView->setUserInteractionEnabled(false);
    if (m_tagTodayImgView) {
        Rect badge = m_tagTodayImgView->frame();
        m_tagTodayImgView->setFrame({0, 0, badge.width(), badge.height()});
    }
    // The picture on show serves as the placeholder, so the preview stays visible until the large
    // one arrives.
    loadPicture(item.goods_image, m_gImageView->image());
}

// Colours

void GoodsCell::initColorWithStatus(bool night) {
    setBackgroundColor(night ? Color::grey(43) : Color::white());
    // An ended item keeps the alpha applyEndedLook gave it, by day and by night.
    if (!m_actEnd) {
        m_gImageView->setAlpha(night ? 0.7 : 1);
    }
    m_gNameLabel->setTextColor(night ? Color::grey(128) : Color::grey(69));
    m_saleCntLabel->setTextColor(night ? Color::grey(92) : Color::grey(123));
    if (night) {
        m_gTimeLabel->setTextAlignment(TextAlignment::Left);
        m_gTimeLabel->setBackgroundColor(Color::clear());
    } else {
        m_gTimeLabel->setTextAlignment(TextAlignment::Center);
        m_gTimeLabel->setBackgroundColor(Color::fromRGB(240, 241, 242));
    }
    // Ended comes first, so a change of night mode does not bring back the colour of a running
    // sale.
    m_gTimeLabel->setTextColor(m_actEnd ? Color::grey(166) : night ? Color::grey(92) : Color::fromRGB(228, 44, 49));
    m_collectView->bg_image()->setImage(
        bundlePicture(night ? "collect_background_night.png" : "collect_background.png"));
    m_collectView->setTitleColorForNight(night);
}

void GoodsCell::selecTagModel(const std::shared_ptr<TagModel>& tag) {
    auto feed = std::make_shared<SiftFeedListViewController>();
    feed->setSex(0);
    feed->setSortType(0);
    feed->setTagModel(tag);
    NavUniPush::push(feed);
}

// The overlay

void GoodsCell::rightAction() {
    // A cell without a delegate opens the overlay; a delegate that answers false uses up the tap.
    if (auto owner = delegate(); owner && !owner->cellCheckSiftViewHide()) {
        return;
    }
    // The badges were added after the overlay in the constructor and would otherwise lie over it.
    contentView()->bringSubviewToFront(m_collectView);
    m_collectView->setGoods(m_goodsModel);
    double width = bounds().width();
    auto overlay = m_collectView;
    // The closure holds the overlay itself, so it stays alive while the animation needs it. In a
    // row of 320 it comes to rest at x 205, and its y is kept.
    View::animate(OverlayOpenSeconds, [overlay, width] {
        overlay->setHidden(false);
        Rect frame = overlay->frame();
        overlay->setFrame(
            {width - CollectGoodsView::Width, frame.y(), CollectGoodsView::Width, CollectGoodsView::Height});
    });
    overlay->getDislikeReason();
}

void GoodsCell::removeCollectView() {
    auto overlay = m_collectView;
    // Uses the screen's width and not the cell's, so the overlay ends beyond the edge of any cell
    // that fits on the screen.
    double away = app_screen::width() + 5;
    if (overlay->isHidden()) {
        // Every cell hears "removeCollect": a closed overlay only keeps its place, unanimated.
        Rect frame = overlay->frame();
        overlay->setFrame({away, frame.y(), frame.width(), frame.height()});
        return;
    }
    std::weak_ptr<CollectGoodsView> weak = overlay;
    View::transition(
        overlay, OverlayCloseSeconds, ViewTransitionStyle::CrossDissolve,
        [overlay, away] {
            Rect frame = overlay->frame();
            overlay->setFrame({away, frame.y(), frame.width(), frame.height()});
        },
        [weak](bool) {
            if (auto view = weak.lock()) {
                // Hidden only when the transition ends. Until then the overlay still counts as
                // open, and another close runs the animated path again.
                view->setHidden(true);
            }
        });
}

bool GoodsCell::isCollectViewOpen() const {
    return !m_collectView->isHidden();
}

// Reuse

void GoodsCell::prepareForReuse() {
    CollectionViewCell::prepareForReuse();
    if (m_pictureLoad) {
        // A completion still under way would set m_pictureArrived for the next item. The goods
        // item itself stays until setGoods replaces it.
        m_pictureLoad->cancel();
        m_pictureLoad.reset();
    }
    m_pictureArrived = false;
    if (m_logoLoad) {
        m_logoLoad->cancel();
        m_logoLoad.reset();
    }
    m_gImageView->setImage(bundlePicture(PicturePlaceholder));
    // showsItsPictures takes any image here as the loaded logo, so the old one must not remain.
    m_shopImgView->setImage(nullptr);
    m_dingImage->setImage(nullptr);
    m_gTimeLabel->setText({});
    // Stops a running slide or fade first, so that the hidden state and the parked frame set below
    // take effect at once for the next row.
    m_collectView->removeAllAnimations();
    m_collectView->setHidden(true);
    Rect frame = m_collectView->frame();
    m_collectView->setFrame({bounds().width() + 5, frame.y(), frame.width(), frame.height()});
}
