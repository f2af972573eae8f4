#pragma once
// The phone's screen: bounds in points, scale 2, the 20-point status bar and the system version.
// Layouts branch on its width and height, so tests and the desktop host pick a device size.
// Screen::current() is the running app's instance (AppContext::current().shared<Screen>()), or a
// process-wide default when no app context is running.

#include "Geometry.h"

#include <string>

namespace kit::ui {

class Screen {
public:
    static constexpr double StatusBarHeight = 20;
    static constexpr Size Phone35{320, 480};
    static constexpr Size Phone4{320, 568};
    static constexpr Size Phone47{375, 667};
    static constexpr Size Phone55{414, 736};

    Screen() = default;
    explicit Screen(Size size) : m_size(size) {}

    static Screen& current();

    Rect bounds() const { return {0, 0, m_size.width, m_size.height}; }
    Size size() const { return m_size; }
    void setSize(Size size) { m_size = size; }
    // Bounds less the status bar while it shows.
    Rect applicationFrame() const {
        double bar = m_statusBarHidden ? 0 : StatusBarHeight;
        return {0, bar, m_size.width, m_size.height - bar};
    }
    bool statusBarHidden() const { return m_statusBarHidden; }
    void setStatusBarHidden(bool hidden) { m_statusBarHidden = hidden; }
    double scale() const { return 2; }

    const std::string& systemVersion() const { return m_systemVersion; }
    // "7.1" → 7.1; what the app compares against (≥ 7).
    double systemVersionNumber() const;
    void setSystemVersion(std::string version) { m_systemVersion = std::move(version); }

private:
    Size m_size = Phone4;
    std::string m_systemVersion = "7.1";
    bool m_statusBarHidden = false;
};

} // namespace kit::ui
