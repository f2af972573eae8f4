#pragma once
// The folders of one app installation: the home folder with Documents/, Library/,
// Library/Preferences/ and Library/Caches/ (all private to the user), and the read-only app
// package (`resources/`) with the pictures, bundled caches and configuration.

#include <filesystem>
#include <string>

namespace kit {

class AppFolders {
public:
    // Creates the standard folders under `home` when missing and makes `home` itself private (0700),
    // however it was made.
    AppFolders(std::filesystem::path home, std::filesystem::path resources);

    const std::filesystem::path& home() const { return m_home; }
    std::filesystem::path documents() const { return m_home / "Documents"; }
    std::filesystem::path library() const { return m_home / "Library"; }
    std::filesystem::path preferences() const { return m_home / "Library" / "Preferences"; }
    std::filesystem::path caches() const { return m_home / "Library" / "Caches"; }
    std::filesystem::path temporary() const { return m_home / "tmp"; }

    const std::filesystem::path& resources() const { return m_resources; }
    // A file of the app package, e.g. resource("PLEMO.bundle/back.png") or resource("config.json").
    std::filesystem::path resource(const std::string& relative) const { return m_resources / relative; }

    // The app package: $ZORVA_RESOURCES when set, else the nearest `resources/` folder above the
    // running executable, else `resources/` under $ZORVA_SOURCE_DIR.
    static std::filesystem::path findResources();
    // What a program started where it cannot find the app package says before it stops (where it
    // looked and how to point it there); empty when `resources` holds the package.
    static std::string missingPackage(const std::filesystem::path& resources);

private:
    std::filesystem::path m_home;
    std::filesystem::path m_resources;
};

} // namespace kit
