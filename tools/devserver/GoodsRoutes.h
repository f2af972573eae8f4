#pragma once
// The local API server's goods actions that answer by what they are sent: watching and unwatching
// goods, and disliking one.

#include <memory>
#include <optional>
#include <string>

namespace devserver {

class DevServer;
class KeptState;

// What each user (by sign) watched and unwatched through the two routes, kept with what the other
// requests change, for the routes that list a user's watched goods.
class WatchBook {
public:
    explicit WatchBook(std::shared_ptr<KeptState> kept) : m_kept(std::move(kept)) {}

    void set(const std::string& sign, const std::string& goods, bool watched);
    // nullopt when the user has not watched or unwatched the goods item here.
    std::optional<bool> watched(const std::string& sign, const std::string& goods) const;

private:
    std::shared_ptr<KeptState> m_kept;
};

// "Goods/addCollection" and "Goods/removeCollection": refused without a logged-in user's sign
// (the "usersign" header), as the real server refuses them; each user's watched goods are kept.
// "Goods/addDislike": taken for a goods id and one of the reasons of "Goods/getDislike".
// Answers the book the watch routes keep.
std::shared_ptr<const WatchBook> addGoodsRoutes(DevServer& server);

} // namespace devserver
