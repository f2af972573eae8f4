#pragma once
// How the search views open the screens that follow a search: the result list of an entry and the
// search screen itself, each pushed animated on the app's one navigation stack. The hot-search
// block, its tiles, the hot-search screen and the search box view open them alike.

#include "store/FootprintsModel.h"

#include <functional>
#include <memory>

namespace kit::ui {
class ViewController;
} // namespace kit::ui

namespace search_opening {

// Pushes `screen` on the app's stack; nothing when the app has none.
void push(const std::shared_ptr<kit::ui::ViewController>& screen, bool animated = true);
// The goods of `entry`. A search made there calls `reload` (when given) once it is recorded, so
// that the opener shows the new history on the way back.
void openResults(const std::shared_ptr<FootprintsModel>& entry, std::function<void()> reload = {});
// The operation tag a hot keyword stands for (its id and title), opened from a search.
void openOperationTag(const std::shared_ptr<FootprintsModel>& keyword);
// The search screen with its keyboard up at once.
void openSearchScreen();

} // namespace search_opening
