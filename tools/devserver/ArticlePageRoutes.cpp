#include "ArticlePageRoutes.h"

#include "ApiReplies.h"
#include "DevServer.h"
#include "KeptState.h"
#include "WebPages.h"

#include "kit/base/Digest.h"
#include "kit/base/Text.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace devserver {

namespace {

constexpr int64_t InitialComments = 3;
constexpr const char* CommentCountKind = "article comments";

// How many comments each article has, as kept.
struct Comments {
    std::shared_ptr<KeptState> kept;
    int64_t countOf(const std::string& article) {
        std::optional<nlohmann::json> count = kept->get(CommentCountKind, article);
        return count && count->is_number_integer() ? count->get<int64_t>() : InitialComments;
    }
};

// What the page's "阅读原文" button sends: the article's source, a plain web page of the server.
constexpr const char* SourceLinkMessage = "{type:\"goAbsPage\",site:\"{{BASE}}/articles/source.html\"}";

// The page's script: the bridge object comes from the app's web view.
constexpr const char* ArticlePageScript = R"JS(
function zorvaSend(message) {
    var text = typeof message === 'string' ? message : JSON.stringify(message);
    if (window.ZorvaBridge) { window.ZorvaBridge.send({data: text}); }
}
function zorvaCount(delta) {
    var count = document.getElementById('comment_num');
    count.textContent = String(parseInt(count.textContent, 10) + delta);
}
window.addEventListener('load', function () {
    if (window.ZorvaBridge) {
        window.ZorvaBridge.onMessage = function (message) {
            var word = message && message.data;
            if (word === 'comment') { zorvaCount(1); }
            if (word === 'down') { document.getElementById('comments').scrollIntoView(); }
            if (word === 'collect') { document.body.setAttribute('data-collect-changed', '1'); }
        };
    }
    zorvaSend({type: 'jsonloaded', info: ARTICLE});
});
)JS";

Reply articlePage(Comments& comments, const ReceivedRequest& request) {
    std::string id = kit::queryValueOfURL(request.target, "article_id");
    if (id.empty()) {
        return replyOf(404, "<html><body>文章不存在</body></html>", "text/html; charset=utf-8");
    }
    int64_t count = comments.countOf(id);
    std::string title = "露米精选文章 " + id;
    std::string text = "这是文章 " + id + " 的正文。";
    nlohmann::json article = {{"article_id", id},
                              {"article_title", title},
                              {"text", text},
                              {"content", text},
                              {"comment_num", count},
                              {"collection_status", 0},
                              {"is_allow_comment", 1},
                              {"article_share_url", "{{BASE}}/index.php/Share/FxArticle/articleDetail"},
                              {"channel_list", nlohmann::json::array({{{"channel_id", 7}, {"channel_name", "穿搭"}}})}};
    std::string script = ArticlePageScript;
    script.replace(script.find("ARTICLE"), 7, scriptValue(article));
    auto messageButton = [](const std::string& message, const std::string& label) {
        return "<button onclick=\"zorvaSend(" + htmlText(message) + ")\">" + htmlText(label) + "</button>";
    };
    return webPage(title,
                   "<h1>" + htmlText(title) + "</h1><p>" + htmlText(text) + "</p>" +
                       messageButton("{type:\"art\",site:\"weixin\"}", "分享给微信好友") +
                       messageButton("{type:\"goArtPage\",site:\"{{BASE}}/index.php/AppWeb/FxArticle/articleDetail"
                                     "?article_id=" +
                                         std::to_string(std::atoi(id.c_str()) + 1) + "\",title:\"下一篇\"}",
                                     "下一篇") +
                       messageButton("{type:\"goClassify\",info:{channel_id:7,channel_name:\"穿搭\"}}", "更多穿搭") +
                       messageButton(SourceLinkMessage, "阅读原文") +
                       "<div id='comments'>评论 <span id='comment_num'>" + std::to_string(count) + "</span></div>",
                   script);
}

Reply sendComment(Comments& comments, const ReceivedRequest& request) {
    std::string id = request.pair("article_id").value_or("");
    auto content = kit::base64Decode(request.pair("content").value_or(""));
    if (id.empty() || !content || content->empty()) {
        return jsonReply(envelope(1, "评论内容不能为空"));
    }
    comments.kept->put(CommentCountKind, id, comments.countOf(id) + 1);
    return jsonReply(envelope(0, ""));
}

} // namespace

void addArticlePageRoutes(DevServer& server) {
    auto comments = std::make_shared<Comments>();
    comments->kept = server.keptState();
    server.addRoute("/index.php/AppWeb/FxArticle/articleDetail",
                    [comments](const ReceivedRequest& request) { return articlePage(*comments, request); });
    server.addRoute("/articles/source.html", [](const ReceivedRequest&) {
        return webPage("文章原文", "<h1>文章原文</h1><p>本文首发于露米生活，转载请注明出处。</p>");
    });
    server.addRoute("Fx/sendComment",
                    [comments](const ReceivedRequest& request) { return sendComment(*comments, request); });
    server.addRoute("Fx/doShare", [](const ReceivedRequest& request) {
        if (request.pair("article_id").value_or("").empty() || request.pair("share_type").value_or("").empty()) {
            return jsonReply(envelope(1, "参数错误"));
        }
        return jsonReply(envelope(0, ""));
    });
}

} // namespace devserver
