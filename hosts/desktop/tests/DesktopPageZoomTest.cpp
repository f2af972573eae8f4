// Pages in a window at a zoom: as on the phone, a page lays out at its view's width in points, and
// the window draws it at its own scale, so the page's text grows with the app's screens and a click
// lands on what shows under the pointer.
#include "DesktopTestSupport.h"

#include "kit/services/WebView.h"
#include "kit/ui/Application.h"
#include "kit/ui/ApplicationDelegate.h"
#include "kit/ui/Color.h"
#include "kit/ui/Window.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace desktop_page_zoom_test {

namespace {

using kit::ui::Point;
using kit::ui::Rect;

// A line of black capitals at the page's top left and a button further down, on white.
constexpr const char* PageHTML = R"HTML(<!doctype html>
<html><head><meta charset="utf-8"></head><body style="margin:0;background:#fff">
<div style="position:absolute;left:10px;top:10px;font:bold 20px sans-serif;color:#000">HHHH</div>
<button id="buy" style="position:absolute;left:160px;top:100px;width:120px;height:60px"
        onclick="window.taps = (window.taps || 0) + 1">买</button>
</body></html>)HTML";

// Where the line of capitals lies (page points).
const Rect TextArea{0, 0, 140, 50};
// The middle of the button (page points).
const Point ButtonMiddle{220, 130};

class PlainWindow : public kit::ui::ApplicationDelegate {
public:
    bool didFinishLaunching(kit::ui::Application&, const kit::Value&) override {
        window = std::make_shared<kit::ui::Window>();
        window->setBackgroundColor(kit::ui::Color::white());
        window->makeKeyAndVisible();
        return true;
    }
    std::shared_ptr<kit::ui::Window> window;
};

// The app's window at `zoom` with one web view showing PageHTML.
class ZoomedPage {
public:
    explicit ZoomedPage(double zoom) {
        desktop::DesktopOptions options;
        options.zoom = zoom;
        // Small enough that the window fits on the test display at zoom 2.
        options.screenSize = {320, 480};
        m_host = std::make_unique<desktop::DesktopHost>([delegate = m_delegate] { return delegate; }, options);
    }

    // Shows the window and its page; fails when either did not come.
    ::testing::AssertionResult open() {
        if (!m_host->launch()) {
            return ::testing::AssertionFailure() << "the app did not launch";
        }
        if (auto shown = desktoptest::waitForWindow(*m_host); !shown) {
            return ::testing::AssertionFailure() << "the window did not show: " << shown.message();
        }
        m_web = std::make_shared<kit::ui::WebView>(Rect{0, 64, 320, 300});
        m_delegate->window->addSubview(m_web);
        return load("http://127.0.0.1/zoomed");
    }

    // PageHTML at `url`, loaded.
    ::testing::AssertionResult load(const std::string& url) {
        m_web->loadHTMLString(PageHTML, url);
        if (!m_web->engine()) {
            return ::testing::AssertionFailure() << "no web engine";
        }
        if (auto loaded = desktoptest::spinUntil([&] { return !m_web->isLoading() && m_web->currentURL() == url; });
            !loaded) {
            return ::testing::AssertionFailure() << "the page did not load: " << loaded.message();
        }
        return ::testing::AssertionSuccess();
    }

    desktop::DesktopHost& host() const { return *m_host; }
    kit::ui::WebView& web() const { return *m_web; }
    Point inWindow(Point inPage) const {
        auto origin = m_web->convertRectTo(m_web->bounds(), nullptr).origin;
        return {origin.x + inPage.x, origin.y + inPage.y};
    }

    // How many of the window's pixel rows show some of the line of capitals, once the engine has
    // drawn it and the picture holds still; 0 when it never showed.
    int textRows() const {
        Point origin = inWindow(TextArea.origin);
        Rect area{origin.x, origin.y, TextArea.width(), TextArea.height()};
        int last = -1;
        int rows = 0;
        desktoptest::spinUntil([&] {
            auto shown = desktoptest::shownPicture(*m_host);
            rows = shown ? inkRows(*shown, area) : 0;
            return rows > 0 && std::exchange(last, rows) == rows;
        });
        return rows;
    }

private:
    static int inkRows(const kit::ui::Image& picture, Rect area) {
        double scale = picture.scale();
        int rows = 0;
        for (int y = int(area.minY() * scale); y < int(area.maxY() * scale); ++y) {
            for (int x = int(area.minX() * scale); x < int(area.maxX() * scale); ++x) {
                uint32_t rgb = desktoptest::pixel(picture, {(x + 0.5) / scale, (y + 0.5) / scale});
                if ((rgb & 0xff) + ((rgb >> 8) & 0xff) + ((rgb >> 16) & 0xff) < 3 * 100) {
                    ++rows;
                    break;
                }
            }
        }
        return rows;
    }

    std::shared_ptr<PlainWindow> m_delegate = std::make_shared<PlainWindow>();
    std::unique_ptr<desktop::DesktopHost> m_host;
    std::shared_ptr<kit::ui::WebView> m_web;
};

class DesktopPageZoom : public ::testing::TestWithParam<double> {
protected:
    void SetUp() override { REQUIRE_DISPLAY(); }
};

TEST_P(DesktopPageZoom, ThePageIsAsWideAsItsViewInPointsAndAClickLandsWhereItShows) {
    ZoomedPage zoomed(GetParam());
    ASSERT_TRUE(zoomed.open());
    auto& web = zoomed.web();
    EXPECT_EQ(web.evaluateJavaScript("String(window.innerWidth)"), "320");

    desktoptest::clickAt(zoomed.host(), zoomed.inWindow(ButtonMiddle));
    EXPECT_TRUE(desktoptest::spinUntil([&] { return web.evaluateJavaScript("String(window.taps)") == "1"; }))
        << "the click did not land on the button: " << web.evaluateJavaScript("String(window.taps)");

    // The next page the view loads is laid out the same way.
    ASSERT_TRUE(zoomed.load("http://127.0.0.1/next"));
    EXPECT_EQ(web.evaluateJavaScript("String(window.innerWidth)"), "320");
}

INSTANTIATE_TEST_SUITE_P(Zooms, DesktopPageZoom, ::testing::Values(1.0, 2.0, 1.5),
                         [](const ::testing::TestParamInfo<double>& info) {
                             return "zoom" + std::to_string(int(std::lround(info.param * 10)));
                         });

TEST(DesktopPageZoomText, AtZoomTwoThePagesTextIsDrawnTwiceAsTallAsAtZoomOne) {
    REQUIRE_DISPLAY();
    int rowsAt[3] = {};
    for (int zoom : {1, 2}) {
        ZoomedPage zoomed(zoom);
        ASSERT_TRUE(zoomed.open());
        rowsAt[zoom] = zoomed.textRows();
        ASSERT_GT(rowsAt[zoom], 0) << "the text did not show at zoom " << zoom;
    }
    EXPECT_NEAR(rowsAt[2], 2 * rowsAt[1], 2) << "at zoom 1 the text is " << rowsAt[1] << " rows tall";
}

} // namespace

} // namespace desktop_page_zoom_test
