#pragma once
// Reading the fixture files that the server's own routes answer from, and the paging of the goods
// feeds made from them.

#include <nlohmann/json.hpp>

#include <string_view>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace devserver {

struct ReceivedRequest;
struct Reply;

// Whether `text` is JSON the app's own reader takes (not nested deeper than any reply can be:
// copying or writing out such a value would exhaust the stack).
bool isSoundJson(std::string_view text);

// The file's JSON with its times moved as the log in force says, or `fallback` when it is missing,
// no JSON or nested too deeply (a damaged file, which the log being kept then names).
nlohmann::json readJsonFile(const std::filesystem::path& file, nlohmann::json fallback);

// A fixture holding a value of another kind than its routes read: the routes made from it answer a
// 500 naming the fixture files they read. Any other fault of a route is the server's own.
class FixtureFault : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The member `key` of a fixture's object, of the kind of `empty` (an object, a list): `empty` when
// the fixture (JSON null: a missing file) or the member is missing. A fixture that is no object, or
// a member of another kind, throws a FixtureFault, so that the routes made from the file answer a 500 naming it
// rather than empty lists.
nlohmann::json fixtureMember(const nlohmann::json& fixture, const char* key, nlohmann::json empty);
// Throws as fixtureMember() does when `value` is not of the kind of `kind`.
void requireKind(const nlohmann::json& value, const nlohmann::json& kind, const std::string& what);

// The fixture files read on this thread while it lives (a group of routes being set up, a request
// being answered), and those of them that are damaged, so that the routes made from them answer a
// 500 naming the file; and how far the times read are moved.
class FixtureReadLog {
public:
    FixtureReadLog();
    ~FixtureReadLog();
    FixtureReadLog(const FixtureReadLog&) = delete;
    FixtureReadLog& operator=(const FixtureReadLog&) = delete;

    // The log in force on this thread, if any.
    static FixtureReadLog* current();
    void noteRead(const std::filesystem::path& file, bool damaged);

    std::vector<std::filesystem::path> read;
    std::vector<std::filesystem::path> damaged;
    // While set, every file reads as missing: routes whose fixtures failed them are made again from
    // none, so that each of them is there to answer the failure.
    bool readsNothing = false;
    // The seconds the times of the files read (and those written in the routes' code) move by: the
    // server's distance from the fixtures' moment (FixtureTimes.h).
    int64_t timeShift = 0;

private:
    FixtureReadLog* m_outer;
};
// Fixture files that several sets of routes are made from, read once by the first set: each later
// set has the files noted in its own log (so that a damaged one makes its routes answer 500 too) and
// meets the same failure.
class FixtureReadOnce {
public:
    // Runs `read`, which reads `files` and throws as fixtureMember() does, the first time a log in
    // force reads anything; later notes those of `files` it read in the log in force and throws
    // again what it threw.
    void load(const std::vector<std::filesystem::path>& files, const std::function<void()>& read);

private:
    bool m_loaded = false;
    std::vector<std::filesystem::path> m_read;
    std::vector<std::filesystem::path> m_damaged;
    std::optional<std::string> m_failure;
};

// The text of an API route's fixture reply ("api/<Controller>/<action>.json"), its times moved as
// the log in force says; nothing without one.
std::optional<std::string> fixtureText(const std::filesystem::path& fixtures, const std::string& controllerAndAction);

// A pair's whole number; `fallback` when it is absent or not a number.
int64_t integerPair(const ReceivedRequest& received, const std::string& key, int64_t fallback);
// A pair's whole number; `fallback` when it is absent, nothing when it is there but no whole number
// (or beyond what 64 bits hold).
std::optional<int64_t> wholeNumberPair(const ReceivedRequest& received, const std::string& key, int64_t fallback);
// The values a pair lists between commas ("shops", "channels"), in order, empty ones left out; none
// when it is absent.
std::vector<std::string> listPair(const ReceivedRequest& received, const std::string& key);

// The positions of one page of a list: from `first` up to, not including, `end`.
struct PageSpan {
    int64_t first = 0;
    int64_t end = 0;
    bool empty() const { return first >= end; }
};
// No list request gets more than this many items at once.
inline constexpr int64_t MostPerPage = 100;
// Page `page` (from 1) of `limit` items (from 1 to MostPerPage) out of `count`: empty when either is
// missing or out of range, or when the page lies past the end. Nothing here can overflow, however
// large the numbers asked for.
PageSpan pageSpan(std::optional<int64_t> page, std::optional<int64_t> limit, int64_t count);
// The page a list request asks for out of `count`: its "page" (1 when absent) and "limit"
// (`defaultLimit` when absent); a page or limit that is no whole number asks for none.
PageSpan pageSpanOf(const ReceivedRequest& received, int64_t count, int64_t defaultLimit);

} // namespace devserver
