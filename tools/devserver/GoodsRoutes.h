#pragma once
// The local API server's goods actions that answer by what they are sent: watching and unwatching
// goods, and disliking one.

#include <memory>

namespace devserver {

class DevServer;
class DislikeBook;
class WatchBook;

// "Goods/addCollection" and "Goods/removeCollection": refused without a logged-in user's sign
// (the "usersign" header), as the real server refuses them; each user's watches go to the book.
// "Goods/addDislike": taken for a goods id and one of the reasons of "Goods/getDislike", and kept for
// the user.
void addGoodsRoutes(DevServer& server, const std::shared_ptr<WatchBook>& watches,
                    const std::shared_ptr<DislikeBook>& dislikes);

} // namespace devserver
