#include "ArticlePageRoutes.h"

#include "AccountBook.h"
#include "ApiReplies.h"
#include "ArticleCatalogue.h"
#include "ArticleReader.h"
#include "CommentBook.h"
#include "DevServer.h"
#include "DevServerErrnos.h"
#include "ShopTime.h"
#include "ShopView.h"
#include "Tally.h"
#include "WebPages.h"

#include "kit/base/Digest.h"
#include "kit/base/Text.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <memory>
#include <string>

namespace devserver {

namespace {

// The article page's own address, which its "下一篇" names with the next article's id.
constexpr const char* ArticlePagePath = "/index.php/AppWeb/FxArticle/articleDetail";
// The article's source, a plain web page of the server, which the page's "阅读原文" opens.
constexpr const char* SourcePage = "{{BASE}}/articles/source.html";
// The "part" of the page its script asks for when it shows the comments again.
constexpr const char* CommentsPart = "comments";
// The name a comment's writer shows under when no account has the writer's sign.
constexpr const char* UnknownWriter = "露米网友";
// What shows of a comment written before the server kept comments' texts.
constexpr const char* EarlierComment = "（早先的评论，内容未能保存）";

// The page's script: the bridge object comes from the app's web view. After a comment the page
// fetches its comments again, asking for them alone ("part"): that fetch is no read of the page.
constexpr const char* ArticlePageScript = R"JS(
function zorvaSend(message) {
    var text = typeof message === 'string' ? message : JSON.stringify(message);
    if (window.ZorvaBridge) { window.ZorvaBridge.send({data: text}); }
}
function zorvaCount(delta) {
    var count = document.getElementById('comment_num');
    count.textContent = String(parseInt(count.textContent, 10) + delta);
}
function zorvaShowComments() {
    if (!window.fetch || !window.DOMParser || !window.URL) { return; }
    var address = new URL(window.location.href);
    address.searchParams.set('part', 'comments');
    fetch(address.toString()).then(function (reply) { return reply.text(); }).then(function (html) {
        var fresh = new DOMParser().parseFromString(html, 'text/html').getElementById('comment_list');
        var shown = document.getElementById('comment_list');
        if (fresh && shown) { shown.innerHTML = fresh.innerHTML; }
    }).catch(function () {});
}
window.addEventListener('load', function () {
    if (window.ZorvaBridge) {
        window.ZorvaBridge.onMessage = function (message) {
            var word = message && message.data;
            if (word === 'comment') { zorvaCount(1); zorvaShowComments(); }
            if (word === 'down') { document.getElementById('comments').scrollIntoView(); }
            if (word === 'collect') { document.body.setAttribute('data-collect-changed', '1'); }
        };
    }
    zorvaSend({type: 'jsonloaded', info: ARTICLE});
});
)JS";

// The first text block of an article's content.
std::string textOfArticle(const nlohmann::json& article) {
    for (const auto& block : article.value("content", nlohmann::json::array())) {
        if (block.is_object() && block.value("type", 0) == 1 && block.contains("text") && block["text"].is_string()) {
            return block["text"].get<std::string>();
        }
    }
    return {};
}

// A comment as the page lists it; a time of 0 is not known.
struct ListedComment {
    std::string writer;
    std::string text;
    int64_t time = 0;
};

// The article's comments, the newest first: those it came with and those written here, each under
// its writer's nickname; those written before their texts were kept come last.
std::vector<ListedComment> commentsOfArticle(const ArticleBooks& articles, const AccountBook& accounts,
                                             const std::string& id) {
    std::vector<ListedComment> comments;
    const std::map<std::string, nlohmann::json> writers = accounts.bySign();
    for (const CommentBook::Comment& comment : articles.comments->of(id)) {
        auto account = writers.find(comment.writer);
        std::string writer = account != writers.end() ? account->second.value("user_name", "") : "";
        comments.push_back({writer.empty() ? UnknownWriter : writer,
                            comment.text.empty() ? EarlierComment : comment.text, comment.time});
    }
    for (const ArticleCatalogue::Comment& comment : articles.catalogue->commentsOf(id)) {
        comments.push_back({comment.writer, comment.text, comment.time});
    }
    std::stable_sort(comments.begin(), comments.end(),
                     [](const ListedComment& one, const ListedComment& other) { return one.time > other.time; });
    return comments;
}

std::string commentListHTML(const std::vector<ListedComment>& comments) {
    std::string list = "<ul id='comment_list'>";
    for (const ListedComment& comment : comments) {
        std::string time = comment.time > 0 ? " <span>" + beijingTime(comment.time, "%m-%d %H:%M") + "</span>" : "";
        list += "<li><b>" + htmlText(comment.writer) + "</b>" + time + "<p>" + htmlText(comment.text) + "</p></li>";
    }
    return list + "</ul>";
}

// The reader is the user the page was asked for (the "user_sign" header, or the "usersign" of its
// address), else the phone.
CollectionBook::Collector readerOfPage(const ReceivedRequest& request) {
    std::string sign = request.header("user_sign").value_or("");
    if (sign.empty()) {
        sign = kit::queryValueOfURL(request.target, "usersign");
    }
    return {sign, kit::queryValueOfURL(request.target, "device_id")};
}

// A page asked for no article, or for one the catalogue does not hold: nothing of it is shown, and
// no read is counted.
Reply noArticlePage() {
    Reply reply = webPage("文章不存在", "<h1>文章不存在</h1><p>这篇文章不存在或已被删除。</p>");
    reply.status = 404;
    return reply;
}

// A button of the page that sends the app `message` when clicked.
std::string messageButton(const nlohmann::json& message, const std::string& label) {
    return "<button onclick=\"zorvaSend(" + htmlText(scriptValue(message)) + ")\">" + htmlText(label) + "</button>";
}

// The page's links on to other places, each offered only where there is one: the next article of
// the list it is read from, the other articles of its channel (named as the channel list names it),
// and its source.
std::string linkButtons(const ArticleCatalogue& catalogue, const std::string& id, const nlohmann::json& article) {
    std::string buttons;
    if (std::string next = catalogue.nextOf(id); !next.empty()) {
        buttons += messageButton({{"type", "goArtPage"},
                                  {"site", std::string("{{BASE}}") + ArticlePagePath + "?article_id=" + next},
                                  {"title", catalogue.articleOf(next).value("article_title", "")}},
                                 "下一篇");
    }
    if (nlohmann::json channel = catalogue.channelOfArticle(article); !channel.is_null()) {
        buttons +=
            messageButton({{"type", "goClassify"}, {"info", channel}}, "更多" + channel.value("channel_name", ""));
    }
    return buttons + messageButton({{"type", "goAbsPage"}, {"site", SourcePage}}, "阅读原文");
}

Reply articlePage(const ArticleBooks& articles, const AccountBook& accounts, const ReceivedRequest& request) {
    std::string id = kit::queryValueOfURL(request.target, "article_id");
    nlohmann::json held = articles.catalogue->articleOf(id);
    if (held.is_null()) {
        return noArticlePage();
    }
    if (kit::queryValueOfURL(request.target, "part") != CommentsPart) {
        articles.reads->add(id, 1);
    }
    nlohmann::json article = articles.readerOf(readerOfPage(request)).record(std::move(held));
    std::string title = article.value("article_title", "");
    std::string text = textOfArticle(article);
    article["text"] = text;
    std::string script = ArticlePageScript;
    script.replace(script.find("ARTICLE"), 7, scriptValue(article));
    return webPage(title,
                   "<h1>" + htmlText(title) + "</h1><p>" + htmlText(text) + "</p>" +
                       messageButton({{"type", "art"}, {"site", "weixin"}}, "分享给微信好友") +
                       linkButtons(*articles.catalogue, id, article) +
                       "<div id='comments'>评论 <span id='comment_num'>" + article.value("comment_num", "0") +
                       "</span>" + commentListHTML(commentsOfArticle(articles, accounts, id)) + "</div>",
                   script);
}

Reply sendComment(const Shop& shop, const ArticleBooks& articles, const ReceivedRequest& request) {
    std::string writer = request.header("usersign").value_or("");
    if (writer.empty()) {
        return jsonReply(envelope(NotLoggedInErrno, "请先登录"));
    }
    std::string id = request.pair("article_id").value_or("");
    auto content = kit::base64Decode(request.pair("content").value_or(""));
    if (id.empty() || !content || content->empty()) {
        return jsonReply(envelope(1, "评论内容不能为空"));
    }
    if (articles.catalogue->articleOf(id).is_null()) {
        return jsonReply(envelope(1, "文章不存在"));
    }
    articles.comments->add(id, {writer, *content, shop.momentOf(request)});
    return jsonReply(envelope(0, ""));
}

} // namespace

void addArticlePageRoutes(DevServer& server, const Options& options, const std::shared_ptr<Shop>& shop,
                          const ArticleBooks& articles, std::shared_ptr<const AccountBook> accounts) {
    shop->catalogue().load(options.fixtures);
    articles.catalogue->load(options.fixtures);
    server.addRoute("/index.php/AppWeb/FxArticle/articleDetail", [articles, accounts](const ReceivedRequest& request) {
        return articlePage(articles, *accounts, request);
    });
    server.addRoute("/articles/source.html", [](const ReceivedRequest&) {
        return webPage("文章原文", "<h1>文章原文</h1><p>本文首发于露米生活，转载请注明出处。</p>");
    });
    server.addRoute("Fx/sendComment",
                    [shop, articles](const ReceivedRequest& request) { return sendComment(*shop, articles, request); },
                    {{"content", FieldEncoding::Base64Text}});
    server.addRoute("Fx/doShare", [](const ReceivedRequest& request) {
        if (request.pair("article_id").value_or("").empty() || request.pair("share_type").value_or("").empty()) {
            return jsonReply(envelope(1, "参数错误"));
        }
        return jsonReply(envelope(0, ""));
    });
}

} // namespace devserver
