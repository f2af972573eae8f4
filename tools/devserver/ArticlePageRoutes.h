#pragma once
// The local API server's article pages and what the article screen sends about them: the page
// "/index.php/AppWeb/FxArticle/articleDetail?article_id=…" shows the catalogue's article (its
// title, text and comments, those it came with and those written here, the newest first, as many as
// every record of it counts) with a script that talks to the app
// through the bridge: it reports "jsonloaded" with the article as its reader sees it
// (ArticleReader.h) when it has loaded, offers buttons for the shares, another article, an outside
// page and the channel, and raises its count and shows the comments again when the app says
// "comment". Each time the page is served it counts a read of its article, which every record of
// the article shows in "read_num" (its script's own fetch of the comments reads nothing).
// "Fx/sendComment" keeps a comment (Base64 content, "/" sent as "_a" in the signed
// pairs) under the article and its writer, shown on the page by the writer's nickname; an empty or
// undecodable content, or no writer, is refused, and so is a content that decodes to no text, where
// the request comes in (RequestTexts.h). "Fx/doShare" is answered.

#include <memory>

namespace devserver {

class AccountBook;
class DevServer;
class Shop;
struct ArticleBooks;
struct Options;

void addArticlePageRoutes(DevServer& server, const Options& options, const std::shared_ptr<Shop>& shop,
                          const ArticleBooks& articles, std::shared_ptr<const AccountBook> accounts);

} // namespace devserver
