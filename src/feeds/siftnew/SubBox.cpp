/*
 * Draws one footprint as a tile and answers taps according to the tile's state. setFpModel throws
 * away the old subviews and builds a content view holding the title view and the pin marker; the
 * slot picture chosen for the footprint's kind sets the tile's width. setBoxState fades, scales or
 * marks those views, so it shows an effect once setFpModel has run. In pin mode a tap goes through
 * setAction, which plays the hop, updates the footprint list, fades the marker and at the end
 * calls the rearrange block with the old and new index.
 */
#include "SubBox.h"

#include "SiftParts.h"

#include "store/FootprintsModel.h"
#include "store/UserBrowseCache.h"
#include "widgets/BundlePicture.h"
#include "widgets/UIImageView_WebCache.h"
#include "widgets/Utils.h"

#include "kit/base/AppContext.h"
#include "kit/ui/Animation.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

#include <nlohmann/json.hpp>

using namespace kit::ui;

namespace {

constexpr double SlotTop = 2.5;
constexpr double FadedAlpha = 0.6;
constexpr double PinModeScale = 0.8;
constexpr double HopSeconds = 0.3;
constexpr double PinFadeSeconds = 0.5;
constexpr double StateSeconds = 0.2;

Color titleGrey() {
    return Color::fromRGB(85, 85, 85);
}

} // namespace

void SubBox::setFpModel(std::shared_ptr<FootprintsModel> fpModel) {
    // A null footprint is replaced by a new record, so the code below reads m_fpModel without
    // checks.
    m_fpModel = fpModel ? std::move(fpModel) : FootprintsModel::initFootprintsModel();
    // The loop walks a copy because removing a view changes the subview list itself.
    for (const auto& subview : std::vector(subviews())) {
        subview->removeFromSuperview();
    }
    m_contentView = std::make_shared<View>(bounds());
    m_contentView->setBackgroundColor(Color::clear());
    // The content view takes no touches, so a tap on the picture or the title reaches the tile's
    // touchesEnded.
    m_contentView->setUserInteractionEnabled(false);
    addSubview(m_contentView);
    m_titleView = std::make_shared<View>(Rect{0, 0, 50, 55});
    m_titleView->setBackgroundColor(Color::clear());
    m_contentView->addSubview(m_titleView);

    // The slot's width is known once the title is built, so the frames are corrected afterwards. A
    // slot 60 wide gives a tile 68 wide and a title view 63 wide starting at x 3. The tile's
    // origin returns to 0, 0, so whoever lays out the tile has to place it after this call.
    double slotWidth = buildTitle();
    setFrame({0, 0, slotWidth + 8, TileHeight});
    m_contentView->setFrame(bounds());
    m_titleView->setFrame({3, 0, slotWidth + 3, TileHeight});

    ImagePtr pin = bundlePicture("sift_head_slot.png");
    Size pinSize = pin ? pin->size() : Size{};
    m_slotImgView =
        std::make_shared<ImageView>(Rect{0, TileHeight - pinSize.height + 1, pinSize.width, pinSize.height});
    m_slotImgView->setImage(pin);
    m_slotImgView->setBackgroundColor(Color::clear());
    // An unpinned footprint keeps its marker at alpha 0 instead of having none, since setAction
    // fades this same view in and out.
    m_slotImgView->setAlpha(m_fpModel->fPinup ? 1 : 0);
    m_contentView->addSubview(m_slotImgView);

    // Dropped first so that setBoxState does not go on hiding and showing the dot of an earlier
    // footprint.
    m_lbNum.reset();
    if (m_fpModel->showRedPoint) {
        m_lbNum = std::make_shared<Label>(Rect{m_titleView->bounds().width() - 8, 0, 8, 8});
        m_lbNum->setCornerRadius(4);
        m_lbNum->setBackgroundColor(Color::fromRGB(228, 44, 49));
        m_lbNum->setClipsToBounds(true);
        m_titleView->addSubview(m_lbNum);
    }
}

double SubBox::buildTitle() {
    switch (m_fpModel->fpCat) {
    case FootprintsModel::KindChannel:
        return buildChannelTitle();
    case FootprintsModel::KindShop:
        return buildShopTitle();
    case FootprintsModel::KindKeyword:
        return buildTextTitle("#" + m_fpModel->fpName + "#");
    default:
        return buildTextTitle(m_fpModel->fpName);
    }
}

