/*
 * Finds the running app's screen, else one shared default, and reads version text as a number
 * ("7.1.2" gives 7.1).
 */
#include "Screen.h"

#include "kit/base/AppContext.h"

#include <cstdlib>

namespace kit::ui {

Screen& Screen::current() {
    if (AppContext* context = AppContext::currentOrNull()) {
        return *context->shared<Screen>();
    }
    static Screen fallback;
    return fallback;
}

double Screen::systemVersionNumber() const {
    return std::strtod(m_systemVersion.c_str(), nullptr);
}

} // namespace kit::ui
