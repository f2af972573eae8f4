/*
 * Draws a ranked goods item in the big layout, from the picture down to a framed comment.
 * setGoods() drives it: the base takes the item first, then the badge, price and comment are
 * filled, resetWithMode() stacks the parts and initColorWithStatus() colours them. The layout
 * reads the sizes that the fill left in the labels, so that order matters. heightForRowWithGoods()
 * works out the height separately from the goods item, so its constants have to be kept in step
 * with the layout.
 */
#include "GoodsCellHot.h"

#include "CollectGoodsView.h"
#include "GoodsCellHeight.h"
#include "GoodsMoneyText.h"
#include "GoodsTagWrap.h"
#include "GoodsTemplateLayout.h"
#include "TagSetView.h"

#include "app/AppColors.h"
#include "store/GoodsModel.h"
#include "store/TagModel.h"
#include "widgets/BundlePicture.h"
#include "widgets/UILabel_Utils.h"
#include "widgets/Utils.h"

#include "kit/base/Text.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TextLayout.h"

#include <vector>

using namespace kit::ui;
using goods_layout::moveTo;

namespace {

constexpr double TextLeft = 12;
constexpr double CommentSide = 10;
constexpr double CommentMaxHeight = 200;

// A picture that cannot be loaded counts as 0 high, so its view takes no space in the stack.
double pictureHeight(const char* name) {
    ImagePtr picture = bundlePicture(name);
    return picture ? picture->size().height : 0;
}

// The title as the row height counts it: without the leading blanks the cell puts before it.
std::string trimmedTitle(const std::string& title) {
    // Strips leading spaces and keeps trailing ones; a title of nothing but spaces becomes empty.
    size_t start = title.find_first_not_of(' ');
    return start == std::string::npos ? std::string() : title.substr(start);
}

} // namespace

GoodsCellHot::GoodsCellHot() {
    setBackgroundColor(Color::white());
    double width = frame().width();
    m_priceLabel = std::make_shared<Label>(Rect{0, 0, 10, 17});
    m_priceLabel->setFont(Font::system(15));
    m_priceLabel->setTextColor(Color::white());
    m_priceLabel->setBackgroundColor(app_colors::brandRed());
    contentView()->addSubview(m_priceLabel);

    m_shipImage = std::make_shared<ImageView>(bundlePicture("freeShip_red.png"));
    m_shipImage->setBackgroundColor(Color::clear());
    contentView()->addSubview(m_shipImage);

    m_btmImage = std::make_shared<ImageView>(Rect{0, 0, width, pictureHeight("hotCell_bottom.png")});
    m_btmImage->setBackgroundColor(Color::clear());
    contentView()->addSubview(m_btmImage);
    m_topImage = std::make_shared<ImageView>(Rect{0, 0, width, pictureHeight("hotCell_top.png")});
    m_topImage->setBackgroundColor(Color::clear());
    contentView()->addSubview(m_topImage);

    m_commentLabel = UILabel_Utils::defLabelWithFrame({CommentSide, 0, width - 2 * CommentSide, 10}, Font::system(11));
    m_commentLabel->setTextColor(Color::fromRGB(102, 102, 102));
    contentView()->addSubview(m_commentLabel);

    // The hot list offers no overlay.
    gRightBtn()->removeFromSuperview();
}

// The badge is made on the first call and reused afterwards, with the label added after the
// picture so that the number lies on top. Row 0 reads "第1名" and row 9 "第10名"; from row 10 the
// label is hidden and the picture stays.
void GoodsCellHot::setIndex(int64_t row) {
    if (!m_indexLabel) {
        m_indexImage = std::make_shared<ImageView>(bundlePicture("hotCell_index.png"));
        Size badge = m_indexImage->frame().size;
        m_indexImage->setFrame({20, 0, badge.width, badge.height});
        contentView()->addSubview(m_indexImage);
        m_indexLabel = std::make_shared<Label>(Rect{20, 0, badge.width, 40});
        m_indexLabel->setBackgroundColor(Color::clear());
        m_indexLabel->setTextAlignment(TextAlignment::Center);
        m_indexLabel->setFont(Font::boldSystem(15));
        m_indexLabel->setTextColor(Color::white());
        contentView()->addSubview(m_indexLabel);
    }
    if (row >= NumberedRanks) {
        m_indexLabel->setHidden(true);
        return;
    }
    // A reused cell may come from a row beyond the numbered ranks, with its label still hidden.
    m_indexLabel->setHidden(false);
    m_indexLabel->setText("第" + std::to_string(row + 1) + "名");
}

// The argument is moved into the base, so the item is read back through goodsModel() from here on.
// Without an item the method stops there and leaves this class's own parts as they were.
void GoodsCellHot::setGoods(std::shared_ptr<GoodsModel> goods, int64_t cellMode) {
    GoodsCell::setGoods(std::move(goods), 3);
    if (!goodsModel()) {
        return;
    }
    setIndex(goodsModel()->index);
    showPrice(goodsModel()->price);
    showComment(goodsModel()->comment);
    resetWithMode(cellMode, true);
    if (tagTodayImgView()) {
        tagTodayImgView()->setHidden(true);
    }
    initColorWithStatus(Utils::getNightModeStatus());
}

