/*
 * Answers what users do with the activities of the book: listing and previewing them, joining, the
 * steps that follow a join, rating and reporting. A handler finds its activity, checks the request
 * against it and then reads or changes the book, which holds all the state. Entering the code and
 * noting a copied id work on a kept join, so they need an earlier join by the same identity.
 * Rating and reporting ask for a signed user instead and do not require a join. The fixtures are
 * loaded into the book before the routes are added.
 */
#include "ActivityRoutes.h"

#include "ActivityBook.h"
#include "ApiReplies.h"
#include "CreditLedger.h"
#include "DevServer.h"
#include "DevServerErrnos.h"
#include "FixtureFiles.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

namespace devserver {

namespace {

constexpr int NoActivityErrno = 4004;
// Shared by the four reasons join() refuses for: the activity is over, it is full, the identity
// has joined already, or the QQ number is taken. Only the text tells them apart.
constexpr int JoinRefusedErrno = 4001;
// Covers an unknown activity as well as a missing join in afterJoining().
constexpr int NotJoinedErrno = 4005;
constexpr int WrongLumiCodeErrno = 4006;
constexpr int ScoreRefusedErrno = 4010;
constexpr int ReportRefusedErrno = 4012;

// What users do to the activities of the book, route by route.
struct ActivityRequests {
    std::shared_ptr<ActivityBook> book;

    // Lookups and the times stored in a join both come from here, so they are on the same scale.
    int64_t now(const ReceivedRequest& received) const { return book->at(requestTime(received)); }

    nlohmann::json entryOf(const Activity& activity, const std::string& identity) const {
        std::optional<ActivityJoin> join = book->joinOf(activity, identity);
        // 0 when this identity has not joined, 1 when it has joined but not yet entered the
        // seller's code, 2 once the code was accepted.
        int64_t isForMe = !join ? 0 : join->codeDone ? 2 : 1;
        return {{"id", activity.groupId},
                {"ac_ids", activity.ownId},
                {"zu_ws_uid", activity.sellerUid},
                {"ws_nick_name", activity.name},
                {"start_time", activity.start},
                {"online_time", activity.online},
                {"full_time", activity.fullAt},
                {"total_money", activity.amountFen / 100},
                {"hongbao_num", activity.count},
                {"screen_count", book->screenshotsOf(activity).size()},
                {"avg_score", book->averageScore(activity)},
                {"is_for_me", isForMe},
                {"is_over", activity.over ? 1 : 0},
                {"is_copy", join && join->copied ? 1 : 0}};
    }

    // A "zu_id" keeps only that activity: the preview of one, which counts as a view of it.
    Reply list(const ReceivedRequest& received) {
        int64_t time = now(received);
        std::string identity = received.pair("ac_uid").value_or("");
        std::string seller = received.pair("user_id").value_or("");
        int64_t flag = integerPair(received, "flag", 2);
        std::string onlyId = received.pair("zu_id").value_or("");
        std::optional<Activity> only = book->find(onlyId, ActivityIdKind::Group, time);
        std::vector<Activity> shown;
        for (const Activity& activity : book->all(time)) {
            // An id that was asked for but not found leaves `only` empty, so nothing passes and
            // the list ends up empty instead of showing every activity. A previewed activity still
            // has to pass listedIn() as well.
            if ((onlyId.empty() || (only && activity.groupId == only->groupId)) &&
                listedIn(flag, activity, seller, time)) {
                shown.push_back(activity);
            }
        }
        // The span is worked out on the filtered list, so its positions index `shown`, and entries
        // are built for the asked page alone.
        PageSpan span = pageSpanOf(received, static_cast<int64_t>(shown.size()), 40);
        nlohmann::json data = nlohmann::json::array();
        for (int64_t at = span.first; at < span.end; ++at) {
            data.push_back(entryOf(shown[static_cast<size_t>(at)], identity));
        }
        // This return comes before noteView(), so a preview that has nothing to show is not
        // counted as a view.
        if (data.empty()) {
            return refused(NothingMoreErrno, "没有更多活动了");
        }
        nlohmann::json info = {{"ws_data", book->sellerInfo(seller, time)}};
        if (only) {
            book->noteView(*only, identity);
            // 0 stands for no rating yet; it cannot be confused with a real one, as score() takes
            // only 1 to 5.
            info["my_score"] = book->scoreBy(*only, received.header("usersign").value_or("")).value_or(0);
            info["screen_list"] = book->screenshotsOf(*only);
        }
        Reply reply;
        // Put together by hand because "info" sits beside "data" at the top level.
        reply.body = nlohmann::json{{"errno", 0}, {"errmsg", ""}, {"data", data}, {"info", info}}.dump();
        return reply;
    }

