/*
 * Builds and fills a list row for one goods item, and works out the height such a row needs.
 * setGoods puts the texts and picture in place and decides whether the sale is over, then
 * setCountDown keeps the time text current on later calls. The two share m_actEnd, which stops the
 * text of a finished sale from being written again. The frames follow in layoutSubviews, so a
 * change to its spacing also has to be made in heightForRowWithGoods.
 */
#include "AttentionShopGoodCell.h"

#include "CollectGoodsPriceView.h"
#include "GoodsCell.h"
#include "MMDateManager.h"

#include "store/GoodsModel.h"
#include "store/ShopModel.h"
#include "widgets/BundlePicture.h"
#include "widgets/UIButton_Utils.h"
#include "widgets/Utils.h"

#include "kit/base/AppContext.h"

#include <algorithm>

using namespace kit::ui;

namespace {

// The right column's left edge, and how far the text column stays off the row's right edge.
constexpr double Column = 132;
constexpr double TitleInset = 142;
constexpr double ShopGoodsTitleMaxHeight = 60;
const Color Running = Color::fromRGB(228, 44, 49);
const Color Ended = Color::fromRGB(166, 166, 166);

// The title is measured in a box 60 points high, so a long title cannot stretch the row further.
// The row height and layoutSubviews both measure with this, in the same 15-point font as the name
// label.
double shopGoodsTitleHeight(const std::string& title, double width) {
    return Utils::sizeWithString(title, {width, ShopGoodsTitleMaxHeight}, Font::system(15)).height;
}

// The price block's range and marker take 55 points; the plain price 20.
double priceBlockHeight(const GoodsModel& goods) {
    return goods.hasPriceRate ? 55 : 20;
}

} // namespace

AttentionShopGoodCell::AttentionShopGoodCell(TableViewCellStyle style, std::string reuseIdentifier)
    : AttentionCell(style, std::move(reuseIdentifier), GoodsBadge) {
    initUI();
}

// The night colours are read once, while the row is built; setGoods does not set them again.
void AttentionShopGoodCell::initUI() {
    m_gImageView = std::make_shared<ImageView>(Rect{10, 0, 110, 110});
    m_shopNameLabel = std::make_shared<Label>();
    m_shopNameLabel->setFont(Font::system(11));
    m_shopNameLabel->setTextColor(isNight() ? Color::fromRGB(128, 128, 128) : Color::fromRGB(134, 139, 152));
    m_gNameLabel = std::make_shared<Label>();
    m_gNameLabel->setFont(Font::system(15));
    m_gNameLabel->setNumberOfLines(3);
    m_gNameLabel->setLineBreakMode(LineBreakMode::TruncateTail);
    m_gNameLabel->setTextColor(titleColor());
    m_gPriceView = CollectGoodsPriceView::make({0, 0, 0, 50});
    m_gTimeLabel = std::make_shared<Label>();
    m_gTimeLabel->setFont(Font::system(13));
    m_gTimeLabel->setTextAlignment(TextAlignment::Center);
    m_gTimeLabel->setAdjustsFontSizeToFitWidth(true);
    m_gTimeLabel->setBackgroundColor(isNight() ? Color::clear() : Color::fromRGB(240, 241, 242));
    m_gCountLabel = std::make_shared<Label>();
    m_gCountLabel->setFont(Font::system(15));
    m_gCountLabel->setTextColor(Color::fromRGB(255, 205, 52));
    m_gRightBtn = Button::make(ButtonType::Custom);
    UIButton_Utils::setNormalImage(*m_gRightBtn, bundlePicture(RemovePicture));
    // The button belongs to the row, so the handler holds the bare pointer: a shared one would
    // make a cycle that keeps the row alive.
    UIButton_Utils::addTarget(*m_gRightBtn, [this](Control&) { rightAction(); });
    if (isNight()) {
        for (const auto& part :
             std::initializer_list<std::shared_ptr<View>>{m_gImageView, m_gRightBtn, m_gCountLabel}) {
            part->setAlpha(0.7);
        }
    }
    for (const auto& part :
         std::initializer_list<std::shared_ptr<View>>{m_gImageView, m_shopNameLabel, m_gNameLabel, m_gPriceView,
                                                      m_gTimeLabel, m_gCountLabel, m_gRightBtn, m_type_label}) {
        contentView()->addSubview(part);
    }
}

