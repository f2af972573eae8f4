#pragma once
// Reads a drawn framed picture (framedPng: a red frame around a blue middle) back off the screen:
// whether a view shows that picture whole or only a magnified middle of it.

#include "kit/ui/Geometry.h"

#include <gtest/gtest.h>

namespace kit::ui {
class View;
}

namespace testing_support {

// Succeeds when, drawn on its own, `view` shows red just inside each edge of `area` (in the view's
// points; a circle's edge midpoints lie inside the circle too) and blue in its middle.
::testing::AssertionResult showsWholeFramedPicture(kit::ui::View& view, const kit::ui::Rect& area);

} // namespace testing_support
