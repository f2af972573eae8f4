/*
 * Creates the line, the texts and the marker inside the owner's block and keeps shared pointers to
 * move them later. The line's frame is the reference for the rest: the texts hang from it and the
 * marker is computed on it. fill sets the texts and places the marker on the line's present width,
 * so a change of width has to go through layout, which moves the marker again.
 */
#include "GoodsPriceRange.h"

#include "GoodsMoneyText.h"
#include "GoodsPriceMarker.h"

#include "store/GoodsModel.h"
#include "widgets/BundlePicture.h"
#include "widgets/UILabel_Utils.h"

#include <initializer_list>

using namespace kit::ui;

namespace {

constexpr double LabelHeight = 15;

} // namespace

GoodsPriceRange::GoodsPriceRange(View& block, const Look& look) : m_look(look) {
    // The line comes before the labels because makeLabel reads its bottom edge: a line at y 37 and
    // 0.5 thick puts their tops at 37.5.
    m_bottomLine = std::make_shared<ImageView>(Rect{0, look.lineY, block.bounds().width(), 0.5});
    m_bottomLine->setBackgroundColor(Color::fromRGB(228, 44, 49));
    block.addSubview(m_bottomLine);

    m_lowLabel = makeLabel(block, 70, TextAlignment::Left);
    m_monthLabel = makeLabel(block, 40, TextAlignment::Center);
    m_monthLabel->setText(SpanText);
    m_highLabel = makeLabel(block, 70, TextAlignment::Right);

    auto pot = bundlePicture("price_pot2.png");
    m_potView = std::make_shared<ImageView>(pot);
    m_potView->setBackgroundColor(Color::clear());
    block.addSubview(m_potView);
}

std::shared_ptr<Label> GoodsPriceRange::makeLabel(View& block, double width, TextAlignment alignment) {
    Rect frame{0, m_bottomLine->frame().maxY(), width, LabelHeight};
    std::shared_ptr<Label> label;
    if (m_look.wrappingLabels) {
        label = UILabel_Utils::defLabelWithFrame(frame, Font::system(9));
    } else {
        label = std::make_shared<Label>(frame);
        label->setBackgroundColor(Color::clear());
        label->setFont(Font::system(9));
    }
    label->setTextAlignment(alignment);
    block.addSubview(label);
    return label;
}

void GoodsPriceRange::setHidden(bool hidden) {
    for (View* part : std::initializer_list<View*>{m_bottomLine.get(), m_lowLabel.get(), m_monthLabel.get(),
                                                   m_highLabel.get(), m_potView.get()}) {
        part->setHidden(hidden);
    }
}

void GoodsPriceRange::fill(const GoodsModel& goods) {
    m_lowLabel->setText(GoodsMoneyText::text(goods.radar_lprice, GoodsMoneyText::Lowest));
    m_highLabel->setText(GoodsMoneyText::text(goods.radar_mprice, GoodsMoneyText::Highest));
    placeMarker(goods);
}

// The line is widened first, since the steps after it read its new right end and middle. The
// lowest text needs no move, as it stays at x 0.
void GoodsPriceRange::layout(const GoodsModel& goods, double width, int64_t style) {
    Rect line = m_bottomLine->frame();
    line.size.width = width;
    m_bottomLine->setFrame(line);

    Rect high = m_highLabel->frame();
    high.origin.x = line.maxX() - high.width();
    m_highLabel->setFrame(high);

    Rect span = m_monthLabel->frame();
    if (style == 2) {
        // With a line at y 37, 200 wide, and a rise of 17, a span text 40 by 15 stands at x 160
        // from y 20 to 35, clear of the line.
        m_monthLabel->setFrame({line.maxX() - span.width(), line.y() - m_look.spanRise, span.width(), span.height()});
    } else {
        // Centring by half the text's height plus 0.5 keeps its top just below the line.
        m_monthLabel->setCenter({line.midX(), line.midY() + span.height() / 2 + 0.5});
    }
    placeMarker(goods);
}

void GoodsPriceRange::placeMarker(const GoodsModel& goods) {
    m_potView->setFrame(GoodsPriceMarker::frame(goods, m_bottomLine->frame()));
}

void GoodsPriceRange::setTextColor(const Color& color) {
    for (Label* label : {m_lowLabel.get(), m_monthLabel.get(), m_highLabel.get()}) {
        label->setTextColor(color);
    }
}
