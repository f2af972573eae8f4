/*
 * Draws one gift as a rounded card whose views are created once and refilled for each gift the row
 * is given. The constructor places the parts at fixed frames; setCurIntegral then measures the new
 * texts and moves the credits under the name and the market price behind the credits. Each of
 * those steps reads the frame set by the one before, so their order matters. Night colours are
 * applied at the end of a fill and can also be switched on their own.
 */
#include "IntegralCell.h"

#include "BundlePicture.h"
#include "CreditColors.h"
#include "UIImageView_WebCache.h"
#include "UILabel_Utils.h"
#include "Utils.h"

#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"

using kit::ui::Color;
using kit::ui::Font;
using kit::ui::Rect;

namespace {

// Serves both as the limit given to the text measurement and as the cap on its result, so a long
// name cannot push the credits down into the count line.
constexpr double GiftNameMaxHeight = 40;

Color secondaryTextGrey() {
    return Color::fromRGB(149, 149, 149);
}

// A width of 0 measures the text on one line.
double oneLineWidth(const std::string& text, const Font& font) {
    return Utils::sizeWithString(text, {0, 0}, font).width;
}

} // namespace

IntegralCell::IntegralCell() : TableViewCell(kit::ui::TableViewCellStyle::Default, ReuseIdentifier) {
    setBackgroundColor(Color::clear());
    contentView()->setBackgroundColor(Color::clear());
    setSelectionStyle(kit::ui::TableViewCellSelectionStyle::None);
    initUI();
}

IntegralCell::~IntegralCell() {
    // The handle is empty while no gift has been set. Otherwise the picture load is cancelled,
    // since the row it was meant for is going away.
    if (m_imageLoad) {
        m_imageLoad->cancel();
    }
}

void IntegralCell::initUI() {
    // The card keeps 5 points free on each side: a screen 320 wide gives a card of 310. Vertically
    // 5 + 120 + 5 makes up the RowHeight of 130.
    double cardWidth = kit::ui::Screen::current().applicationFrame().width() - 10;
    m_mContentView = std::make_shared<kit::ui::View>(Rect{5, 5, cardWidth, 120});
    m_mContentView->setBackgroundColor(Color::white());
    m_mContentView->setCornerRadius(6);
    m_mContentView->setShadowColor(Color::lightGray());
    m_mContentView->setShadowOffset({0.5, 0.5});
    m_mContentView->setShadowOpacity(0.5);
    m_mContentView->setShadowRadius(0.5);
    m_mContentView->setUserInteractionEnabled(true);
    contentView()->addSubview(m_mContentView);

    m_inteIcon = std::make_shared<kit::ui::ImageView>(Rect{20, 15, 90, 90});
    m_inteIcon->setBackgroundColor(Color::clear());
    m_inteIcon->setContentMode(kit::ui::ContentMode::ScaleAspectFit);
    m_inteIcon->setImage(bundlePicture("goods_cell_place.png"));
    m_nameLabel = UILabel_Utils::defLabelWithFrame({120, 15, cardWidth - 140, GiftNameMaxHeight}, Font::system(16));
    m_nameLabel->setLineBreakMode(kit::ui::LineBreakMode::TruncateTail);
    // Position and width are provisional, because setCurIntegral computes both again from the
    // gift's texts.
    m_inteLabel = UILabel_Utils::defLabelWithFrame({120, 60, cardWidth - 250, 20}, Font::system(16));
    m_inteLabel->setTextColor(credit_colors::brandRed());
    m_numLabel = UILabel_Utils::defLabelWithFrame({120, 90, cardWidth - 140, 20}, Font::system(13));
    m_numLabel->setTextColor(secondaryTextGrey());
    // The parts have different pointer types, and a braced list in a range-for needs one common
    // type, hence the casts to View.
    for (const auto& part :
         {std::static_pointer_cast<kit::ui::View>(m_inteIcon), std::static_pointer_cast<kit::ui::View>(m_nameLabel),
          std::static_pointer_cast<kit::ui::View>(m_inteLabel), std::static_pointer_cast<kit::ui::View>(m_numLabel)}) {
        m_mContentView->addSubview(part);
    }
}

void IntegralCell::setCurIntegral(std::shared_ptr<GiftModel> gift) {
    m_curIntegral = std::move(gift);
    // With a null gift the row keeps the texts and picture it had, while curIntegral() answers
    // null.
    if (!m_curIntegral) {
        return;
    }
    const GiftModel& shown = *m_curIntegral;
    m_imageLoad =
        UIImageView_WebCache::setImageWithURL(m_inteIcon, shown.inteImage, bundlePicture("goods_cell_place.png"));

    m_nameLabel->setText(shown.inteTitle);
    Rect name = m_nameLabel->frame();
    double nameHeight =
        Utils::sizeWithString(shown.inteTitle, {name.width(), GiftNameMaxHeight}, m_nameLabel->font()).height;
    // The name starts at y 15. If it measures 20 high, its frame becomes 25 high and ends at 40,
    // which puts the credits at 45. At the cap of 40 it ends at 60 and the credits take 65 to 85,
    // still above the count line at 90.
    name.size.height = std::min(nameHeight, GiftNameMaxHeight) + 5;
    m_nameLabel->setFrame(name);

    std::string credits = Utils::stringFromInteger(shown.inteScore) + "分";
    m_inteLabel->setText(credits);
    Rect creditsFrame = m_inteLabel->frame();
    creditsFrame.origin.y = name.maxY() + 5;
    // The 10 extra points become the gap before the market price, which starts at this label's
    // right edge.
    creditsFrame.size.width = oneLineWidth(credits, m_inteLabel->font()) + 10;
    m_inteLabel->setFrame(creditsFrame);

    // Has to follow the setFrame above, because the price is placed from the credits' frame.
    showMarketPrice();
    m_numLabel->setText(shown.inteNum < 1 ? "已兑完" : "数量：" + Utils::stringFromInteger(shown.inteNum));
    initColorWithStatus(Utils::getNightModeStatus());
}

// The market price follows the credits on their line; a reused row hides the one it showed before.
void IntegralCell::showMarketPrice() {
    const std::string& price = m_curIntegral->marketPrice;
    Rect credits = m_inteLabel->frame();
    if (!price.empty()) {
        // The label is made for the first gift that has a price and then kept for later ones. Its
        // x here is only a start value, replaced at the end of the method.
        if (!m_lbMarketPrice) {
            double cardWidth = m_mContentView->bounds().width();
            m_lbMarketPrice =
                UILabel_Utils::defLabelWithFrame({cardWidth - 120, credits.y(), 110, 20}, Font::system(13));
            m_lbMarketPrice->setTextColor(secondaryTextGrey());
            m_mContentView->addSubview(m_lbMarketPrice);
        }
        m_lbMarketPrice->setText("市场价 ￥" + price);
        m_lbMarketPrice->setHidden(false);
    } else if (m_lbMarketPrice) {
        m_lbMarketPrice->setHidden(true);
    }
    if (m_lbMarketPrice) {
        Rect frame = m_lbMarketPrice->frame();
        // Credits text 50 wide gives a label 60 wide from x 120, so the price starts at 180.
        frame.origin = {credits.maxX(), credits.y()};
        m_lbMarketPrice->setFrame(frame);
    }
}

void IntegralCell::initColorWithStatus(bool night) {
    m_mContentView->setBackgroundColor(night ? Color::fromRGB(43, 43, 43) : Color::white());
    m_nameLabel->setTextColor(night ? credit_colors::nightText() : Color::fromRGB(69, 69, 69));
    m_inteIcon->setAlpha(night ? 0.7 : 1);
}
