#pragma once
// The local API server's goods actions that depend on the user: watching and unwatching goods.

namespace devserver {

class DevServer;

// "Goods/addCollection" and "Goods/removeCollection": refused without a logged-in user's sign
// (the "usersign" header), as the real server refuses them; each user's watched goods are kept.
void addGoodsRoutes(DevServer& server);

} // namespace devserver
