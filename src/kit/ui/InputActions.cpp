/*
 * Works controls as a finger or keyboard would. Each pointer action finds its target in window
 * coordinates, sends the window a touch down, moves and a touch up, and returns false without
 * touching anything when no part of the view shows. Turning a wheel, flipping a switch and
 * scrolling judge success by state read back afterwards, not by the touches sent. Typing skips
 * touches and feeds the first responder directly. Time passes only through the caller's advance
 * function, which may be empty.
 */
#include "kit/ui/InputActions.h"

#include "kit/base/Text.h"
#include "kit/ui/Keyboard.h"
#include "kit/ui/Picker.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/Switch.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TextInput.h"
#include "kit/ui/Window.h"

#include <algorithm>
#include <cmath>

namespace kit::ui::input {

namespace {

// Seconds that pass before each move of a drag; the default ten steps take 0.16 s.
constexpr double Step = 0.016;

// Moves in equal steps along a straight line: from y 300 to y 100 in ten steps, the moves land on
// 280, 260 and so on down to 100.
void fingerDrag(Window& window, Point from, Point to, const Advance& advance, int steps = 10) {
    window.touchDown(from);
    for (int i = 1; i <= steps; ++i) {
        if (advance) {
            advance(Step);
        }
        double k = double(i) / steps;
        window.touchMove({from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k});
    }
    // The finger rests before lifting, so the list does not fling.
    if (advance) {
        advance(0.2);
    }
    // Repeating the end point after the pause makes the last stretch of the drag cover no
    // distance.
    window.touchMove(to);
    window.touchUp(to);
}

void tapAt(Window& window, Point p) {
    window.touchDown(p);
    window.touchUp(p);
}

// The part of `view` that shows in the window, in window coordinates.
Rect visibleRect(Window& window, const View& view) {
    return view.convertRectTo(view.bounds(), nullptr).intersection(window.bounds());
}

} // namespace

// True means a text input had the focus at the start, even if the focus then moved and the rest of
// the text was dropped.
bool typeText(Window& window, std::string_view text) {
    auto input = std::dynamic_pointer_cast<TextInput>(window.firstResponder());
    if (!input) {
        return false;
    }
    std::string before = Keyboard::primaryLanguage();
    for (const std::string& character : composedCharacters(text)) {
        // Emoji come from the emoji keyboard, and fields can tell.
        Keyboard::setPrimaryLanguage(containsEmoji(character) ? "emoji" : before);
        input->insertText(character);
        // Inserting a character can move the focus; the remaining ones must not go to a field that
        // has lost it.
        if (window.firstResponder() != std::dynamic_pointer_cast<Responder>(input)) {
            break;
        }
    }
    Keyboard::setPrimaryLanguage(before);
    return true;
}

bool pickRow(Window& window, PickerView& picker, int row, int component, const Advance& advance) {
    picker.layoutIfNeeded();
    if (component < 0 || component >= picker.numberOfComponents() || row < 0 || row >= picker.numberOfRows(component)) {
        return false;
    }
    Rect column = picker.rectForComponent(component);
    Rect shown = visibleRect(window, picker);
    if (shown.isEmpty()) {
        return false;
    }
    double h = picker.rowHeight(component);
    // The selection is read afresh each round, so a drag that lands short or too far is corrected
    // by the next; the limit of 100 ends the loop on a wheel that never settles on the row.
    for (int tries = 0; tries < 100 && picker.selectedRow(component) != row; ++tries) {
        int delta = row - picker.selectedRow(component);
        // Half the picker's height in rows, less one, but at least one. A height of 216 with
        // 30-point rows gives 2, so a row 7 away takes drags of 2, 2 and 2 and then a tap.
        int rowsPerDrag = std::max(1, int(picker.bounds().height() / 2 / h) - 1);
        int move = std::clamp(delta, -rowsPerDrag, rowsPerDrag);
        Point middle = picker.convertPointTo({column.midX(), picker.bounds().height() / 2}, nullptr);
        if (std::abs(move) == 1) {
            // A tap on the next row turns the wheel by one.
            tapAt(window, {middle.x, middle.y + move * h});
        } else {
            // The path is centred on the band and `move` rows long; a positive move drags the
            // finger up, which brings later rows in.
            fingerDrag(window, {middle.x, middle.y + move * h / 2}, {middle.x, middle.y - move * h / 2}, advance);
        }
    }
    return picker.selectedRow(component) == row;
}

bool flipSwitch(Window& window, Switch& control) {
    Rect shown = visibleRect(window, control);
    if (shown.isEmpty()) {
        return false;
    }
    bool before = control.isOn();
    // Aims at the middle of the visible part, so a switch partly scrolled out of the window can
    // still be hit.
    tapAt(window, {shown.midX(), shown.midY()});
    return control.isOn() != before;
}

bool swipeToDelete(Window& window, TableView& table, const IndexPath& indexPath, const Advance& advance) {
    auto cell = table.cellForRow(indexPath);
    if (!cell) {
        return false;
    }
    Rect row = visibleRect(window, *cell);
    if (row.isEmpty()) {
        return false;
    }
    // Starts and ends 20 points inside the visible part of the row, clear of its edges.
    fingerDrag(window, {row.maxX() - 20, row.midY()}, {row.minX() + 20, row.midY()}, advance, 6);
    auto button = cell->deleteConfirmationButton();
    if (!button) {
        return false;
    }
    Rect target = visibleRect(window, *button);
    tapAt(window, {target.midX(), target.midY()});
    if (advance) {
        advance(0.5);
    }
    return true;
}

bool scrollUntilVisible(Window& window, ScrollView& scrollView, const std::function<bool()>& isVisible,
                        const Advance& advance, int maximumDrags) {
    Rect shown = visibleRect(window, scrollView);
    if (shown.isEmpty() || !isVisible) {
        return false;
    }
    // Each drag runs from 40% of the height on one side of the middle to 40% on the other: 400
    // points in a view 500 high, so successive screens overlap.
    double reach = shown.height() * 0.4;
    // 1 drags the finger up to reach later content, -1 drags it back down; `maximumDrags` applies
    // to each direction separately.
    for (int direction : {1, -1}) {
        for (int i = 0; i < maximumDrags; ++i) {
            if (isVisible()) {
                return true;
            }
            double before = scrollView.contentOffset().y;
            Point from{shown.midX(), shown.midY() + direction * reach};
            Point to{shown.midX(), shown.midY() - direction * reach};
            fingerDrag(window, from, to, advance);
            if (advance) {
                advance(1);
            }
            if (std::abs(scrollView.contentOffset().y - before) < 0.5) {
                break; // at the end this way
            }
        }
    }
    // The loop checks before each drag, so what the very last drag revealed still has to be
    // checked here.
    return isVisible();
}

} // namespace kit::ui::input
