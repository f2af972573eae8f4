/*
 * Stacks three headed texts in one pass, carrying the bottom edge of each section into the next,
 * and then resizes the view to fit. The width must be final before the texts are set, because the
 * wrapping is measured against it.
 */
#include "EntityInfoView.h"

#include "UILabel_Utils.h"
#include "Utils.h"

#include <array>

using kit::ui::Font;

namespace {

struct Section {
    const char* heading;
    double headingHeight;
    // Gap between the heading and its text.
    double textGap;
    // The tallest the text may grow.
    double textCap;
};

// Entries are matched by position with the texts in setGiftInfo, so a change of order has to be
// made in both places.
constexpr std::array<Section, 3> Sections{{
    {"商品信息", 20, 5, 600},
    {"兑换规则", 18, 5, 3000},
    {"注意事项", 20, 0, 600},
}};

} // namespace

EntityInfoView::EntityInfoView(const kit::ui::Rect& frame) : View(frame) {
    setBackgroundColor(kit::ui::Color::clear());
}

// Labels are added and none are removed, so call it once for each view.
void EntityInfoView::setGiftInfo(const std::string& giftInfo, const std::string& useRule, const std::string& userDesc) {
    const std::array<const std::string*, 3> texts{&giftInfo, &useRule, &userDesc};
    const double width = bounds().size.width - 40;
    const Font textFont = Font::system(14);
    double bottom = 0;
    for (size_t at = 0; at < Sections.size(); ++at) {
        const Section& section = Sections[at];
        // With a text measured at 17, the first heading fills 0 to 20, its text 25 to 47, and the
        // second heading starts at 57.
        double top = at == 0 ? 0 : bottom + 10;
        auto heading = UILabel_Utils::defLabelWithFrame({20, top, width, section.headingHeight}, Font::system(16));
        heading->setText(section.heading);
        addSubview(heading);
        double textTop = top + section.headingHeight + section.textGap;
        double textHeight = Utils::sizeWithString(*texts[at], {width, section.textCap}, textFont).height + 5;
        auto text = UILabel_Utils::defLabelWithFrame({20, textTop, width, textHeight}, textFont);
        text->setTextColor(kit::ui::Color::fromRGB(123, 123, 123));
        text->setText(*texts[at]);
        addSubview(text);
        bottom = textTop + textHeight;
    }
    kit::ui::Rect grown = frame();
    grown.size.height = bottom + 10;
    setFrame(grown);
}
