/*
 * Keeps a JSON object as a snapshot file plus a journal of later changes, tied together by a
 * generation number. read() must come first for existing files: it loads the generation and change
 * count that append() and compact() build on, and trims the journal to its readable part. append()
 * opens a journal with a header line naming the generation, and compact() writes a snapshot of the
 * next generation, which makes the old journal void even before it is removed.
 */
#include "kit/base/JournaledFile.h"

#include "kit/base/Files.h"

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace kit {

namespace {

constexpr const char* JournalGenerationKey = "generation";

} // namespace

JournaledFile::JournaledFile(std::filesystem::path snapshot) : m_snapshot(std::move(snapshot)) {
    m_journal = m_snapshot;
    m_journal.replace_extension(".journal");
}

JournaledFile::Contents JournaledFile::read() {
    Contents contents;
    m_generation = 0;
    m_changes = 0;
    if (auto bytes = readFile(m_snapshot)) {
        if (auto stored = parseValue(*bytes); stored && stored->is_object()) {
            m_generation = readInteger(*stored, GenerationKey);
            // The key belongs to the storage, so the owner gets back only its own members.
            stored->erase(GenerationKey);
            contents.snapshot = std::move(*stored);
        }
    }
    auto journal = readFile(m_journal);
    if (!journal) {
        return contents;
    }
    std::string_view rest = *journal;
    size_t kept = 0; // bytes of whole, readable lines
    bool header = true;
    while (!rest.empty()) {
        size_t end = rest.find('\n');
        if (end == std::string_view::npos) {
            break; // torn by a crash while being written
        }
        std::optional<Value> line = parseValue(rest.substr(0, end));
        rest.remove_prefix(end + 1);
        if (!line || !line->is_object()) {
            break;
        }
        if (header) {
            header = false;
            // If compact() wrote generation 4 and the process ended before removing the journal,
            // the header still says 3. Its changes are already in the snapshot, so none are read
            // and the journal is removed below.
            if (readInteger(*line, JournalGenerationKey, -1) != m_generation) {
                break; // left behind by a snapshot written after it
            }
        } else {
            contents.changes.push_back(std::move(*line));
        }
        // Counts through the last accepted line. A header of 17 bytes and a change of 8 give 25;
        // with 5 torn bytes after them the file has 30 and is cut back to 25.
        kept = journal->size() - rest.size();
    }
    if (contents.changes.empty()) {
        // Nothing to keep: the next change starts a journal of this generation.
        removePath(m_journal);
    } else if (kept < journal->size()) {
        // Later lines must follow the last whole one, not a torn one.
        truncateFile(m_journal, kept);
    }
    m_changes = contents.changes.size();
    return contents;
}

bool JournaledFile::append(const Value& change) {
    return append(std::vector<Value>{change});
}

bool JournaledFile::append(const std::vector<Value>& changes) {
    if (changes.empty()) {
        return true;
    }
    std::string lines;
    // The first change of a generation starts a fresh file, so the header is always its first
    // line. After a failed first append the count is still 0, and the next call starts over.
    if (m_changes == 0) {
        removePath(m_journal);
        lines = serializeValue(Value{{JournalGenerationKey, m_generation}}) + "\n";
    }
    for (const Value& change : changes) {
        lines += serializeValue(change) + "\n";
    }
    if (!appendToFile(m_journal, lines)) {
        return false;
    }
    m_changes += changes.size();
    return true;
}

bool JournaledFile::compact(const PieceWriter& writeMembers) {
    auto writeObject = [&](const auto& write) {
        bool hasMembers = false;
        auto writeMember = [&](std::string_view piece) {
            // Remembers whether any text was written, since a comma before the generation is valid
            // JSON only after a member: {"a":1,"journalGeneration":4}, but {"journalGeneration":1}
            // for an empty object.
            hasMembers = hasMembers || !piece.empty();
            return write(piece);
        };
        std::string generation = "\"" + std::string(GenerationKey) + "\":" + std::to_string(m_generation + 1) + "}";
        return write("{") && writeMembers(writeMember) && write(hasMembers ? "," + generation : generation);
    };
    if (!writeFileAtomicallyInPieces(m_snapshot, writeObject)) {
        return false;
    }
    // The generation moves on only once the new snapshot is in place; after a failure the old
    // snapshot and journal still belong together.
    ++m_generation;
    m_changes = 0;
    removePath(m_journal);
    return true;
}

} // namespace kit
