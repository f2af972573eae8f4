#pragma once
// The navigation-bar look of the article pages (the article and the plain web page it opens): the
// light bar with a red title and a dark back arrow while they show, and a night overlay laid over
// the bar in the window; leaving them puts the app's common bar look back.

#include "kit/ui/ImageView.h"

#include <memory>

namespace kit::ui {
class NavigationController;
}
class MMViewController;

namespace ArticleBarSkin {

// The back arrow of the light bar: the white arrow of the app's other bars does not show on it.
inline constexpr const char* BackPicture = "navReturn.png";

// Shows `screen`'s bar in the article look, with the screen's back button in the light bar's
// arrow. In night mode `overlay` becomes a new night overlay over the bar in the app's window; in
// day mode an overlay kept there is taken away.
void apply(MMViewController& screen, std::shared_ptr<kit::ui::ImageView>& overlay);
// The common bar look of the app's other screens; the overlay leaves the window.
void restore(kit::ui::NavigationController* nav, std::shared_ptr<kit::ui::ImageView>& overlay);
// Takes the bar overlay away.
void removeOverlay(std::shared_ptr<kit::ui::ImageView>& overlay);

} // namespace ArticleBarSkin
