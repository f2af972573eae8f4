#include "WalkPictures.h"

#include "Host.h"
#include "WalkSteps.h"
#include "WalkTimes.h"

#include "app/AppDelegate.h"

#include "kit/ui/NavigationController.h"

#include <memory>

namespace headless {

namespace {

std::map<std::string, std::string>& firstPictureOfScreen() {
    static std::map<std::string, std::string> pictured;
    return pictured;
}

} // namespace

const std::map<std::string, std::string>& WalkPictures::screensPictured() {
    return firstPictureOfScreen();
}

void WalkPictures::take(const std::string& name) {
    check(m_host.settleScreen(SettleSeconds), name + ": the screen did not come to rest");
    takeAsItIs(name);
}

void WalkPictures::takeAsItIs(const std::string& name) {
    auto file = m_folder / (name + ".png");
    if (check(m_host.writeScreen(file), name + ": the picture could not be written to " + file.string())) {
        m_written.push_back(file);
        if (auto screen = frontScreen()) {
            m_host.notePictured(screen->className());
            firstPictureOfScreen().emplace(screen->className(), name);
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
