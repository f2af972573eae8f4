#pragma once
// The label factory nearly every view of the app builds its texts with: a clear label that wraps
// words over as many lines as its text needs.

#include "kit/ui/Font.h"
#include "kit/ui/Label.h"

#include <memory>
#include <optional>

class UILabel_Utils {
public:
    // No font keeps the label's default font. `L` is the label class to make (a strike-through
    // label, say).
    template <class L = kit::ui::Label>
    static std::shared_ptr<L> defLabelWithFrame(const kit::ui::Rect& frame, const std::optional<kit::ui::Font>& font) {
        auto label = std::make_shared<L>(frame);
        label->setBackgroundColor(kit::ui::Color::clear());
        if (font) {
            label->setFont(*font);
        }
        label->setLineBreakMode(kit::ui::LineBreakMode::WordWrap);
        label->setNumberOfLines(0);
        return label;
    }
};