    Reply userZuInfo(const ReceivedRequest& received) {
        int64_t time = now(received);
        std::optional<Activity> activity = book->find(received.pair("zu_id").value_or(""), ActivityIdKind::Group, time);
        if (!activity) {
            return refused(NoActivityErrno, "活动不存在");
        }
        std::optional<ActivityJoin> join = book->joinOf(*activity, received.pair("identity_id").value_or(""));
        // The group number is given out only after the right code was entered. Until then, and for
        // someone who has not joined, "qun_number" is an empty text while the reply still
        // succeeds.
        bool done = join && join->codeDone;
        Reply reply;
        reply.body = nlohmann::json{{"errno", 0},
                                    {"errmsg", ""},
                                    {"data", nullptr},
                                    {"ac_data", {{"qun_number", done ? activity->qun : ""}, {"add_ws_count", "1"}}},
                                    {"ws_list", nlohmann::json::array({book->sellerAccountOf(*activity, time)})}}
                         .dump();
        return reply;
    }

    Reply join(const ReceivedRequest& received) {
        int64_t time = now(received);
        std::optional<Activity> activity = book->find(received.pair("zu_id").value_or(""), ActivityIdKind::Group, time);
        std::string identity = received.pair("identity_id").value_or("");
        std::string qq = received.pair("qq_number").value_or("");
        if (!activity) {
            return refused(NoActivityErrno, "活动不存在");
        }
        if (activity->over) {
            return refused(JoinRefusedErrno, "活动已结束");
        }
        // `fullAt` is 0 as long as there is room.
        if (activity->fullAt != 0) {
            return refused(JoinRefusedErrno, "活动已满员，下次早点来哦");
        }
        if (book->joinOf(*activity, identity)) {
            return refused(JoinRefusedErrno, "你已经参加过该活动了");
        }
        // The identity check above stops one user joining twice; this one stops a second identity
        // joining the same activity with a QQ number already used there.
        for (const ActivityJoin& joined : book->joins(*activity)) {
            if (joined.qq == qq) {
                return refused(JoinRefusedErrno, "该QQ号已参加过这个活动，请换个QQ号");
            }
        }
        ActivityJoin joined{qq};
        joined.joinedAt = time;
        book->keepNewJoin(*activity, identity, joined);
        return success(nullptr);
    }

    // What a user who joined the activity "ac_id" does next; others are refused.
    template <class Step> Reply afterJoining(const ReceivedRequest& received, Step step) {
        // The steps after joining name the activity by its own id, unlike join(), which takes the
        // group id as "zu_id".
        std::optional<Activity> activity =
            book->find(received.pair("ac_id").value_or(""), ActivityIdKind::Own, now(received));
        if (!activity) {
            return refused(NotJoinedErrno, "活动不存在");
        }
        std::string identity = received.pair("identity_id").value_or("");
        std::optional<ActivityJoin> join = book->joinOf(*activity, identity);
        if (!join) {
            return refused(NotJoinedErrno, "请先参加活动");
        }
        // The step edits this local join, and it is written back whatever the step replied. A step
        // that refuses must therefore leave the join untouched, as inputCode() does by returning
        // on a wrong code first.
        Reply reply = step(*activity, *join);
        book->keepJoin(*activity, identity, *join);
        return reply;
    }

