#pragma once
// The local API server's goods actions that answer by what they are sent: watching and unwatching
// goods, and disliking one.

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace devserver {

class DevServer;

// What each user (by sign) watched and unwatched through the two routes since the server started,
// for the routes that list a user's watched goods.
class WatchBook {
public:
    void set(const std::string& sign, const std::string& goods, bool watched);
    // nullopt when the user has not watched or unwatched the goods item here.
    std::optional<bool> watched(const std::string& sign, const std::string& goods) const;

private:
    mutable std::mutex m_mutex;
    std::map<std::string, std::map<std::string, bool>> m_byUser;
};

// "Goods/addCollection" and "Goods/removeCollection": refused without a logged-in user's sign
// (the "usersign" header), as the real server refuses them; each user's watched goods are kept.
// "Goods/addDislike": taken for a goods id and one of the reasons of "Goods/getDislike".
// Answers the book the watch routes keep.
std::shared_ptr<const WatchBook> addGoodsRoutes(DevServer& server);

} // namespace devserver
