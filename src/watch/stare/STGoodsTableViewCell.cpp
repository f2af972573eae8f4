/*
 * Shows a watched goods item as a row with its picture, name, prices, a badge for its price class
 * and an arrow that folds the curve row. build() makes the views once, and setStareGoods() refills
 * them for each goods item. The name's height varies and the prices hang below it, so fillName()
 * has to run before fillPrices(). Whether the curve is shown is kept in the goods model, not in
 * the cell, so it survives the cell's reuse. Folding and removal are passed on to the delegate.
 */
#include "STGoodsTableViewCell.h"

#include "StareGoodsModel.h"

#include "goods/GoodsMoneyText.h"
#include "net/state/MMNetworkNotifcator.h"
#include "store/ShopModel.h"
#include "widgets/BundlePicture.h"
#include "widgets/UIButton_Utils.h"
#include "widgets/UIImageView_SeperateLine.h"
#include "widgets/UIImageView_WebCache.h"
#include "widgets/Utils.h"

#include "kit/base/AppContext.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TextLayout.h"

#include <algorithm>
#include <cmath>

using kit::ui::Color;
using kit::ui::Font;
using kit::ui::Rect;

namespace {

constexpr const char* PicturePlaceholder = "group_cell_place.png";
// Room for the shop logo before the name's first word.
constexpr const char* NameIndent = "    ";
constexpr double GoodsNameMaxHeight = 60;
// The picture starts at 10 and is 110 high; the badge row is placed from this edge.
constexpr double PictureBottom = 120;

// One colour serves both the badge's background and the sentence beside it.
struct PriceClass {
    const char* badge;
    Color colour;
};

PriceClass priceClassOf(int64_t flag) {
    switch (flag) {
    case StareGoodsModel::OffShelf:
        return {"下架", Color::fromRGB(178, 178, 178)};
    case StareGoodsModel::Preview:
        return {"预告", Color::fromRGB(241, 147, 36)};
    case StareGoodsModel::PriceUp:
        return {"涨价", Color::fromRGB(248, 64, 65)};
    case StareGoodsModel::PriceDown:
        return {"降价", Color::fromRGB(172, 177, 65)};
    case StareGoodsModel::Unchanged:
        return {"平稳", Color::fromRGB(66, 156, 244)};
    // An unknown flag gives an empty badge on a clear background, and classText() gives no
    // sentence, so the badge row shows just the arrow.
    default:
        return {"", Color::clear()};
    }
}

std::string classText(const StareGoodsModel& goods) {
    switch (goods.goodsFlag) {
    case StareGoodsModel::OffShelf:
        return "商品已下架";
    case StareGoodsModel::Preview: {
        double left = double(goods.publish_time) - kit::AppContext::current().now();
        // At the publish time itself nothing is left, and the text changes from the countdown to
        // the running sale.
        return left > 0 ? Utils::timeDownStringFronTimeInterval(left) + " 后开始抢购" : "抢购中";
    }
    case StareGoodsModel::PriceUp:
        return "比被“盯”时的价格涨了" + GoodsMoneyText::text(goods.gapPrice, "") + "元";
    case StareGoodsModel::PriceDown:
        return "比被“盯”时的价格降了" + GoodsMoneyText::text(goods.gapPrice, "") + "元";
    case StareGoodsModel::Unchanged:
        return "价格无变化";
    default:
        return "";
    }
}

std::shared_ptr<kit::ui::Label> clearCellLabel(const Rect& frame, const Font& font) {
    auto label = std::make_shared<kit::ui::Label>(frame);
    label->setBackgroundColor(Color::clear());
    label->setFont(font);
    return label;
}

} // namespace

STGoodsTableViewCell::STGoodsTableViewCell(kit::ui::TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)) {}

STGoodsTableViewCell::~STGoodsTableViewCell() = default;

std::shared_ptr<STGoodsTableViewCell> STGoodsTableViewCell::initWithStyle(kit::ui::TableViewCellStyle style,
                                                                          const std::string& reuseIdentifier) {
    auto cell = std::make_shared<STGoodsTableViewCell>(style, reuseIdentifier);
    // Runs after make_shared because it takes a weak pointer to the cell, which needs an existing
    // shared owner.
    cell->build();
    return cell;
}

