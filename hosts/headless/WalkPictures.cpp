#include "WalkPictures.h"

#include "Host.h"
#include "WalkSteps.h"
#include "WalkTimes.h"

#include "app/AppDelegate.h"

#include "kit/ui/NavigationController.h"

#include <fstream>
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

std::vector<std::string> WalkPictures::removeEarlierWalk(const std::filesystem::path& folder) {
    std::vector<std::string> refusals;
    std::ifstream record(folder / RecordName);
    for (std::string line; std::getline(record, line);) {
        // Only a picture's bare name inside the folder: an edited record reaches nothing else.
        std::filesystem::path name(line);
        if (name != name.filename() || name.extension() != ".png") {
            continue;
        }
        std::error_code error;
        if (std::filesystem::symlink_status(folder / name, error).type() == std::filesystem::file_type::regular) {
            std::filesystem::remove(folder / name, error);
            if (error) {
                refusals.push_back((folder / name).string() + ": " + error.message());
            }
        }
    }
    record.close();
    std::ofstream fresh(folder / RecordName, std::ios::trunc);
    if (!fresh) {
        refusals.push_back((folder / RecordName).string() + ": cannot be written");
    }
    return refusals;
}

void WalkPictures::record(const std::filesystem::path& file) const {
    std::ofstream(m_folder / RecordName, std::ios::app) << file.filename().string() << '\n';
}

void WalkPictures::take(const std::string& name) {
    check(m_host.settleScreen(SettleSeconds), name + ": the screen did not come to rest");
    takeAsItIs(name);
}

void WalkPictures::takeAsItIs(const std::string& name) {
    auto file = m_folder / (name + ".png");
    if (check(m_host.writeScreen(file), name + ": the picture could not be written to " + file.string())) {
        m_written.push_back(file);
        record(file);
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
