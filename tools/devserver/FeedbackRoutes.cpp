/*
 * Takes feedback posts and lists them as plain text on one path, the request method choosing
 * between the two. A post passes the application key check, then the decoding of its JSON, and
 * only then gets an id and a record among the kept state. The line for the terminal is told after
 * the keeping. The list reads the same records back, so a field changed where a post is taken must
 * be changed where it is printed.
 */
#include "FeedbackRoutes.h"

#include "AccountBook.h"
#include "ApiReplies.h"
#include "DevServer.h"
#include "FixtureTimes.h"
#include "FormDecoding.h"
#include "JsonFields.h"
#include "KeptState.h"
#include "PlainLine.h"
#include "ShopTime.h"
#include "ToldLines.h"

#include "kit/base/Digest.h"
#include "kit/base/Value.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace devserver {

namespace {

constexpr const char* FeedbackPath = "/feedback";
constexpr const char* FeedbackKind = "feedback";
constexpr int FeedbackRefusedErrno = 1;
// How the app's feedback page joins the text and the QQ number in "content".
constexpr const char* QQMark = "。QQ:";
// A poster who is nobody logged in.
constexpr const char* Nobody = "-1";

// The posted object; none when "post" is no Base64 of a JSON object.
std::optional<nlohmann::json> postedObject(const Pairs& fields) {
    std::optional<std::string> json = kit::base64Decode(fieldOf(fields, "post"));
    if (!json) {
        return std::nullopt;
    }
    std::optional<nlohmann::json> post = kit::parseValue(*json);
    // Valid JSON that is a list, a number or a text counts as no post too, since the fields are
    // looked up by name.
    return post && post->is_object() ? post : std::nullopt;
}

class FeedbackBox {
public:
    FeedbackBox(DevServer& server, const Options& options, std::shared_ptr<AccountBook> accounts,
                std::shared_ptr<ToldLines> told)
        : m_server(server), m_appKey(options.feedbackAppKey), m_kept(server.keptState()),
          m_accounts(std::move(accounts)), m_told(std::move(told)) {}

    // Whatever is not a POST gets the list, not GET alone.
    Reply answer(const ReceivedRequest& received) { return received.method == "POST" ? take(received) : list(); }

private:
    Reply take(const ReceivedRequest& received);
    Reply list();
    // The person's line for a feedback kept.
    std::string lineOf(const nlohmann::json& feedback) const;
    static std::string posterOf(const nlohmann::json& feedback);