void GoodsCellHot::showPrice(double price) {
    GoodsMoneyText::fillPriceTag(*m_priceLabel, GoodsMoneyText::text(price));
}

// Sets the text and the height of the comment label; its y stays 0 until resetWithMode() puts it
// under the top picture.
void GoodsCellHot::showComment(const std::string& comment) {
    if (comment.empty()) {
        m_commentLabel->setHidden(true);
        return;
    }
    AttributedString text(CommentPrefix + comment);
    // The colour range counts UTF-16 units, not bytes: the prefix is 5 units long but 15 bytes in
    // UTF-8.
    text.setColor(Color::fromRGB(229, 52, 57), 0, kit::utf16Length(CommentPrefix));
    m_commentLabel->setAttributedText(std::move(text));
    double width = bounds().width() - 2 * CommentSide;
    double height =
        Utils::sizeWithString(m_commentLabel->text(), {width, CommentMaxHeight}, m_commentLabel->font()).height;
    m_commentLabel->setFrame({CommentSide, 0, width, height});
    m_commentLabel->setHidden(false);
}

// Places the parts from top to bottom, each from the frame set just before it: price under the
// title, time and sales, tags, top picture, comment, bottom picture. Moving a step ahead of the
// one it reads from would use the frame of the previous item.
void GoodsCellHot::resetWithMode(int64_t, bool animated) {
    GoodsCell::resetWithMode(3, animated);
    double width = bounds().width();
    moveTo(*m_priceLabel, {TextLeft, gNameLabel()->frame().maxY() + 5});
    Rect price = m_priceLabel->frame();
    moveTo(*m_shipImage, {price.maxX() + 10, price.y()});
    // With the title ending at 340, the price starts at 345 and this row at 345 + 20 + 6 = 371.
    double row = price.y() + 20 + 6;
    moveTo(*gTimeLabel(), {TextLeft, row});
    moveTo(*saleCntLabel(), {TextLeft + gTimeLabel()->frame().width() + 5, row});
    tagSetView()->setWidth(width, 3);
    moveTo(*tagSetView(), {tagSetView()->frame().x(), saleCntLabel()->frame().maxY()});

    m_topImage->setFrame({0, tagSetView()->frame().maxY() + 2, width, m_topImage->frame().height()});
    moveTo(*m_commentLabel, {m_commentLabel->frame().x(), m_topImage->frame().maxY()});
    m_btmImage->setFrame({0, m_commentLabel->frame().maxY(), width, m_btmImage->frame().height()});

    // At night the tag has to be clear instead, which is why setGoods() applies the colours after
    // the layout.
    m_priceLabel->setBackgroundColor(priceTagColor());
    // Starts 5 beyond the cell's right edge, outside its bounds.
    collectView()->setFrame({width + 5, row - 30, CollectGoodsView::Width, CollectGoodsView::Height});
}

void GoodsCellHot::initColorWithStatus(bool night) {
    GoodsCell::initColorWithStatus(night);
    // Without a price label this class's parts are not built yet, and just the base's colours
    // apply.
    if (!m_priceLabel) {
        return;
    }
    m_shipImage->setImage(bundlePicture(night ? "freeShip_night.png" : "freeShip_red.png"));
    m_priceLabel->setTextColor(night ? Color::fromRGB(248, 60, 65) : Color::white());
    // An ended sale keeps its pale tag by day.
    m_priceLabel->setBackgroundColor(night ? Color::clear() : priceTagColor());
    double alpha = night ? 0.5 : 1;
    // The number's label is null until the first setIndex().
    if (m_indexLabel) {
        m_indexLabel->setAlpha(alpha);
    }
    m_topImage->setAlpha(alpha);
    m_btmImage->setAlpha(alpha);
    m_topImage->setImage(bundlePicture(night ? "hotCell_top_night.png" : "hotCell_top.png"));
    m_btmImage->setImage(bundlePicture(night ? "hotCell_bottom_night.png" : "hotCell_bottom.png"));
}

// On a 320 screen a 300 x 300 picture and an 18-high title give 300 + 18 + 40 + 20 = 378. A
// comment 14 high adds 14 + 30 = 44, and tags that fit without a wrap add 20, which makes 442.
double GoodsCellHot::heightForRowWithGoods(const GoodsModel& goods, int64_t) {
    double screenWidth = Screen::current().applicationFrame().width();
    double picture = GoodsCellHeight::bigPictureHeight(goods, screenWidth);
    double title = Utils::sizeWithString(trimmedTitle(goods.title), {screenWidth - 24, 60}, Font::system(15)).height;
    double height = picture + title + 40 + 20;
    if (!goods.comment.empty()) {
        // Uses the same prefix, side margins, height limit and font size as showComment(), so that
        // both arrive at the same comment height when the cell is as wide as the screen.
        height += Utils::sizeWithString(CommentPrefix + goods.comment,
                                        {screenWidth - 2 * CommentSide, CommentMaxHeight}, Font::system(11))
                      .height +
                  30;
    }
    if (!goods.tagArray.empty()) {
        std::vector<double> widths;
        for (const auto& tag : goods.tagArray) {
            widths.push_back(tag ? tag->nameWidth : 0);
        }
        height += 18 * GoodsTagWrap::wraps(widths, TextLeft, screenWidth - TextLeft) + 20;
    }
    return height;
}
