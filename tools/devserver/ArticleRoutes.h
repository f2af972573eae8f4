#pragma once
// The local API server's article lists, from the article catalogue (ArticleCatalogue.h): the
// article channels ("WsApp/getArticleChannelList", the seller union's own channels added for
// "is_ws" 1), each channel's articles ("Fx/getArticleList", paged by "page" and "limit", newest
// first; the group-buy channel's group buys), the home header ("Fx/getArticleList_v1", its fixture
// file with its group buys shown as the channel shows them and "recommend_count" counting the
// recommend feed), the banner ("Fx/getLoopPictureList", its fixture file with each article's title as
// the catalogue has it) and the articles tab's mark ("Device/getDeviceInfo"). Every article record
// says what the asking reader's own state says of it (ArticleReader.h).

#include <memory>

namespace devserver {

class DevServer;
class Shop;
struct ArticleBooks;
struct Options;

void addArticleRoutes(DevServer& server, const Options& options, const std::shared_ptr<Shop>& shop,
                      const ArticleBooks& articles);

} // namespace devserver