std::shared_ptr<ImageView> SubBox::addSlotPicture(const std::string& name) {
    ImagePtr picture = bundlePicture(name);
    // A picture that is not found counts as 0 by 0; the slot width is then 0 and the tile shrinks
    // to 8 wide.
    Size size = picture ? picture->size() : Size{};
    auto slot = std::make_shared<ImageView>(Rect{1, SlotTop, size.width, size.height});
    slot->setImage(picture);
    m_titleView->addSubview(slot);
    return slot;
}

double SubBox::buildChannelTitle() {
    auto slot = addSlotPicture("sift_slot_shop.png");
    m_headImgView = std::make_shared<ImageView>(Rect{12, 5, 36, 36});
    m_headImgView->setBackgroundColor(Color::clear());
    m_headImgView->setCornerRadius(4.5);
    m_headImgView->setClipsToBounds(true);
    m_titleView->addSubview(m_headImgView);
    m_headLoad =
        UIImageView_WebCache::setImageWithURL(m_headImgView, m_fpModel->fpLogo, bundlePicture("goods_cell_place.png"));
    double slotWidth = slot->bounds().width();
    m_lbTitle = std::make_shared<Label>(Rect{5, 41, slotWidth - 5, 15});
    m_lbTitle->setBackgroundColor(Color::clear());
    m_lbTitle->setAdjustsFontSizeToFitWidth(true);
    m_lbTitle->setFont(Font::system(11));
    m_lbTitle->setTextColor(titleGrey());
    m_lbTitle->setTextAlignment(TextAlignment::Center);
    m_lbTitle->setText(m_fpModel->fpName);
    m_titleView->addSubview(m_lbTitle);
    return slotWidth;
}

double SubBox::buildShopTitle() {
    auto slot = addSlotPicture("sift_slot_shop.png");
    m_headImgView = std::make_shared<ImageView>(Rect{10, 10, 40, 40});
    m_headImgView->setBackgroundColor(Color{1, 1, 0, 1});
    m_headImgView->setCornerRadius(4.5);
    m_headImgView->setClipsToBounds(true);
    m_titleView->addSubview(m_headImgView);
    m_headLoad =
        UIImageView_WebCache::setImageWithURL(m_headImgView, m_fpModel->fpLogo, bundlePicture("goods_cell_place.png"));
    return slot->bounds().width();
}

double SubBox::buildTextTitle(const std::string& title) {
    Font font = Font::boldSystem(16);
    double titleWidth = Utils::sizeWithString(title, {100, 50}, font).width;
    // The measured text includes the hash signs buildTitle adds to a keyword. A width of 65 still
    // takes the small slot, 66 the big one.
    auto slot = addSlotPicture(titleWidth <= SmallSlotTitleWidth ? "sift_slot_small.png" : "sift_slot_big.png");
    double slotWidth = slot->bounds().width();
    m_lbTitle = std::make_shared<Label>(Rect{10, 5, slotWidth - 15, 50});
    m_lbTitle->setBackgroundColor(Color::clear());
    m_lbTitle->setNumberOfLines(2);
    m_lbTitle->setFont(font);
    m_lbTitle->setTextColor(titleGrey());
    m_lbTitle->setTextAlignment(TextAlignment::Center);
    // Cutting in the middle keeps both ends of a long title, so a keyword keeps its closing hash
    // sign.
    m_lbTitle->setLineBreakMode(LineBreakMode::TruncateMiddle);
    m_lbTitle->setText(title);
    m_titleView->addSubview(m_lbTitle);
    return slotWidth;
}

void SubBox::showCheckMark(const std::string& picture) {
    ImagePtr mark = bundlePicture(picture);
    if (!m_markImgView) {
        m_markImgView = std::make_shared<ImageView>();
        m_markImgView->setUserInteractionEnabled(false);
    }
    m_markImgView->setImage(mark);
    Size size = mark ? mark->size() : Size{};
    m_markImgView->setBounds({0, 0, size.width, size.height});
    // The mark sits on the tile rather than the content view, so fading and scaling leave it
    // alone. On a tile 68 by 62, a mark of 16 by 16 is centred at 53, 46.
    m_markImgView->setCenter({bounds().width() - size.width + 1, bounds().height() - size.height});
    if (!m_markImgView->superview()) {
        addSubview(m_markImgView);
    }
}

