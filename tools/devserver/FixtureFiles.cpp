/*
 * Reads fixture files and request pairs for the routes, and works out which positions of a list a
 * page covers. What is read goes into the log in force on the thread, which also tells how far
 * times move and whether files read as missing. Logs nest: a new one takes over until it is
 * destroyed. FixtureReadOnce copies its entries from the first caller's log into later ones, so
 * its callback must read through the functions here for its files to be noted.
 */
#include "FixtureFiles.h"

#include "FixtureTimes.h"
#include "JsonFields.h"
#include "ServerMessages.h"

#include "kit/base/Files.h"
#include "kit/base/Value.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace devserver {

namespace {

// The innermost log of this thread; the outer ones hang on it through m_outer.
thread_local FixtureReadLog* t_fixtureReadLog = nullptr;

} // namespace

bool isSoundJson(std::string_view text) {
    return kit::parseValue(text).has_value();
}

// Only the time shift is inherited. The lists start empty and readsNothing starts false, and files
// read while this log is in force are not noted in the outer one.
FixtureReadLog::FixtureReadLog() : m_outer(t_fixtureReadLog) {
    if (m_outer) {
        timeShift = m_outer->timeShift;
    }
    t_fixtureReadLog = this;
}

FixtureReadLog::~FixtureReadLog() {
    // Right only when logs end in the reverse order of their making, on the thread that made them,
    // as local variables do.
    t_fixtureReadLog = m_outer;
}

FixtureReadLog* FixtureReadLog::current() {
    return t_fixtureReadLog;
}

void FixtureReadLog::noteRead(const std::filesystem::path& file, bool isDamaged) {
    // Files several routes of a set read (the goods catalogue) are named once.
    if (std::find(read.begin(), read.end(), file) == read.end()) {
        read.push_back(file);
    }
    // Checked apart from the list of read files, so a file first noted as sound is still added
    // when a later read finds it damaged.
    if (isDamaged && std::find(damaged.begin(), damaged.end(), file) == damaged.end()) {
        damaged.push_back(file);
    }
}

void FixtureReadOnce::load(const std::vector<std::filesystem::path>& files, const std::function<void()>& read) {
    FixtureReadLog* log = FixtureReadLog::current();
    // Leaves before m_loaded is set, so a pass that reads nothing does not use up the one real
    // read.
    if (log && log->readsNothing) {
        return;
    }
    if (m_loaded) {
        for (const auto& file : log ? m_read : std::vector<std::filesystem::path>()) {
            log->noteRead(file, std::find(m_damaged.begin(), m_damaged.end(), file) != m_damaged.end());
        }
        if (m_failure) {
            // Thrown as a FixtureFault whatever type the first failure had; only its message was
            // kept.
            throw FixtureFault(*m_failure);
        }
        return;
    }
    // Set before reading, so a read that throws is not tried again: later callers meet the stored
    // failure.
    m_loaded = true;
    auto noteFiles = [&] {
        for (const auto& file : log ? files : std::vector<std::filesystem::path>()) {
            // The log may hold files read for other reasons, so only those of `files` are taken
            // over; a missing file was never noted and is left out.
            if (std::find(log->read.begin(), log->read.end(), file) != log->read.end()) {
                m_read.push_back(file);
            }
            if (std::find(log->damaged.begin(), log->damaged.end(), file) != log->damaged.end()) {
                m_damaged.push_back(file);
            }
        }
    };
    try {
        read();
    } catch (const std::exception& error) {
        m_failure = error.what();
        // Noted before the failure goes on, so that later callers' logs name the files as well.
        noteFiles();
        throw;
    }
    noteFiles();
}

namespace {

bool readsNothing() {
    return FixtureReadLog::current() && FixtureReadLog::current()->readsNothing;
}

int64_t timeShift() {
    return FixtureReadLog::current() ? FixtureReadLog::current()->timeShift : 0;
}

} // namespace

