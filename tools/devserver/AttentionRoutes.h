#pragma once
// The local API server's shared list: "Fx/getUserAttention" pages what the asking collector (the
// user, else the phone; CollectionBook.h) holds, what it collected the newest first, then the items
// every collector starts with (shop goods of both supported malls and of another mall, articles,
// goods and pictures out of articles, and a few items the app leaves out), by "page" and "limit",
// leaving out shop goods of malls "shops" does not name and those the user unwatched;
// "Fx/doAttention" adds an item by "object_type" and "object_id", or takes it out when it is held.

#include <memory>

namespace devserver {

class DevServer;
class Shop;
struct ArticleBooks;
struct Options;

// The number of items every collector starts with.
constexpr int AttentionItemCount = 100;

// The shop goods are goods of the catalogue as the mall they were followed in sells them, listed
// under the ids of that mall's listing, each with the asking user's own watch; the articles are the
// article catalogue's, each with the reader's own fields.
void addAttentionRoutes(DevServer& server, const Options& options, const std::shared_ptr<Shop>& shop,
                        const ArticleBooks& articles);

} // namespace devserver
