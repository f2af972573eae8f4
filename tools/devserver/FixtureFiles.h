#pragma once
// Reading the fixture files that the server's own routes answer from, and the paging of the goods
// feeds made from them.

#include <nlohmann/json.hpp>

#include <string_view>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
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

// The member `key` of a fixture's object, of the kind of `empty` (an object, a list): `empty` when
// the fixture (JSON null: a missing file) or the member is missing. A fixture that is no object, or
// a member of another kind, throws, so that the routes made from the file answer a 500 naming it
// rather than empty lists.
nlohmann::json fixtureMember(const nlohmann::json& fixture, const char* key, nlohmann::json empty);
// The goods items of the home channels' fixture, which the goods feeds of every set of routes are
// made from; checked as by fixtureMember().
nlohmann::json goodsPool(const std::filesystem::path& fixtures);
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
// The text of an API route's fixture reply ("api/<Controller>/<action>.json"), its times moved as
// the log in force says; nothing without one.
std::optional<std::string> fixtureText(const std::filesystem::path& fixtures, const std::string& controllerAndAction);

// A pair's whole number; `fallback` when it is absent or not a number.
int64_t integerPair(const ReceivedRequest& received, const std::string& key, int64_t fallback);
// The goods of the page a feed request asks for ("page" from 1, "limit" 40 by default) out of
// `count`, each made by `goodsAt` from its position.
nlohmann::json pageOfGoods(int64_t count, const ReceivedRequest& received,
                           const std::function<nlohmann::json(int64_t)>& goodsAt);
// Puts goods in the order a feed request's "sort_type" and "sort_rule" ask: by price or by
// attention, "sort_rule" 2 ascending and any other descending; the default order and the newest
// first leave them as they are (the order of their paging markers).
void orderGoods(std::vector<nlohmann::json>& goods, int64_t sortType, int64_t sortRule);
// The reply of a page a fixture's feed names as failing: HTTP 500 for a page of its "fail" list,
// broken JSON for one of its "broken" list; nothing for any other page.
std::optional<Reply> failingPage(const nlohmann::json& feed, const std::string& page);

} // namespace devserver