double AttentionShopGoodCell::heightForRowWithGoods(const GoodsModel* goods, int64_t cellStyle) {
    if (!goods) {
        return 0;
    }
    double width = rowWidth();
    double rate = goods->hasPriceRate ? 60 : 20;
    switch (cellStyle) {
    case 1:
        // layoutSubviews uses 64 points besides the title and the price block, which the 65
        // covers, and the minimum of 130 leaves room for the 110-point picture. A 20-point title
        // with a plain price gives 20 + 65 + 20 = 105, so the row becomes 130 + 8 = 138.
        return std::max(shopGoodsTitleHeight(goods->title, width - TitleInset) + 65 + rate, 130.0) + 8;
    case 2:
        // The title is measured at the width of one column: 149.5 points when the row is 320 wide.
        return 150 + 10 + shopGoodsTitleHeight(goods->title, (width - 20) / 2 - 0.5) + 65 + rate + 8;
    case 3:
        break;
    default:
        return 10 + shopGoodsTitleHeight(goods->title, 0) + 65 + rate + 8;
    }
    double w = double(goods->goods_image_width);
    double h = double(goods->goods_image_height);
    // A square or upright picture is capped at the row's width, and a wide one is scaled by the
    // ratio of its sides: 640 × 320 in a row of 320 gives 320 × 320 / 640 = 160. A wide picture
    // that already fits keeps its own height, and a size of 0 × 0 takes the square branch and
    // gives 0.
    double picture = h;
    if (w == h) {
        picture = std::min(width, w);
    } else if (h > w) {
        picture = std::min(width, h);
    } else if (w > width) {
        picture = h * width / w;
    }
    return picture + 10 + shopGoodsTitleHeight(goods->title, width - 24) + 65 + rate + 8;
}

void AttentionShopGoodCell::setGoods(std::shared_ptr<GoodsModel> goods) {
    m_goods = std::move(goods);
    m_actEnd = false;
    // Runs before the null check, so that a reused row without goods asks for the place picture
    // too.
    showPicture();
    if (!m_goods) {
        return;
    }
    std::string shopName = m_goods->shopModel ? m_goods->shopModel->shopName : std::string();
    m_shopNameLabel->setText(shopName + " " + m_goods->activityname);
    m_gNameLabel->setText(m_goods->title);
    m_gPriceView->setGoods(m_goods);
    showCollectCount();
    // Has to be settled before setCountDown runs: for a sale already over, the flag makes that
    // method return early, where it would otherwise replace the end text with the start text. An
    // end time equal to now counts as over in both methods.
    m_actEnd = m_goods->goods_endtime - kit::AppContext::current().now() <= 0;
    if (m_actEnd) {
        m_gTimeLabel->setTextColor(Ended);
        m_gTimeLabel->setText(MMDateManager::dateManager()->endTimeStringWithGoods(*m_goods));
    } else {
        m_gTimeLabel->setTextColor(Running);
    }
    setCountDown();
    setNeedsLayout();
}

// Big pictures only where the user allows them (every network, or Wi-Fi); else the place picture.
void AttentionShopGoodCell::showPicture() {
    std::string url = m_goods && GoodsCell::usesBigPicture() ? m_goods->goods_image : std::string();
    loadPicture(m_gImageView, url, bundlePicture(PlacePicture));
}

void AttentionShopGoodCell::showCollectCount() {
    // A collected goods item counts at least its own collector.
    if (m_goods->collection_status == 1 && m_goods->collection_count == 0) {
        // This writes to the shared goods object, so its other holders see the count of 1 as well.
        m_goods->collection_count = 1;
    }
    bool shows = m_goods->collection_status == 1 || m_goods->collection_count >= 1;
    m_gCountLabel->setText(shows ? std::to_string(m_goods->collection_count) : std::string());
}

void AttentionShopGoodCell::setCountDown() {
    if (!m_goods) {
        return;
    }
    double remaining = double(m_goods->goods_endtime) - kit::AppContext::current().now();
    if (remaining > 0) {
        m_gTimeLabel->setText("仅剩 " + Utils::timeDownStringFronTimeInterval(remaining));
        return;
    }
    if (m_actEnd) {
        return;
    }
    // Reached once, when the sale runs out while the row is showing it; later calls return above.
    m_actEnd = true;
    m_gTimeLabel->setTextColor(Ended);
    m_gTimeLabel->setText(MMDateManager::dateManager()->startTimeStringWithGoods(*m_goods));
}

void AttentionShopGoodCell::rightAction() {
    if (m_deleteBlock && m_goods) {
        m_deleteBlock(m_goods);
    }
}

void AttentionShopGoodCell::layoutSubviews() {
    AttentionCell::layoutSubviews();
    double width = rowWidth();
    double height = contentView()->bounds().height();
    m_gImageView->setFrame({10, (height - 110) / 2, 110, 110});
    m_shopNameLabel->setFrame({Column, 10, width - 152, 15});
    double title = m_goods ? shopGoodsTitleHeight(m_goods->title, width - TitleInset) : 0;
    m_gNameLabel->setFrame({Column, m_shopNameLabel->frame().maxY() + 5, width - TitleInset, title + 5});
    double priceHeight = m_goods ? priceBlockHeight(*m_goods) : 20;
    // The price block was made with zero width, so it gets its real frame before reset is called.
    m_gPriceView->setFrame({Column, m_gNameLabel->frame().maxY() + 3, width - TitleInset, priceHeight});
    m_gPriceView->reset();
    double line = m_gPriceView->frame().y() + priceHeight + 6;
    m_gTimeLabel->setFrame({Column, line, 90, 20});
    constexpr double CountWidth = 30;
    // In a row of 320 the price block ends at 310, so the count spans 285 to 315 and the button
    // 249 to 289.
    m_gCountLabel->setFrame({m_gPriceView->frame().maxX() + 5 - CountWidth, line, CountWidth, 20});
    m_gRightBtn->setFrame({m_gCountLabel->frame().x() - 36, line, 40, 24});
    m_type_label->setFrame({0, 5, 26, 14});
}