void SubBox::setBoxState(int64_t state) {
    // The old state is kept because the scale of pin mode has to be undone when normal mode
    // follows it. Setting a state clears the check, even if the state is the same as before. Until
    // setFpModel has run, the state is merely stored.
    int64_t previous = m_boxState;
    m_boxState = state;
    m_isChecked = false;
    if (m_markImgView) {
        m_markImgView->removeFromSuperview();
    }
    if (!m_contentView) {
        return;
    }
    auto content = m_contentView;
    switch (state) {
    case StateDelete:
        showCheckMark("sift_head_unchecked.png");
        content->setAlpha(FadedAlpha);
        if (m_lbNum) {
            m_lbNum->setHidden(true);
        }
        break;
    case StatePin:
        content->setAlpha(m_fpModel->fPinup ? 1 : FadedAlpha);
        View::animate(StateSeconds,
                      [content] { content->setTransform(AffineTransform::scale(PinModeScale, PinModeScale)); });
        if (m_lbNum) {
            m_lbNum->setHidden(true);
        }
        break;
    case StateNormal:
        content->setAlpha(1);
        if (previous == StatePin) {
            View::animate(StateSeconds, [content] { content->setTransform(AffineTransform::identity()); });
        }
        if (m_lbNum) {
            m_lbNum->setHidden(false);
        }
        break;
    default:
        break;
    }
}

void SubBox::touchesEnded(const Touches& /*touches*/) {
    switch (m_boxState) {
    case StateDelete:
        m_isChecked = !m_isChecked;
        showCheckMark(m_isChecked ? "sift_head_checked.png" : "sift_head_unchecked.png");
        break;
    case StatePin:
        setAction();
        break;
    case StateNormal:
        sift_parts::openGoodsList(m_fpModel);
        break;
    default:
        break;
    }
}

void SubBox::hop() {
    double w = m_titleView->bounds().width();
    double h = m_titleView->bounds().height();
    LayerAnimation path = LayerAnimation::keyframePath(
        {{w / 2 + 10, h / 2}, {w / 2 + 20, h / 2 - 15}, {w / 2 + 10, h / 2 + 5}}, HopSeconds);
    LayerAnimation group = LayerAnimation::group({path}, HopSeconds);
    group.curve = AnimationCurve::EaseInOut;
    // With these two settings the title would stay at the path's last point. The scheduled call
    // removes the animation after HopSeconds, so the title returns to its own place; the call does
    // nothing if the view is gone.
    group.removedOnCompletion = false;
    group.fillForwards = true;
    m_titleView->addAnimation(group, HopAnimationKey);
    std::weak_ptr<View> titleView = m_titleView;
    kit::AppContext::current().loop().schedule(HopSeconds, [titleView] {
        if (auto view = titleView.lock()) {
            removeImageView(*view);
        }
    });
}

void SubBox::removeImageView(View& view) {
    view.removeAllAnimations();
}

void SubBox::setAction() {
    hop();
    // The list's reply decides the new pin state and gives both positions, which are kept for the
    // block that runs after the fade.
    kit::Value reply = UserBrowseCache::shareUserBrowseCache()->updateFootMark(m_fpModel);
    bool pinned = kit::readFlag(reply, "fPinup", true);
    int64_t oldIndex = kit::readInteger(reply, "oldIndex");
    int64_t newIndex = kit::readInteger(reply, "newIndex");
    m_fpModel->fPinup = pinned;
    auto content = m_contentView;
    auto marker = m_slotImgView;
    auto titleView = m_titleView;
    if (pinned) {
        content->bringSubviewToFront(marker);
    } else {
        content->bringSubviewToFront(titleView);
    }
    std::weak_ptr<SubBox> weak = weakSelf<SubBox>();
    // The rearrange block waits for the end of the fade, so it is not called while the tile still
    // changes. An unpinned tile ends at the same alpha that setBoxState gives it in pin mode.
    View::animate(
        PinFadeSeconds,
        [content, marker, pinned] {
            marker->setAlpha(pinned ? 1 : 0);
            content->setAlpha(pinned ? 1 : FadedAlpha);
        },
        [weak, oldIndex, newIndex](bool) {
            auto box = weak.lock();
            if (box && box->m_rearrangeBlock) {
                box->m_rearrangeBlock(oldIndex, newIndex, false);
            }
        });
}
