#pragma once
// A stored JSON object that changes a little at a time: a snapshot of it, written whole and
// atomically, and a journal of the changes made since, one JSON line each, appended and synced.
// A change then costs one line however large the object is; the owner folds the journal into a
// new snapshot once it has grown as large as the object (compact()), so reading stays in proportion
// too. Snapshot and journal carry a generation, so that a journal a crash left behind a newer
// snapshot is never replayed twice; a line torn by a crash ends the replay and is dropped.
//
// The snapshot is the object itself with one more key, JournaledFile::GenerationKey, so a reader
// of the plain file still reads it.

#include "kit/base/Files.h"
#include "kit/base/Value.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace kit {

class JournaledFile {
public:
    static constexpr const char* GenerationKey = "journalGeneration";

    // The journal is `snapshot` with the extension ".journal".
    explicit JournaledFile(std::filesystem::path snapshot);

    struct Contents {
        std::optional<Value> snapshot; // nullopt when missing or not an object
        std::vector<Value> changes;    // made after the snapshot, oldest first
    };
    Contents read();

    bool append(const Value& change);
    // Appends the changes in one write, synced once.
    bool append(const std::vector<Value>& changes);
    // Writes the object as the new snapshot and starts an empty journal. `writeMembers` hands the
    // object's members to the writer as compact JSON text without the braces ("\"a\":1,\"b\":[]"),
    // in pieces, so that an owner keeping much never holds all of it at once.
    bool compact(const PieceWriter& writeMembers);
    // Changes in the journal now.
    size_t changeCount() const { return m_changes; }

private:
    std::filesystem::path m_snapshot;
    std::filesystem::path m_journal;
    int64_t m_generation = 0;
    size_t m_changes = 0;
};

} // namespace kit
