#pragma once
// A person's hands on lists and inputs, for the headless host and tests: typing on the keyboard
// (character by character, each one through the field's delegate; emoji on the emoji keyboard),
// turning a picker wheel, flipping a switch, swiping a table row to delete, and scrolling a list
// with the finger until something shows. Everything goes through the window's touches.

#include "kit/ui/IndexPath.h"

#include <functional>
#include <string_view>

namespace kit::ui {

class PickerView;
class ScrollView;
class Switch;
class TableView;
class Window;

namespace input {

// Lets time pass on the app's clock (the host's advance).
using Advance = std::function<void(double seconds)>;

// Types into the window's first responder. False when nothing takes text.
bool typeText(Window& window, std::string_view text);
// Turns the component's wheel with a finger until `row` is in the band.
bool pickRow(Window& window, PickerView& picker, int row, int component, const Advance& advance);
bool flipSwitch(Window& window, Switch& control);
// Swipes the row to the left and taps the delete button that shows.
bool swipeToDelete(Window& window, TableView& table, const IndexPath& indexPath, const Advance& advance);
// Drags the content a screenful at a time (down first, then back up) until `isVisible` says so.
bool scrollUntilVisible(Window& window, ScrollView& scrollView, const std::function<bool()>& isVisible,
                        const Advance& advance, int maximumDrags = 200);

} // namespace input
} // namespace kit::ui
