/*
 * Builds two pieces of screen furniture, a text button in a navigation item and a button with a
 * hairline at the foot of a view. Both take the tap action by value and pass it on to the button,
 * which they return so that the caller can keep hold of it.
 */
#include "AddressScreenParts.h"

#include "AccountForm.h"
#include "AppNavigation.h"
#include "UIImageView_SeperateLine.h"

#include "kit/ui/BarButtonItem.h"
#include "kit/ui/NavigationItem.h"

namespace address_parts {

std::shared_ptr<kit::ui::Button> setRightTextItem(kit::ui::NavigationItem& item, const std::string& title,
                                                  kit::ui::Size size, const kit::ui::Font& font,
                                                  std::function<void()> action) {
    auto button =
        account_form::textButton({0, 0, size.width, size.height}, title, kit::ui::Color::white(), std::move(action));
    button->titleLabel()->setFont(font);
    item.setRightBarButtonItem(kit::ui::BarButtonItem::withCustomView(button));
    return button;
}

std::shared_ptr<kit::ui::Button> addBottomBar(kit::ui::View& view, const std::string& title, double buttonWidth,
                                              std::function<void()> action) {
    kit::ui::Rect area = view.bounds();
    // No container view is made: the line and the button go straight into `view`. In a view 600
    // high the line sits at 556 and the button runs from 562 to 592, leaving 8 below it.
    double top = area.size.height - BottomBarHeight;
    auto line = UIImageView_SeperateLine::briefSeperateLineWithFrame({0, top, area.size.width, 0.5});
    line->setAutoresizingMask(kit::ui::Autoresizing::FlexibleWidth | kit::ui::Autoresizing::FlexibleTopMargin);
    view.addSubview(line);
    auto button = account_form::brandButton({(area.size.width - buttonWidth) / 2, top + 6, buttonWidth, 30}, title,
                                            std::move(action));
    // Half the button's height of 30, which makes both ends semicircles.
    button->setCornerRadius(15);
    button->setClipsToBounds(true);
    button->titleLabel()->setFont(kit::ui::Font::boldSystem(15));
    // Free side margins keep the button centred at its fixed width, and the free top margin keeps
    // it at the foot when the view is resized.
    button->setAutoresizingMask(kit::ui::Autoresizing::FlexibleLeftMargin | kit::ui::Autoresizing::FlexibleRightMargin |
                                kit::ui::Autoresizing::FlexibleTopMargin);
    view.addSubview(button);
    return button;
}

} // namespace address_parts
