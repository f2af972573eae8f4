/*
 * Makes separator lines as image views without a picture, only a background colour. The two
 * positioned variants work out a frame and pass it to briefSeperateLineWithFrame, the one place
 * that sets the grey.
 */
#include "UIImageView_SeperateLine.h"

#include "kit/ui/Screen.h"

using namespace kit::ui;

std::shared_ptr<ImageView> UIImageView_SeperateLine::perMaxSeperateLineWithPosition(double y) {
    return briefSeperateLineWithFrame({0, y, Screen::current().bounds().size.width, 0.5});
}

std::shared_ptr<ImageView> UIImageView_SeperateLine::perBriefSeperateLineWithPosition(Point point) {
    // With a frame 320 wide and x 15, the line is 305 wide.
    double width = Screen::current().applicationFrame().size.width - point.x;
    return briefSeperateLineWithFrame({point.x, point.y, width, 1});
}

std::shared_ptr<ImageView> UIImageView_SeperateLine::briefSeperateLineWithFrame(const Rect& frame) {
    auto line = std::make_shared<ImageView>(frame);
    line->setBackgroundColor(Color::fromRGB(216, 216, 216));
    return line;
}
