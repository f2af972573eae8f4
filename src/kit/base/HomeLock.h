#pragma once
// The claim of one program on an app home folder: the window and the headless program take it
// before they touch anything in the home, so that two programs never share one store and settings.
// It is an advisory lock on a file in the home, which the system frees when the process ends,
// however it ends: a crash never leaves the home locked.

#include <filesystem>
#include <string>

namespace kit {

class HomeLock {
public:
    // The file in the home folder that carries the lock.
    static constexpr const char* FileName = ".zorva-lock";

    // Takes the lock of `home`, making the folder (private to its user) when it is missing. It is
    // not waited for: when another program holds it, held() is false and refusal() says so.
    explicit HomeLock(const std::filesystem::path& home);
    ~HomeLock();
    HomeLock(const HomeLock&) = delete;
    HomeLock& operator=(const HomeLock&) = delete;

    bool held() const { return m_descriptor >= 0; }
    // One line for a person, naming the home: that another program uses it, or why it could not be
    // locked. Empty while held.
    const std::string& refusal() const { return m_refusal; }

private:
    int m_descriptor = -1;
    std::string m_refusal;
};

} // namespace kit
