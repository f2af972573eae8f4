/*
 * Draws a view off screen and samples five points to tell a whole framed picture from a magnified
 * one. Red must show near the middle of each edge and blue at the centre; the first point that
 * fails ends the check, and its position and colour go into the message.
 */
#include "FramedPicture.h"

#include "kit/ui/Color.h"
#include "kit/ui/Renderer.h"
#include "kit/ui/View.h"

#include <string>

namespace testing_support {

namespace {

bool isRed(const kit::ui::Color& c) {
    // Green is not looked at. White fails because its blue is high, and a transparent pixel fails
    // on alpha.
    return c.alpha > 0.8 && c.red > 0.7 && c.blue < 0.3;
}

bool isBlue(const kit::ui::Color& c) {
    return c.alpha > 0.8 && c.blue > 0.7 && c.red < 0.3;
}

std::string describe(const kit::ui::Point& at, const kit::ui::Color& c) {
    return "(" + std::to_string(at.x) + ", " + std::to_string(at.y) + ") is rgba " + std::to_string(c.red) + " " +
           std::to_string(c.green) + " " + std::to_string(c.blue) + " " + std::to_string(c.alpha);
}

} // namespace

::testing::AssertionResult showsWholeFramedPicture(kit::ui::View& view, const kit::ui::Rect& area) {
    constexpr double Scale = 2;
    auto drawn = kit::ui::Renderer::snapshot(view, Scale);
    if (!drawn) {
        return ::testing::AssertionFailure() << "nothing drawn";
    }
    // Points become pixels by the drawing scale: x = 12 reads pixel column 24.
    auto colourAt = [&](kit::ui::Point at) {
        return drawn->pixel(int(at.x * Scale), int(at.y * Scale));
    };
    // Two points in from the edge: inside any frame of at least a twentieth of a picture shown whole.
    const double in = 2;
    for (kit::ui::Point edge :
         {kit::ui::Point{area.minX() + in, area.midY()}, kit::ui::Point{area.maxX() - in, area.midY()},
          kit::ui::Point{area.midX(), area.minY() + in}, kit::ui::Point{area.midX(), area.maxY() - in}}) {
        if (!isRed(colourAt(edge))) {
            return ::testing::AssertionFailure() << "no frame at the edge: " << describe(edge, colourAt(edge));
        }
    }
    kit::ui::Point middle{area.midX(), area.midY()};
    // Red edges alone are not enough: a plain red view would pass the loop above and fails here.
    if (!isBlue(colourAt(middle))) {
        return ::testing::AssertionFailure() << "no picture in the middle: " << describe(middle, colourAt(middle));
    }
    return ::testing::AssertionSuccess();
}

} // namespace testing_support