void STGoodsTableViewCell::build() {
    double s = kit::ui::Screen::current().applicationFrame().size.width;
    setSelectionStyle(kit::ui::TableViewCellSelectionStyle::None);
    m_imageView = std::make_shared<kit::ui::ImageView>(Rect{10, 10, 110, 110});
    m_imageView->setContentMode(kit::ui::ContentMode::ScaleAspectFit);
    m_imageView->setBackgroundColor(Color::clear());
    m_shopImgView = std::make_shared<kit::ui::ImageView>(Rect{130, 14, 12, 12});
    m_gNameLabel = clearCellLabel({130, 10, s - 140, 50}, Font::system(15));
    m_gNameLabel->setNumberOfLines(3);
    m_gNameLabel->setLineBreakMode(kit::ui::LineBreakMode::TruncateTail);
    // The y of 0 and width of 10 are provisional here and for the watched price; fillPrices() sets
    // both from the texts.
    m_priceLabel = clearCellLabel({128, 0, 10, 22}, Font::boldSystem(20));
    m_priceLabel->setTextColor(Color::fromRGB(248, 60, 65));
    m_starePriceLabel = clearCellLabel({130, 0, 10, 15}, Font::system(13));
    m_starePriceLabel->setTextColor(Color::fromRGB(123, 123, 123));
    m_shipImage = std::make_shared<kit::ui::ImageView>(
        bundlePicture(Utils::getNightModeStatus() ? "freeShip_night.png" : "freeShip_red.png"));
    m_shipImage->setContentMode(kit::ui::ContentMode::ScaleAspectFit);
    m_shipImage->setBackgroundColor(Color::clear());
    m_shipImage->setHidden(true);
    m_flagLabel = clearCellLabel({10, PictureBottom + 8, 40, 18}, Font::boldSystem(13));
    m_flagLabel->setTextColor(Color::white());
    m_flagLabel->setTextAlignment(kit::ui::TextAlignment::Center);
    m_flagLabel->setCornerRadius(4);
    m_flagLabel->setClipsToBounds(true);
    Rect badge = m_flagLabel->frame();
    m_flagWord = clearCellLabel({badge.maxX() + 5, badge.y(), 200, 18}, Font::boldSystem(13));
    m_foldImg = std::make_shared<kit::ui::ImageView>(bundlePicture(UnfoldImage));
    kit::ui::Size arrow = m_foldImg->frame().size;
    // Right-aligned with a margin of 10 and centred on the class sentence, which runs from 128 to
    // 146 and so has its middle at 137.
    m_foldImg->setFrame(
        {s - 10 - arrow.width, m_flagWord->frame().midY() - arrow.height / 2, arrow.width, arrow.height});
    // Spans the full row width from 127 to 147, so a tap on the badge, the sentence or the arrow
    // folds the curve.
    m_foldButton = kit::ui::Button::make(kit::ui::ButtonType::Custom, {0, badge.y() - 1, s, 20});
    // The cell owns the button and the button owns this action, so a shared pointer here would
    // keep the cell alive for good.
    std::weak_ptr<STGoodsTableViewCell> weak = sharedSelf<STGoodsTableViewCell>();
    UIButton_Utils::addTarget(*m_foldButton, [weak](kit::ui::Control&) {
        if (auto cell = weak.lock()) {
            cell->foldBtnAction();
        }
    });
    m_separator = UIImageView_SeperateLine::briefSeperateLineWithFrame({0, Height - 0.5, s, 0.5});
    // The button comes after the badge, the sentence and the arrow, so it lies above them and
    // receives their taps.
    for (const std::shared_ptr<kit::ui::View>& view : std::initializer_list<std::shared_ptr<kit::ui::View>>{
             m_imageView, m_shopImgView, m_gNameLabel, m_priceLabel, m_starePriceLabel, m_shipImage, m_flagLabel,
             m_flagWord, m_foldImg, m_foldButton, m_separator}) {
        contentView()->addSubview(view);
    }
    applyColours(Utils::getNightModeStatus());
}

void STGoodsTableViewCell::applyColours(bool night) {
    Color background = night ? Color::fromRGB(43, 43, 43) : Color::white();
    setBackgroundColor(background);
    contentView()->setBackgroundColor(background);
    m_imageView->setAlpha(night ? 0.7 : 1);
    m_gNameLabel->setTextColor(Color::fromRGB(night ? 128 : 69, night ? 128 : 69, night ? 128 : 69));
    // By day the separator keeps the colour it was made with.
    if (night) {
        m_separator->setBackgroundColor(Color::fromRGB(63, 63, 63));
    }
}

