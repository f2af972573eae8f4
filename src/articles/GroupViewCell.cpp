/*
 * Builds one list row once and refills it for each item. The constructor makes the parts,
 * setGroupModel puts an item's texts, pictures and colours into them, and layoutSubviews then
 * places them from the screen width and the measured height of the name. The model is kept, so
 * setCountDown can rewrite the time text on its own without touching the rest. The two picture
 * loads are kept as well, so that they can be stopped when the row gets another item.
 */
#include "GroupViewCell.h"

#include "GoodsMoneyText.h"

#include "store/GroupModel.h"
#include "store/ShopModel.h"
#include "widgets/BundlePicture.h"
#include "widgets/MMStrikeThroughLabel.h"
#include "widgets/UIImageView_WebCache.h"
#include "widgets/Utils.h"

#include "kit/base/AppContext.h"
#include "kit/base/Value.h"
#include "kit/ui/Screen.h"

#include <cstdlib>
#include <initializer_list>

using namespace kit::ui;

namespace {

constexpr double LogoSide = 14;
constexpr double GroupGoodsNameMaxHeight = 40;
const Color PriceRed = Color::fromRGB(248, 60, 65);
const Color Grey125 = Color::fromRGB(125, 125, 125);

std::shared_ptr<Label> sizedLabel(double size) {
    auto text = std::make_shared<Label>();
    text->setFont(Font::system(size));
    return text;
}

// Takes the handle by reference so that it is emptied too; an empty handle is left alone.
void cancel(std::shared_ptr<kit::ImageLoad>& load) {
    if (load) {
        load->cancel();
        load.reset();
    }
}

// A price shows two decimals when it has a fraction and none when it is whole (￥10, ￥9.90).
std::string money(double amount, const char* prefix) {
    return GoodsMoneyText::text(amount, prefix);
}

} // namespace

GroupViewCell::GroupViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)) {
    setSelectionStyle(TableViewCellSelectionStyle::None);
    // The content view is clear so that the row's own day or night background shows through it.
    contentView()->setBackgroundColor(Color::clear());
    initFrame();
}

void GroupViewCell::initFrame() {
    m_goodsImage = std::make_shared<ImageView>();
    m_goodsImage->setContentMode(ContentMode::ScaleAspectFit);
    m_goodsImage->setClipsToBounds(true);
    m_goodsImage->setImage(bundlePicture("goods_cell_place.png"));
    m_shopImage = std::make_shared<ImageView>();
    m_shopImage->setClipsToBounds(true);
    m_goodsName = sizedLabel(15);
    m_goodsName->setNumberOfLines(2);
    m_groupLabel = sizedLabel(12);
    m_groupLabel->setText("团购价:");
    m_groupPrice = sizedLabel(18);
    // The layout's width holds two digits before the point at this size: a larger price shrinks
    // to show whole.
    m_groupPrice->setAdjustsFontSizeToFitWidth(true);
    m_shipImage = std::make_shared<ImageView>();
    m_marketPrice = std::make_shared<MMStrikeThroughLabel>();
    m_marketPrice->setFont(Font::system(12));
    m_marketPrice->setStrikeThroughEnabled(true);
    m_timeLabel = sizedLabel(11);
    m_groupCount = sizedLabel(11);
    m_groupCount->setTextAlignment(TextAlignment::Right);
    m_line = std::make_shared<ImageView>();
    m_line->setBackgroundColor(Color::fromRGB(228, 228, 228));
    // The shop logo is missing from this list because setGroupModel adds it to the row itself.
    for (const auto& part :
         std::initializer_list<std::shared_ptr<View>>{m_goodsImage, m_goodsName, m_groupLabel, m_groupPrice,
                                                      m_shipImage, m_marketPrice, m_timeLabel, m_groupCount, m_line}) {
        contentView()->addSubview(part);
    }
    // Must come last, since it uses the labels and pictures made above without testing them for
    // null.
    initColorWithStatus(Utils::getNightModeStatus());
}

void GroupViewCell::setGroupModel(std::shared_ptr<GroupModel> group) {
    m_groupModel = std::move(group);
    // Stops the loads of the item shown before, so that a reused row does not get that item's
    // picture late.
    cancel(m_goodsLoad);
    cancel(m_shopLoad);
    // Without an item the old loads are stopped, but the texts and pictures already in the row
    // stay as they are.
    if (!m_groupModel) {
        return;
    }
    const GroupModel& item = *m_groupModel;
    // The logo sits on the row itself, over the four spaces that open the name (added once the
    // row is owned, which its constructor is not yet).
    if (!m_shopImage->superview()) {
        addSubview(m_shopImage);
    }
    m_goodsLoad =
        UIImageView_WebCache::setImageWithURL(m_goodsImage, item.goods_image, bundlePicture("group_cell_place.png"));
    // An item without a shop model asks with an empty address, and the logo has no placeholder.
    m_shopLoad = UIImageView_WebCache::setImageWithURL(
        m_shopImage, item.shopModel ? item.shopModel->tinyLogo : std::string(), nullptr);
    m_goodsName->setText("    " + item.goods_name);
    m_groupPrice->setText(money(item.group_price, "￥"));
    m_marketPrice->setText(money(item.market_price, "市场价￥"));
    setCountDown();
    m_groupCount->setText("已有" + kit::numberText(item.tg_user_count) + "人参团");
    initColorWithStatus(Utils::getNightModeStatus());
    // The height of the name depends on its new text, and every line below it hangs from that
    // height.
    setNeedsLayout();
}

