#pragma once
// The local API server's article pages and what the article screen sends about them: the page
// "/index.php/AppWeb/FxArticle/articleDetail?article_id=…" (its title, text and comment count, with
// a script that talks to the app through the bridge: it reports "jsonloaded" with the article when
// it has loaded, offers buttons for the shares, another article, an outside page and the channel,
// and raises its count when the app says "comment"), "Fx/sendComment" (Base64 content, "/" sent as
// "_a" in the signed pairs; an empty or undecodable content is refused), "Fx/doShare" and the
// comment counts each article has by now.

namespace devserver {

class DevServer;

void addArticlePageRoutes(DevServer& server);

} // namespace devserver
