/*
 * Turns the screen a walk stands on into a PNG in the walk's folder and keeps track of what was
 * written. Both ways of taking a picture end in the same write, which saves the screen, then adds
 * the file name to the folder's record and the front screen's class to a list shared by the whole
 * run. The record is what lets a later run clear the folder: the names in it are checked one by
 * one before anything is deleted.
 */
#include "WalkPictures.h"

#include "Host.h"
#include "WalkRecord.h"
#include "WalkSteps.h"
#include "WalkTimes.h"

#include "app/AppDelegate.h"

#include "kit/ui/NavigationController.h"

#include <cstdio>
#include <memory>

namespace headless {

namespace {

std::map<std::string, std::string>& firstPictureOfScreen() {
    // Built on first use and shared by every WalkPictures object, so the list grows over all the
    // walks of one process.
    static std::map<std::string, std::string> pictured;
    return pictured;
}

} // namespace

const std::map<std::string, std::string>& WalkPictures::screensPictured() {
    return firstPictureOfScreen();
}

std::vector<std::string> WalkPictures::removeEarlierWalk(const std::filesystem::path& folder) {
    std::vector<std::string> refusals;
    for (const auto& line : readWalkRecord(folder / RecordName)) {
        // Only a picture's bare name inside the folder: an edited record reaches nothing else.
        std::filesystem::path name(line);
        // "a.png" passes; "sub/a.png" differs from its own filename "a.png" and is skipped, as is
        // "notes.txt" for its extension.
        if (name != name.filename() || name.extension() != ".png") {
            continue;
        }
        std::error_code error;
        // symlink_status looks at the entry itself, so a link or folder under a recorded name
        // stays. A picture already gone is no regular file either and adds no refusal.
        if (std::filesystem::symlink_status(folder / name, error).type() == std::filesystem::file_type::regular) {
            std::filesystem::remove(folder / name, error);
            if (error) {
                refusals.push_back((folder / name).string() + ": " + error.message());
            }
        }
    }
    if (auto refusal = writeWalkRecord(folder / RecordName, {}); !refusal.empty()) {
        refusals.push_back(refusal);
    }
    return refusals;
}

void WalkPictures::record(const std::filesystem::path& file) const {
    // Reads the record again for each picture, so that names added by other walks into the same
    // folder are kept.
    auto names = readWalkRecord(m_folder / RecordName);
    names.push_back(file.filename().string());
    writeWalkRecord(m_folder / RecordName, names);
}

void WalkPictures::take(const std::string& name) {
    // A screen that does not come to rest is noted by the host, named after the picture.
    m_host.settleScreen(SettleSeconds, name);
    write(name);
}

void WalkPictures::takeAsItIs(const std::string& name) {
    if (auto loading = m_host.picturesLoading(); !loading.empty()) {
        std::string addresses;
        for (const auto& address : loading) {
            addresses += " " + address;
        }
        std::printf("walk: %s is pictured mid-load, as meant; still loading%s\n", name.c_str(), addresses.c_str());
    }
    write(name);
}

void WalkPictures::write(const std::string& name) {
    auto file = m_folder / (name + ".png");
    // A picture that failed to write enters neither the returned list nor the record.
    if (check(m_host.writeScreen(file), name + ": the picture could not be written to " + file.string())) {
        m_written.push_back(file);
        record(file);
        if (auto screen = frontScreen()) {
            m_host.notePictured(screen->className());
            // emplace leaves an existing entry alone, so a class keeps the name of its first
            // picture.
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
