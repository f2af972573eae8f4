#pragma once
// The local API server's goods actions that answer by what they are sent: watching and unwatching
// goods, and disliking one.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace devserver {

class DevServer;
class GoodsCatalogue;
class KeptState;
struct Options;

// What each user (by sign) watched and unwatched through the two routes, kept with what the other
// requests change, for the routes that list a user's watched goods. A goods item is watched through
// whatever id a list gave it, and kept under the catalogue's own id of the goods (an id no list
// shows as it was sent), so that every id of one goods item is one watch.
class WatchBook {
public:
    WatchBook(std::shared_ptr<KeptState> kept, std::shared_ptr<const GoodsCatalogue> catalogue)
        : m_kept(std::move(kept)), m_catalogue(std::move(catalogue)) {}

    struct Watch {
        // The catalogue's own id of the goods item (an unknown id as it was sent).
        std::string goods;
        bool watched = false;
        // The goods' price when it was watched, and when (seconds since 1970); none for a watch from
        // the start, or one kept before the book kept them.
        std::optional<std::string> price;
        int64_t since = 0;
    };

    // The goods every user watches from the start (by their own ids), until the user unwatches one:
    // watching one of them again keeps the watch it had.
    void watchFromTheStart(std::set<std::string> goods) { m_fromTheStart = std::move(goods); }
    // A new watch keeps the goods' price and the time; a watch on stays as it was.
    void set(const std::string& sign, const std::string& goods, bool watched, int64_t now);
    // Every goods item the user watched or unwatched here, once each.
    std::vector<Watch> all(const std::string& sign) const;

private:
    std::string ownIdOf(const std::string& goods) const;
    std::optional<Watch> read(const std::string& item, const nlohmann::json& value) const;

    std::shared_ptr<KeptState> m_kept;
    std::shared_ptr<const GoodsCatalogue> m_catalogue;
    std::set<std::string> m_fromTheStart;
};

// "Goods/addCollection" and "Goods/removeCollection": refused without a logged-in user's sign
// (the "usersign" header), as the real server refuses them; each user's watched goods are kept.
// "Goods/addDislike": taken for a goods id and one of the reasons of "Goods/getDislike".
// Answers the book the watch routes keep.
std::shared_ptr<WatchBook> addGoodsRoutes(DevServer& server, const Options& options,
                                          const std::shared_ptr<GoodsCatalogue>& catalogue);

} // namespace devserver