nlohmann::json readJsonFile(const std::filesystem::path& file, nlohmann::json fallback) {
    if (readsNothing()) {
        return fallback;
    }
    auto bytes = kit::readFile(file);
    if (!bytes) {
        return fallback;
    }
    auto parsed = kit::parseValue(*bytes);
    if (auto* log = FixtureReadLog::current()) {
        // Noted before the fallback is returned, so that damage is named; a missing file has
        // already left above, unnoted.
        log->noteRead(file, !parsed);
    }
    if (!parsed) {
        return fallback;
    }
    moveFixtureTimes(*parsed, timeShift());
    return std::move(*parsed);
}

void requireKind(const nlohmann::json& value, const nlohmann::json& kind, const std::string& what) {
    // Compares exact JSON types, and nlohmann keeps signed, unsigned and floating numbers apart,
    // so a `kind` that is a number matches only its own sort.
    if (value.type() != kind.type()) {
        throw FixtureFault(what + " is " + value.type_name() + ", not " + kind.type_name());
    }
}

nlohmann::json fixtureMember(const nlohmann::json& fixture, const char* key, nlohmann::json empty) {
    if (fixture.is_null()) {
        return empty;
    }
    requireKind(fixture, nlohmann::json::object(), "the file");
    auto member = fixture.find(key);
    if (member == fixture.end()) {
        return empty;
    }
    // A member that is there but null is of another kind than a list or an object and throws,
    // unlike a fixture that is null.
    requireKind(*member, empty, std::string("\"") + key + "\"");
    return *member;
}

std::optional<std::string> fixtureText(const std::filesystem::path& fixtures, const std::string& controllerAndAction) {
    if (fixtures.empty() || readsNothing()) {
        return std::nullopt;
    }
    std::filesystem::path file = fixtures / "api" / (controllerAndAction + ".json");
    auto text = kit::readFile(file);
    if (!text) {
        return std::nullopt;
    }
    if (auto* log = FixtureReadLog::current()) {
        // Damage is only noted here: the text goes back to the caller even so, where
        // readJsonFile() would give its fallback.
        log->noteRead(file, !isSoundJson(*text));
    }
    return movedFixtureText(std::move(*text), timeShift());
}

int64_t integerPair(const ReceivedRequest& received, const std::string& key, int64_t fallback) {
    std::string text = received.pair(key).value_or("");
    char* end = nullptr;
    long long value = std::strtoll(text.c_str(), &end, 10);
    // The whole text must be used up, so "12x" gives the fallback. A number beyond 64 bits does
    // not: strtoll stops at the nearest limit.
    return text.empty() || *end != '\0' ? fallback : value;
}

std::optional<int64_t> wholeNumberPair(const ReceivedRequest& received, const std::string& key, int64_t fallback) {
    std::optional<std::string> text = received.pair(key);
    if (!text) {
        return fallback;
    }
    return wholeNumberOfText(*text);
}

std::vector<std::string> listPair(const ReceivedRequest& received, const std::string& key) {
    std::string text = received.pair(key).value_or("");
    std::vector<std::string> values;
    for (size_t start = 0; start <= text.size();) {
        // Without a further comma the end is the text's size; npos itself would wrap to 0 at `end
        // + 1` and the loop would never finish. "a,,b" starts at 0, 2 and 3 and gives "a" and "b".
        size_t end = std::min(text.find(',', start), text.size());
        if (end > start) {
            values.push_back(text.substr(start, end - start));
        }
        start = end + 1;
    }
    return values;
}

PageSpan pageSpan(std::optional<int64_t> page, std::optional<int64_t> limit, int64_t count) {
    // The page is compared by division, before anything is multiplied. For 45 items by 20, (45 -
    // 1) / 20 is 2, so page 3 passes and covers 40 to 45, while page 4 is empty. For 40 items the
    // quotient is 1 and page 3 is empty already.
    if (!page || !limit || *page < 1 || *limit < 1 || *limit > MostPerPage || count <= 0 ||
        *page - 1 > (count - 1) / *limit) {
        return {};
    }
    int64_t first = (*page - 1) * *limit;
    return {first, std::min(count, first + *limit)};
}

PageSpan pageSpanOf(const ReceivedRequest& received, int64_t count, int64_t defaultLimit) {
    return pageSpan(wholeNumberPair(received, "page", 1), wholeNumberPair(received, "limit", defaultLimit), count);
}

} // namespace devserver
