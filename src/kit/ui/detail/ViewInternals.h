#pragma once
// What kit's animation machinery and renderer read of a view beyond its public interface: its
// running animations. Not for app code.

#include "kit/ui/View.h"

namespace kit::ui::detail {

struct ViewInternals {
    static ViewAnimations& animations(const View& view) { return view.animations(); }
};

} // namespace kit::ui::detail
