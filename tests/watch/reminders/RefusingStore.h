#pragma once
// The app's store refusing writes the two ways a user meets it, for tests of what the reminder
// switches do then: a full disk (nothing this process writes lands, the notifications' own file
// included), or a store restored through links whose Documents folder takes no new file, so that no
// copy of its own can be made and the app reads it as it is and writes nothing to it (the
// notifications' file, elsewhere, is written as ever). It begins with a relaunch onto the refusing
// store and holds over relaunches until takeWritesAgain().

#include "ProcessLimits.h"
#include "TempFolder.h"

#include "headless/Host.h"

#include "kit/base/AppContext.h"
#include "kit/base/AppFolders.h"

#include <filesystem>
#include <optional>

namespace reminders_testing {

class RefusingStore {
public:
    enum class Kind { FullDisk, LinkedStoreNotCopied };
    static constexpr Kind Kinds[] = {Kind::FullDisk, Kind::LinkedStoreNotCopied};
    static const char* name(Kind kind) {
        return kind == Kind::FullDisk ? "a full disk" : "a linked store that could not be copied";
    }

    RefusingStore(Kind kind, headless::Host& host)
        : m_kind(kind), m_host(host), m_documents(kit::AppContext::current().folders().documents()) {
        m_host.terminate();
        if (m_kind == Kind::LinkedStoreNotCopied) {
            linkTheStore();
        }
        refuse();
        m_launched = m_host.launch();
    }
    ~RefusingStore() { allow(); }
    RefusingStore(const RefusingStore&) = delete;
    RefusingStore& operator=(const RefusingStore&) = delete;

    // Whether the app came up on the refusing store.
    bool launched() const { return m_launched; }
    bool relaunch() { return m_host.relaunch(); }
    // The disk has room again, or the Documents folder takes files: the app is relaunched on a store
    // that writes.
    bool takeWritesAgain() {
        m_host.terminate();
        allow();
        return m_host.launch();
    }

private:
    // The store's files get a second name outside the home, as a home restored from link-based
    // snapshots has them.
    void linkTheStore() {
        for (const char* suffix : {"", "-wal"}) {
            const std::filesystem::path file = m_documents / (std::string("Zorva.db") + suffix);
            if (!std::filesystem::exists(file)) {
                continue;
            }
            const std::filesystem::path kept = m_snapshot.path() / file.filename();
            std::filesystem::rename(file, kept);
            std::filesystem::create_hard_link(kept, file);
        }
    }
    void refuse() {
        if (m_kind == Kind::FullDisk) {
            m_noRoom.emplace(0);
            return;
        }
        std::filesystem::permissions(m_documents, std::filesystem::perms(0500));
        m_modesBind.emplace();
    }
    void allow() {
        m_noRoom.reset();
        if (m_modesBind) {
            m_modesBind.reset();
            std::filesystem::permissions(m_documents, std::filesystem::perms::owner_all);
        }
    }

    Kind m_kind;
    headless::Host& m_host;
    std::filesystem::path m_documents;
    testing_support::TempFolder m_snapshot;
    std::optional<testing_support::FileSizeLimit> m_noRoom;
    std::optional<testing_support::ModesBind> m_modesBind;
    bool m_launched = false;
};

} // namespace reminders_testing
