/*
 * Places share targets on a sheet in rows of four and maps a button's tag back to its share type.
 * The tag is the target's index in the span, so both functions must be given the same list in the
 * same order.
 */
#include "ShareTargetGrid.h"

#include "widgets/BundlePicture.h"

#include "kit/ui/Button.h"
#include "kit/ui/Font.h"
#include "kit/ui/Label.h"

using namespace kit::ui;

namespace share_target_grid {

namespace {
constexpr int PerRow = 4;
}

int64_t shareTypeOfTag(std::span<const ShareTarget> targets, int64_t tag, int64_t fallback) {
    // The sign is checked before the conversion to size_t, where a negative tag would become a
    // huge index.
    return tag >= 0 && size_t(tag) < targets.size() ? targets[size_t(tag)].shareType : fallback;
}

std::vector<std::shared_ptr<Button>> addTargets(View& sheet, std::span<const ShareTarget> targets, double top,
                                                const std::function<void(int64_t tag)>& tapped) {
    // The gap is worked out in single precision, as the sheets have always been laid out.
    float gap = (float(sheet.bounds().width()) - float(Side) * PerRow) / (PerRow + 1);
    std::vector<std::shared_ptr<Button>> buttons;
    for (size_t index = 0; index < targets.size(); ++index) {
        int64_t tag = int64_t(index);
        // On a 320-point sheet the gap is (320 - 240) / 5 = 16, so tag 5, in column 1 of row 1,
        // lands at x 92 and y top + 100.
        double x = gap + (gap + Side) * double(tag % PerRow);
        double y = top + double(tag / PerRow) * RowHeight;
        auto button = Button::make(ButtonType::Custom, {x, y, Side, Side});
        button->setTag(tag);
        button->setImage(bundlePicture(targets[index].picture));
        // The callback is copied into the closure, since the caller's function object may be gone
        // by the time of a tap.
        button->addTarget(ControlEvent::TouchUpInside, [tapped, tag](Control&) { tapped(tag); });
        sheet.addSubview(button);
        buttons.push_back(button);

        auto caption = std::make_shared<Label>(Rect{x, button->frame().maxY() + 10, Side, 12});
        caption->setFont(Font::system(11));
        caption->setTextAlignment(TextAlignment::Center);
        caption->setTextColor(Color::fromRGB(136, 136, 136));
        caption->setText(targets[index].caption);
        sheet.addSubview(caption);
    }
    return buttons;
}

} // namespace share_target_grid
