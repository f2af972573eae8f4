#include "WalkPictures.h"

#include "Host.h"
#include "WalkTimes.h"

#include "app/AppDelegate.h"

#include "kit/ui/NavigationController.h"

namespace headless {

void WalkPictures::take(const std::string& name) {
    check(m_host.settleScreen(SettleSeconds), name + ": the screen did not come to rest");
    auto file = m_folder / (name + ".png");
    if (check(m_host.writeScreen(file), name + ": the picture could not be written to " + file.string())) {
        m_written.push_back(file);
        if (auto app = AppDelegate::current(); app && app->nav() && app->nav()->topViewController()) {
            m_host.notePictured(app->nav()->topViewController()->className());
        }
    }
}

bool WalkPictures::check(bool done, const std::string& what) {
    if (!done) {
        m_host.noteFailure(what);
    }
    return done;
}

} // namespace headless
