#pragma once
// The list-style button as a person sees it on the bar it sits on: its picture at each of the three
// styles, one tap apart from the middle one (2, then 3, then 1), measured against the bar behind it.
// The screens with a style button check through this that it is seen by day and at night.

#include "goods/ListStyleSet.h"

#include "SeenContrast.h"
#include "headless/Host.h"

#include "kit/ui/Button.h"
#include "kit/ui/Window.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>

namespace goods_testing {

// How far the button's picture stands out at each style it shows, by style. The stored style must
// be the middle one.
inline std::map<int64_t, double> styleButtonStandingOut(headless::Host& host,
                                                        const std::shared_ptr<kit::ui::Button>& button) {
    std::map<int64_t, double> seen;
    for (int tap = 0; tap < 3; ++tap) {
        seen[ListStyleSet::currentStyle()] = testing_support::standingOut(*host.window(), button->imageView());
        EXPECT_TRUE(host.tap(button));
        host.advance(0.2);
    }
    return seen;
}

// Every style's picture stands out.
inline void expectEveryStyleSeen(const std::map<int64_t, double>& seen) {
    EXPECT_EQ(seen.size(), 3u) << "the three styles";
    for (const auto& [style, contrast] : seen) {
        EXPECT_GE(contrast, testing_support::SeenContrast) << "style " << style;
    }
}

} // namespace goods_testing
