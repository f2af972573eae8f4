#pragma once
// A small app made of the platform's own widgets, with Chinese texts and pictures drawn here: the
// headless program and the desktop window run it while the app's real screens are being built, and
// the benchmarks draw its goods rows. Its first screen lists goods fetched from the API server.

#include "kit/ui/ApplicationDelegate.h"
#include "kit/ui/Geometry.h"
#include "kit/ui/Image.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace kit::ui {
class ChromeButton;
class Font;
class Label;
class NavigationController;
class View;
class ViewController;
class Window;
} // namespace kit::ui

namespace headless {

class Host;

// A picture of `size` points at scale 2: a soft colour field with a few shapes, different per seed.
kit::ui::ImagePtr makeDemoPicture(kit::ui::Size size, int seed);

// The red of the app's bars, prices and buttons.
const kit::ui::Color& demoRed();
// "¥59.00"
std::string demoPriceText(double price);
std::shared_ptr<kit::ui::Label> makeDemoLabel(const kit::ui::Rect& frame, const std::string& text,
                                              const kit::ui::Font& font, const kit::ui::Color& color, int lines = 1);
std::shared_ptr<kit::ui::ChromeButton> makeDemoButton(const kit::ui::Rect& frame, const std::string& title);

struct GoodsRowContent {
    std::string title;
    std::string shop;
    double price = 0;
    double oldPrice = 0; // 0: no old price shows
    kit::ui::ImagePtr picture;
};

// The tag of a goods row's picture view, for rows whose picture arrives later.
constexpr int64_t GoodsRowPictureTag = 4701;

// A goods row as the app's lists show them: a rounded picture, a two-line title, the price in red,
// the old price struck through and the shop's name.
std::shared_ptr<kit::ui::View> makeGoodsRow(const kit::ui::Rect& frame, const GoodsRowContent& goods);
// A row of the built-in sample goods.
std::shared_ptr<kit::ui::View> makeGoodsRow(const kit::ui::Rect& frame, int index);

// What the demo app opens with: the goods of the API server, or the built-in samples (which need
// no server, for the benchmarks).
enum class DemoStart { ServerFeed, SampleGoods };

class DemoAppDelegate : public kit::ui::ApplicationDelegate {
public:
    explicit DemoAppDelegate(DemoStart start = DemoStart::ServerFeed) : m_start(start) {}
    bool didFinishLaunching(kit::ui::Application& application, const kit::Value& launchOptions) override;

    const std::shared_ptr<kit::ui::Window>& window() const { return m_window; }
    const std::shared_ptr<kit::ui::NavigationController>& nav() const { return m_nav; }

private:
    DemoStart m_start;
    std::shared_ptr<kit::ui::Window> m_window;
    std::shared_ptr<kit::ui::NavigationController> m_nav;
};

// The screen of the built-in sample goods (the feed's "样例" button opens it).
std::shared_ptr<kit::ui::ViewController> makeSampleGoodsScreen();

// Walks the demo app as a person would and writes a picture of each screen into `folder`: the
// server's goods once they have loaded (waiting at most a few seconds of real time for the server),
// a goods page, then the sample screens. Returns the files written, in order.
std::vector<std::filesystem::path> walkDemo(Host& host, const std::filesystem::path& folder);

} // namespace headless