    // Held by reference because the box itself lives in a handler given to this server; baseUrl()
    // is asked anew for each line, as the port may be chosen only at the start.
    DevServer& m_server;
    std::string m_appKey;
    std::shared_ptr<KeptState> m_kept;
    std::shared_ptr<AccountBook> m_accounts;
    std::shared_ptr<ToldLines> m_told;
};

Reply FeedbackBox::take(const ReceivedRequest& received) {
    Pairs fields = formFields(received.body);
    // An empty configured key refuses every post; without that test a post with an empty "app_key"
    // would match it.
    if (m_appKey.empty() || fieldOf(fields, "app_key") != m_appKey) {
        return refused(FeedbackRefusedErrno, "应用密钥无效");
    }
    std::optional<nlohmann::json> post = postedObject(fields);
    std::string content = post ? textOf(*post, "content") : std::string();
    // Covers an undecodable post and a missing text alike. Past this point `post` holds an object,
    // which the unchecked uses of it below rely on.
    if (content.empty()) {
        return refused(FeedbackRefusedErrno, "数据格式错误");
    }
    // The last mark splits the content, so a text that contains the mark itself stays whole:
    // "a。QQ:b。QQ:123" gives the text "a。QQ:b" and the number "123". Without a mark the whole
    // content is the text and the number stays empty.
    size_t mark = content.rfind(QQMark);
    std::string uid = textOf(post->value("contact", nlohmann::json::object()), "uid");
    // The account's name is copied into the record as it is now, so the list needs no account
    // lookup and shows the name held at posting. An unknown uid leaves the name empty.
    std::optional<nlohmann::json> user = uid.empty() || uid == Nobody ? std::nullopt : m_accounts->withUid(uid);
    // Drawn only after both refusals, so a refused post uses up no id.
    int64_t id = m_kept->next("feedback id", 1);
    nlohmann::json feedback = {
        {"id", id},
        {"uid", uid.empty() ? Nobody : uid},
        {"user_name", user ? textOf(*user, "user_name") : std::string()},
        {"text", content.substr(0, mark)},
        {"qq", mark == std::string::npos ? std::string() : content.substr(mark + std::string(QQMark).size())},
        {"type", textOf(*post, "type")},
        {"time", static_cast<int64_t>(appTimeOf(received))},
    };
    char item[24];
    // Padded with zeros so that the items sort as text in the order of their ids: 7 becomes
    // "000000000007", before "000000000010". This holds up to twelve digits; the buffer has room
    // for any 64-bit number.
    std::snprintf(item, sizeof item, "%012lld", static_cast<long long>(id));
    m_kept->put(FeedbackKind, feedback["uid"].get<std::string>(), item, feedback);
    Reply reply = success(nullptr);
    // Told once it is kept.
    reply.makeAfterKeeping = [told = m_told, line = lineOf(feedback)](Reply&) {
        // The line was composed when the reply was made, so this step needs neither the box nor
        // the kept state, only the shared ToldLines.
        told->tell(line);
    };
    return reply;
}

// Names the poster in three ways: nobody logged in by a fixed text, a known user by name and uid,
// and a uid without a name by a general word, as in "用户 (uid 42)".
std::string FeedbackBox::posterOf(const nlohmann::json& feedback) {
    std::string uid = textOf(feedback, "uid");
    if (uid == Nobody) {
        return "未登录的用户";
    }
    std::string name = textOf(feedback, "user_name");
    return (name.empty() ? "用户" : name) + " (uid " + uid + ")";
}

std::string FeedbackBox::lineOf(const nlohmann::json& feedback) const {
    return "feedback from " + posterOf(feedback) + ", QQ " + textOf(feedback, "qq") + ": " + textOf(feedback, "text") +
           " (every feedback kept: " + m_server.baseUrl() + FeedbackPath + ")";
}

Reply FeedbackBox::list() {
    std::vector<nlohmann::json> all;
    for (const KeptState::Record& record : m_kept->all(FeedbackKind)) {
        // value() throws on anything but an object, so one odd record would otherwise fail the
        // whole list.
        if (record.value.is_object()) {
            all.push_back(record.value);
        }
    }
    // Records are kept per poster, so the ids of different posters must be merged here. A higher
    // id is a later post; a record without an id counts as 0 and goes last.
    std::sort(all.begin(), all.end(), [](const nlohmann::json& left, const nlohmann::json& right) {
        return left.value("id", int64_t(0)) > right.value("id", int64_t(0));
    });
    std::string page = "建议与帮助：" + std::to_string(all.size()) + " 条，最新的在前\n";
    // Each feedback is a head line and a text line, what its poster wrote written out as the terminal's
    // line writes it: read with curl in a terminal, no text steers it or passes for another feedback.
    for (const nlohmann::json& feedback : all) {
        page += "\n#" + std::to_string(feedback.value("id", int64_t(0))) + "  " +
                beijingTime(feedback.value("time", int64_t(0)), "%Y-%m-%d %H:%M:%S") + "  " +
                plainLineOf(posterOf(feedback)) + "  QQ " + plainLineOf(textOf(feedback, "qq")) + "\n" +
                plainLineOf(textOf(feedback, "text")) + "\n";
    }
    return replyOf(200, page, "text/plain; charset=utf-8");
}

} // namespace

void addFeedbackRoutes(DevServer& server, const Options& options, std::shared_ptr<AccountBook> accounts,
                       std::shared_ptr<ToldLines> told) {
    // The handler is copyable, so it holds the box by shared pointer: each copy answers from the
    // same one.
    auto box = std::make_shared<FeedbackBox>(server, options, std::move(accounts), std::move(told));
    server.addRoute(FeedbackPath, [box](const ReceivedRequest& received) { return box->answer(received); },
                    {{"post", FieldEncoding::Base64Json}});
}

} // namespace devserver
