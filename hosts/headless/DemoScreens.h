#pragma once
// A small app made of the platform's own widgets, with Chinese texts and pictures drawn here: the
// headless program walks it while the app's real screens are being built, and the benchmarks
// draw its goods rows.

#include "kit/ui/ApplicationDelegate.h"
#include "kit/ui/Geometry.h"
#include "kit/ui/Image.h"

#include <filesystem>
#include <memory>
#include <vector>

namespace kit::ui {
class NavigationController;
class View;
class Window;
} // namespace kit::ui

namespace headless {

class Host;

// A picture of `size` points at scale 2: a soft colour field with a few shapes, different per seed.
kit::ui::ImagePtr makeDemoPicture(kit::ui::Size size, int seed);

// A goods row as the app's lists show them: a rounded picture, a two-line title, the price in red,
// the old price struck through and the shop's name.
std::shared_ptr<kit::ui::View> makeGoodsRow(const kit::ui::Rect& frame, int index);

class DemoAppDelegate : public kit::ui::ApplicationDelegate {
public:
    bool didFinishLaunching(kit::ui::Application& application, const kit::Value& launchOptions) override;

    const std::shared_ptr<kit::ui::Window>& window() const { return m_window; }
    const std::shared_ptr<kit::ui::NavigationController>& nav() const { return m_nav; }

private:
    std::shared_ptr<kit::ui::Window> m_window;
    std::shared_ptr<kit::ui::NavigationController> m_nav;
};

// Walks the demo app as a person would and writes a picture of each screen into `folder`.
// Returns the files written, in order.
std::vector<std::filesystem::path> walkDemo(Host& host, const std::filesystem::path& folder);

} // namespace headless