    Reply inputCode(const ReceivedRequest& received) {
        return afterJoining(received, [&](const Activity& activity, ActivityJoin& join) {
            if (received.pair("code").value_or("") != activity.code) {
                return refused(WrongLumiCodeErrno, "露米码不正确");
            }
            // Entering the right code again returns the group number once more but keeps the first
            // time: accepted at 1000 and repeated at 1500, `codeAt` stays 1000.
            if (!join.codeDone) {
                join.codeAt = now(received);
            }
            join.codeDone = true;
            return success({{"qun_number", activity.qun}});
        });
    }

    Reply copyWxId(const ReceivedRequest& received) {
        return afterJoining(received, [](const Activity&, ActivityJoin& join) {
            // Repeating the request changes nothing further. The list shows this flag as
            // "is_copy".
            join.copied = true;
            return success(nullptr);
        });
    }

    Reply score(const ReceivedRequest& received) {
        std::string sign = received.header("usersign").value_or("");
        std::optional<Activity> activity =
            book->find(received.pair("ac_id").value_or(""), ActivityIdKind::Own, now(received));
        int64_t score = integerPair(received, "score", 0);
        if (sign.empty()) {
            return refused(NotLoggedInErrno, "请先登录");
        }
        if (!activity) {
            return refused(NoActivityErrno, "活动不存在");
        }
        if (score < 1 || score > 5) {
            return refused(ScoreRefusedErrno, "请先选择评分");
        }
        // A user rates an activity once: a second score is refused and does not replace the first.
        if (book->scoreBy(*activity, sign)) {
            return refused(ScoreRefusedErrno, "你已经评过分了");
        }
        book->keepScore(*activity, sign, score);
        return success(nullptr);
    }

    Reply report(const ReceivedRequest& received) {
        std::string sign = received.header("usersign").value_or("");
        std::optional<Activity> activity =
            book->find(received.pair("ac_id").value_or(""), ActivityIdKind::Own, now(received));
        if (sign.empty()) {
            return refused(NotLoggedInErrno, "请先登录");
        }
        if (!activity) {
            return refused(NoActivityErrno, "活动不存在");
        }
        // The reason only has to be non-empty. What is kept is the fact that this user reported
        // this activity, which the repeat check below asks for.
        if (received.pair("content").value_or("").empty()) {
            return refused(ReportRefusedErrno, "请填写举报原因");
        }
        if (book->reportedBy(*activity, sign)) {
            return refused(ReportRefusedErrno, "你已经举报过该活动了，我们会尽快处理");
        }
        book->keepReport(*activity, sign);
        return success(nullptr);
    }
};

} // namespace

void addActivityRoutes(DevServer& server, const Options& options, std::shared_ptr<ActivityBook> book) {
    // Has to run before `book` is moved into the handlers' object, since the pointer is null after
    // that. Without a fixtures directory nothing is loaded here.
    if (!options.fixtures.empty()) {
        book->load(readJsonFile(options.fixtures / "activities" / "activities.json", nlohmann::json::object()));
    }
    auto requests = std::make_shared<ActivityRequests>();
    requests->book = std::move(book);
    // `server` is captured by reference because this helper runs only during registration. The
    // inner lambda outlives it and so copies the shared pointer and the member pointer.
    auto route = [&server, requests](const std::string& path,
                                     Reply (ActivityRequests::*answer)(const ReceivedRequest&)) {
        server.addRoute(
            path, [requests, answer](const ReceivedRequest& received) { return ((*requests).*answer)(received); });
    };
    route("Weijson/getZuListForWs", &ActivityRequests::list);
    route("Weijson/getUserZuInfo", &ActivityRequests::userZuInfo);
    route("Weijson/addQQNumber", &ActivityRequests::join);
    route("Weijson/inputCode", &ActivityRequests::inputCode);
    route("Weijson/copyWxId", &ActivityRequests::copyWxId);
    route("WsApp/userScoreWs", &ActivityRequests::score);
    route("WsApp/userReportWs", &ActivityRequests::report);
    // Added directly, as the reasons do not depend on the request and need no handler method.
    server.addRoute("WsApp/getReportInfo",
                    [requests](const ReceivedRequest&) { return success(requests->book->reportReasons()); });
}

} // namespace devserver