// Gives the time left only when the whole text is a number and lies after `now`. With "1700000100"
// and now 1700000000, 100 seconds remain; with "12ab" the parse stops at the "a", remaining
// becomes 0 and the ended text is returned. An end time equal to `now` counts as ended.
std::string GroupViewCell::countDownText(const std::string& endTime, double now) {
    const char* start = endTime.c_str();
    char* end = nullptr;
    double endSeconds = std::strtod(start, &end);
    // For an empty text the parse also stops at the terminator, so emptiness needs its own test.
    bool isNumber = !endTime.empty() && end && *end == '\0';
    double remaining = isNumber ? endSeconds - now : 0;
    if (remaining > 0) {
        return "仅剩 " + Utils::timeDownStringFronTimeInterval(remaining);
    }
    return EndedText;
}

// Reads the clock again at each call, so repeated calls make the text count down; without an item
// the label is left alone.
void GroupViewCell::setCountDown() {
    if (m_groupModel) {
        m_timeLabel->setText(countDownText(m_groupModel->tg_end_time, kit::AppContext::current().now()));
    }
}

// Sets both the changing and the fixed colours, so one call is enough after a switch between day
// and night. The prices stay red and the two bottom texts grey in both modes.
void GroupViewCell::initColorWithStatus(bool night) {
    setBackgroundColor(night ? Color::fromRGB(43, 43, 43) : Color::white());
    m_goodsName->setTextColor(night ? Color::fromRGB(128, 128, 128) : Color::fromRGB(52, 52, 52));
    m_marketPrice->setTextColor(night ? Grey125 : Color::fromRGB(153, 153, 153));
    m_goodsImage->setAlpha(night ? 0.7 : 1);
    m_shipImage->setImage(bundlePicture(night ? "freeShip_night.png" : "freeShip_red.png"));
    m_groupLabel->setTextColor(PriceRed);
    m_groupPrice->setTextColor(PriceRed);
    m_timeLabel->setTextColor(Grey125);
    m_groupCount->setTextColor(Grey125);
}

// Matches exact widths only: 414 gives about 138.5, 375 gives 140, and any other width, such as
// 390, gives 110.
double GroupViewCell::pictureSide(double screenWidth) {
    if (screenWidth == 414) {
        return 1800.0 / 13;
    }
    return screenWidth == 375 ? 140 : 110;
}

double GroupViewCell::lineGap(double screenWidth) {
    return screenWidth == 414 || screenWidth == 375 ? 12 : 6;
}

// Places the lines from top to bottom, each from the bottom edge of the one before. At width 375
// the picture side is 140 and the gap 12, so the texts start at x 160 and the name is 195 wide,
// ending 20 before the edge. A name 40 high puts the price at y 59.5, the market price at 91.5 and
// the last line at 123.5.
void GroupViewCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    double w = Screen::current().applicationFrame().width();
    double h = bounds().height();
    double side = pictureSide(w);
    double gap = lineGap(w);
    double left = 10 + side + 10;
    double textWidth = w - (10 + side) - 30;
    m_line->setFrame({0, h - 0.5, bounds().width(), 0.5});
    m_goodsImage->setFrame({10, (h - side) / 2, side, side});
    m_shopImage->setFrame({left, 10, LogoSide, LogoSide});
    // Measured with the same font size the label was given in initFrame; changing one without the
    // other would give the name a wrong height.
    double nameHeight =
        Utils::sizeWithString(m_goodsName->text(), {textWidth, GroupGoodsNameMaxHeight}, Font::system(15)).height;
    m_goodsName->setFrame({left, 7.5, textWidth, nameHeight});
    double priceY = m_goodsName->frame().maxY() + gap;
    m_groupLabel->setFrame({left, priceY, 50, 20});
    m_groupPrice->setFrame({m_groupLabel->frame().maxX(), priceY, 70, 20});
    m_shipImage->setFrame({m_groupPrice->frame().maxX() + 1, priceY + 3, 30, 15});
    m_marketPrice->setFrame({left, m_groupPrice->frame().maxY() + gap, 100, 20});
    double lastY = m_marketPrice->frame().maxY() + gap;
    m_timeLabel->setFrame({left, lastY, 165, 20});
    m_groupCount->setFrame({w - 115, lastY, 100, 20});
}