void STGoodsTableViewCell::setStareGoods(std::shared_ptr<StareGoodsModel> goods) {
    m_stareGoods = std::move(goods);
    // With null goods the views keep their last content, and a tap on the fold button does
    // nothing.
    if (!m_stareGoods) {
        return;
    }
    m_pictureLoad = UIImageView_WebCache::setImageWithURL(m_imageView, m_stareGoods->goods_min_image,
                                                          bundlePicture(PicturePlaceholder));
    // The goods may come without a shop, so its logo is read just when the shop is there.
    m_logoLoad = UIImageView_WebCache::setImageWithURL(
        m_shopImgView, m_stareGoods->shopModel ? m_stareGoods->shopModel->tinyLogo : "", nullptr);
    fillName();
    fillPrices();
    fillClass();
    setFoldBtnState();
}

// Fits the label to the name, up to three lines. The frame's width never changes, so each
// measurement starts from the same width even though the height was set for earlier goods.
void STGoodsTableViewCell::fillName() {
    std::string name = NameIndent + m_stareGoods->title;
    m_gNameLabel->setText(name);
    Rect frame = m_gNameLabel->frame();
    kit::ui::Size fitted = kit::ui::TextLayout::measure(name, m_gNameLabel->font(), {frame.width(), GoodsNameMaxHeight},
                                                        kit::ui::LineBreakMode::WordWrap, 3);
    // Rounded up with 2 to spare: a measured height of 35.8 gives 38.
    m_gNameLabel->setFrame({frame.x(), frame.y(), frame.width(), std::ceil(fitted.height) + 2});
}

// Stacks the prices under the name. A name label 38 high ends at 48, so the price runs from 54 to
// 76 and the watched price starts at 82. With a name at the full 60 the watched price ends at 121,
// still above the badge at 128.
void STGoodsTableViewCell::fillPrices() {
    const StareGoodsModel& goods = *m_stareGoods;
    m_priceLabel->setText(GoodsMoneyText::text(goods.price));
    Rect price = m_priceLabel->frame();
    double priceWidth = Utils::sizeWithString(m_priceLabel->text(), {0, 0}, m_priceLabel->font()).width + 5;
    m_priceLabel->setFrame({price.x(), m_gNameLabel->frame().maxY() + 6, priceWidth, price.height()});
    // Read again because the shipping picture and the watched price are placed from the new edges.
    price = m_priceLabel->frame();
    // Set in both cases, since a reused cell may still show the picture of the previous goods.
    m_shipImage->setHidden(!goods.is_freeShip);
    if (goods.is_freeShip) {
        kit::ui::Size ship = m_shipImage->frame().size;
        m_shipImage->setFrame({price.maxX() + 10, price.midY() - ship.height / 2, ship.width, ship.height});
    }
    // A watched price of 0 or less counts as none, and its label is hidden.
    m_starePriceLabel->setHidden(goods.starePrice <= 0);
    if (goods.starePrice > 0) {
        std::string text = GoodsMoneyText::text(goods.starePrice, "被“盯”时的价格￥");
        m_starePriceLabel->setText(text);
        double width = Utils::sizeWithString(text, {200, 20}, Font::system(13)).width + 5;
        Rect stare = m_starePriceLabel->frame();
        m_starePriceLabel->setFrame({stare.x(), price.maxY() + 6, width, stare.height()});
    }
}

void STGoodsTableViewCell::fillClass() {
    PriceClass priceClass = priceClassOf(m_stareGoods->goodsFlag);
    m_flagLabel->setText(priceClass.badge);
    m_flagLabel->setBackgroundColor(priceClass.colour);
    m_flagWord->setTextColor(priceClass.colour);
    m_flagWord->setText(classText(*m_stareGoods));
}

// The arrow follows the goods' own flag; without goods it shows the unfold picture.
void STGoodsTableViewCell::setFoldBtnState() {
    bool shown = m_stareGoods && m_stareGoods->isShowCurve;
    m_foldImg->setImage(bundlePicture(shown ? FoldImage : UnfoldImage));
}

void STGoodsTableViewCell::foldBtnAction() {
    if (!m_stareGoods) {
        return;
    }
    // Flipped before the delegate is called, so the delegate finds the new state in the goods. The
    // arrow is updated after the call, from the goods the cell holds by then, and also when there
    // is no delegate.
    m_stareGoods->isShowCurve = !m_stareGoods->isShowCurve;
    if (auto delegate = m_delegate.lock()) {
        delegate->showPriceCurve(*this);
    }
    setFoldBtnState();
}

// Does nothing without a network connection. The cell itself removes nothing; it leaves that to
// the delegate.
void STGoodsTableViewCell::stareAction() {
    if (!MMNetworkNotifcator::sharedNotifcator()->networkConnection()) {
        return;
    }
    if (auto delegate = m_delegate.lock()) {
        delegate->removeStare(*this);
    }
}
