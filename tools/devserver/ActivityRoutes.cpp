#include "ActivityRoutes.h"

#include "ApiReplies.h"
#include "CreditLedger.h"
#include "DevServer.h"
#include "DevServerErrnos.h"
#include "FixtureFiles.h"
#include "KeptState.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace devserver {

namespace {

constexpr int NoActivityErrno = 4004;
constexpr int JoinRefusedErrno = 4001;
constexpr int NotJoinedErrno = 4005;
constexpr int WrongLumiCodeErrno = 4006;
constexpr int ScoreRefusedErrno = 4010;
constexpr int ReportRefusedErrno = 4012;
constexpr int64_t PoolFirstID = 9101;
constexpr int64_t PoolFirstAcID = 7101;
// By activity id ("id"), then by rater's sign, joining identity or reporter's sign.
constexpr const char* ActivityScoreKind = "activity score";
constexpr const char* ActivityJoinKind = "activity join";
constexpr const char* ActivityReportKind = "activity report";

struct Activity {
    std::string id;   // the group id: "id" in lists, "zu_id" in requests
    std::string acID; // "ac_ids" in lists, "ac_id" in requests
    std::string seller;
    std::string name;
    int64_t startIn = 0;
    int64_t onlineIn = 0;
    std::optional<int64_t> fullIn;
    bool over = false;
    int64_t money = 0;
    int64_t count = 0;
    std::string code;
    std::string qun;
    std::vector<std::string> screens; // the fixture's; uploads are kept with the screenshots
    std::vector<int64_t> scores;      // the fixture's; ratings are kept by rater
};

struct Join {
    std::string qq;
    bool copied = false;
    bool codeDone = false;
};

nlohmann::json keptJoin(const Join& join) {
    return {{"qq", join.qq}, {"copied", join.copied}, {"code_done", join.codeDone}};
}

Join joinFrom(const nlohmann::json& kept) {
    return {kept.value("qq", ""), kept.value("copied", false), kept.value("code_done", false)};
}

Activity activityOf(const nlohmann::json& item) {
    Activity activity;
    activity.id = std::to_string(item.value("id", int64_t(0)));
    activity.acID = std::to_string(item.value("ac_id", int64_t(0)));
    activity.seller = item.value("seller", "");
    activity.name = item.value("name", "");
    activity.startIn = item.value("start_in", int64_t(0));
    activity.onlineIn = item.value("online_in", int64_t(0));
    if (item.contains("full_in")) {
        activity.fullIn = item["full_in"].get<int64_t>();
    }
    activity.over = item.value("over", false);
    activity.money = item.value("money", int64_t(0));
    activity.count = item.value("count", int64_t(0));
    activity.code = item.value("code", "");
    activity.qun = item.value("qun", "");
    activity.screens = item.value("screens", std::vector<std::string>());
    activity.scores = item.value("scores", std::vector<int64_t>());
    return activity;
}

struct Activities {
    Activities(std::shared_ptr<KeptState> keptState, std::shared_ptr<ActivityScreenshots> shots)
        : kept(std::move(keptState)), screenshots(std::move(shots)) {}

    std::mutex mutex;
    std::shared_ptr<KeptState> kept;
    std::shared_ptr<ActivityScreenshots> screenshots;
    std::vector<Activity> activities;
    std::map<std::string, nlohmann::json> sellers; // by uid
    nlohmann::json reasons = nlohmann::json::array();
    // The first request's time: the activities' times are counted from it in every run.
    std::optional<int64_t> epoch;

    std::optional<Join> joinOf(const std::string& identity, const Activity& activity) const {
        std::optional<nlohmann::json> found = kept->get(ActivityJoinKind, activity.id, identity);
        return found && found->is_object() ? std::optional(joinFrom(*found)) : std::nullopt;
    }

    std::vector<int64_t> scoresOf(const Activity& activity) const {
        std::vector<int64_t> scores;
        for (const auto& record : kept->all(ActivityScoreKind, activity.id)) {
            if (record.value.is_number_integer()) {
                scores.push_back(record.value.get<int64_t>());
            }
        }
        return scores;
    }

    void load(const nlohmann::json& fixture) {
        for (const auto& seller : fixtureMember(fixture, "sellers", nlohmann::json::array())) {
            sellers[seller.value("uid", "")] = seller;
        }
        reasons = fixtureMember(fixture, "reasons", reasons);
        for (const auto& item : fixtureMember(fixture, "activities", nlohmann::json::array())) {
            activities.push_back(activityOf(item));
            const Activity& added = activities.back();
            screenshots->seed(added.acID, added.screens);
            int64_t rater = 0;
            for (int64_t score : added.scores) {
                kept->put(ActivityScoreKind, added.id, "fixture-" + std::to_string(++rater), score);
            }
        }
        int64_t pool = fixture.value("open_pool", int64_t(0));
        for (int64_t at = 0; at < pool; ++at) {
            activities.push_back(activityOf({{"id", PoolFirstID + at},
                                             {"ac_id", PoolFirstAcID + at},
                                             {"seller", "503"},
                                             {"name", "木木"},
                                             {"start_in", 7200 + 600 * at},
                                             {"online_in", -3600},
                                             {"money", 10 + at},
                                             {"count", 5},
                                             {"code", "55"},
                                             {"qun", "770" + std::to_string(at)}}));
        }
    }

    int64_t now(const ReceivedRequest& received) {
        int64_t time = requestTime(received);
        if (!epoch) {
            epoch = time;
        }
        return time;
    }

    // An activity named by either of its ids.
    Activity* find(const std::string& id) {
        auto found = std::find_if(activities.begin(), activities.end(),
                                  [&](const Activity& activity) { return activity.id == id || activity.acID == id; });
        return found == activities.end() ? nullptr : &*found;
    }

    bool isFull(const Activity& activity, int64_t time) const {
        return activity.fullIn && *epoch + *activity.fullIn <= time;
    }

    // 0 for an activity nobody rated.
    double averageScore(const Activity& activity) const {
        std::vector<int64_t> scores = scoresOf(activity);
        if (scores.empty()) {
            return 0;
        }
        double sum = 0;
        for (int64_t score : scores) {
            sum += static_cast<double>(score);
        }
        return sum / static_cast<double>(scores.size());
    }

    nlohmann::json entryOf(const Activity& activity, const std::string& identity, int64_t time) const {
        std::optional<Join> join = joinOf(identity, activity);
        int64_t isForMe = !join ? 0 : join->codeDone ? 2 : 1;
        return {{"id", activity.id},
                {"ac_ids", activity.acID},
                {"zu_ws_uid", activity.seller},
                {"ws_nick_name", activity.name},
                {"start_time", *epoch + activity.startIn},
                {"online_time", *epoch + activity.onlineIn},
                {"full_time", isFull(activity, time) ? *epoch + *activity.fullIn : 0},
                {"total_money", activity.money},
                {"hongbao_num", activity.count},
                {"screen_count", screenshots->of(activity.acID).size()},
                {"avg_score", averageScore(activity)},
                {"is_for_me", isForMe},
                {"is_over", activity.over ? 1 : 0},
                {"is_copy", join && join->copied ? 1 : 0}};
    }

    // Flag 1: online and not over; 2: all online; 3: all of the seller "user_id". A "zu_id" keeps
    // only that activity.
    bool listed(const Activity& activity, const ReceivedRequest& received, int64_t time) const {
        int64_t flag = integerPair(received, "flag", 2);
        std::string only = received.pair("zu_id").value_or("");
        if (!only.empty() && activity.id != only) {
            return false;
        }
        bool online = *epoch + activity.onlineIn <= time;
        if (flag == 3) {
            return activity.seller == received.pair("user_id").value_or("");
        }
        return online && (flag != 1 || !activity.over);
    }

    nlohmann::json sellerInfo(const std::string& uid) const {
        auto seller = sellers.find(uid);
        nlohmann::json info = seller == sellers.end() ? nlohmann::json::object() : seller->second;
        int64_t money = 0;
        int64_t count = 0;
        double scoreSum = 0;
        int64_t rated = 0;
        for (const Activity& activity : activities) {
            if (activity.seller == uid) {
                money += activity.money;
                ++count;
                if (double average = averageScore(activity); average > 0) {
                    scoreSum += average;
                    ++rated;
                }
            }
        }
        info["ac_sum_money"] = money;
        info["ac_sum_count"] = count;
        info["ac_avg_score"] = rated ? scoreSum / static_cast<double>(rated) : 0.0;
        return info;
    }

    Reply list(const ReceivedRequest& received) {
        int64_t time = now(received);
        std::string identity = received.pair("ac_uid").value_or("");
        std::vector<const Activity*> shown;
        for (const Activity& activity : activities) {
            if (listed(activity, received, time)) {
                shown.push_back(&activity);
            }
        }
        PageSpan span = pageSpanOf(received, static_cast<int64_t>(shown.size()), 40);
        nlohmann::json data = nlohmann::json::array();
        for (int64_t at = span.first; at < span.end; ++at) {
            data.push_back(entryOf(*shown[static_cast<size_t>(at)], identity, time));
        }
        if (data.empty()) {
            return refused(NothingMoreErrno, "没有更多活动了");
        }
        nlohmann::json info = {{"ws_data", sellerInfo(received.pair("user_id").value_or(""))}};
        if (const Activity* activity = find(received.pair("zu_id").value_or("-"))) {
            std::optional<nlohmann::json> score =
                kept->get(ActivityScoreKind, activity->id, received.header("usersign").value_or(""));
            info["my_score"] = score && score->is_number_integer() ? *score : nlohmann::json(0);
            info["screen_list"] = screenshots->of(activity->acID);
        }
        Reply reply;
        reply.body = nlohmann::json{{"errno", 0}, {"errmsg", ""}, {"data", data}, {"info", info}}.dump();
        return reply;
    }

    Reply userZuInfo(const ReceivedRequest& received) {
        now(received);
        Activity* activity = find(received.pair("zu_id").value_or(""));
        if (!activity) {
            return refused(NoActivityErrno, "活动不存在");
        }
        std::optional<Join> join = joinOf(received.pair("identity_id").value_or(""), *activity);
        bool done = join && join->codeDone;
        auto seller = sellers.find(activity->seller);
        nlohmann::json account = nlohmann::json::object();
        if (seller != sellers.end()) {
            account = {{"wx_avatar_img", seller->second.value("wx_avatar_img", "")},
                       {"account_nick_name", seller->second.value("weixin_name", "")},
                       {"account_id", seller->second.value("account_id", "")},
                       {"account_type", seller->second.value("account_type", 1)}};
        }
        Reply reply;
        reply.body = nlohmann::json{{"errno", 0},
                                    {"errmsg", ""},
                                    {"data", nullptr},
                                    {"ac_data", {{"qun_number", done ? activity->qun : ""}, {"add_ws_count", "1"}}},
                                    {"ws_list", nlohmann::json::array({account})}}
                         .dump();
        return reply;
    }

    Reply join(const ReceivedRequest& received) {
        int64_t time = now(received);
        Activity* activity = find(received.pair("zu_id").value_or(""));
        std::string identity = received.pair("identity_id").value_or("");
        std::string qq = received.pair("qq_number").value_or("");
        if (!activity) {
            return refused(NoActivityErrno, "活动不存在");
        }
        if (activity->over) {
            return refused(JoinRefusedErrno, "活动已结束");
        }
        if (isFull(*activity, time)) {
            return refused(JoinRefusedErrno, "活动已满员，下次早点来哦");
        }
        if (joinOf(identity, *activity)) {
            return refused(JoinRefusedErrno, "你已经参加过该活动了");
        }
        for (const auto& joined : kept->all(ActivityJoinKind, activity->id)) {
            if (joinFrom(joined.value).qq == qq) {
                return refused(JoinRefusedErrno, "该QQ号已参加过这个活动，请换个QQ号");
            }
        }
        kept->put(ActivityJoinKind, activity->id, identity, keptJoin(Join{qq}));
        return success(nullptr);
    }

    // What a user who joined the activity "ac_id" does next; others are refused.
    template <class Step> Reply afterJoining(const ReceivedRequest& received, Step step) {
        now(received);
        Activity* activity = find(received.pair("ac_id").value_or(""));
        if (!activity) {
            return refused(NotJoinedErrno, "活动不存在");
        }
        std::string identity = received.pair("identity_id").value_or("");
        std::optional<Join> join = joinOf(identity, *activity);
        if (!join) {
            return refused(NotJoinedErrno, "请先参加活动");
        }
        Reply reply = step(*activity, *join);
        kept->put(ActivityJoinKind, activity->id, identity, keptJoin(*join));
        return reply;
    }

    Reply inputCode(const ReceivedRequest& received) {
        return afterJoining(received, [&](const Activity& activity, Join& join) {
            if (received.pair("code").value_or("") != activity.code) {
                return refused(WrongLumiCodeErrno, "露米码不正确");
            }
            join.codeDone = true;
            return success({{"qun_number", activity.qun}});
        });
    }

    Reply copyWxId(const ReceivedRequest& received) {
        return afterJoining(received, [](const Activity&, Join& join) {
            join.copied = true;
            return success(nullptr);
        });
    }

    Reply score(const ReceivedRequest& received) {
        now(received);
        std::string sign = received.header("usersign").value_or("");
        Activity* activity = find(received.pair("ac_id").value_or(""));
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
        if (kept->get(ActivityScoreKind, activity->id, sign)) {
            return refused(ScoreRefusedErrno, "你已经评过分了");
        }
        kept->put(ActivityScoreKind, activity->id, sign, score);
        return success(nullptr);
    }

    Reply report(const ReceivedRequest& received) {
        now(received);
        std::string sign = received.header("usersign").value_or("");
        Activity* activity = find(received.pair("ac_id").value_or(""));
        if (sign.empty()) {
            return refused(NotLoggedInErrno, "请先登录");
        }
        if (!activity) {
            return refused(NoActivityErrno, "活动不存在");
        }
        if (received.pair("content").value_or("").empty()) {
            return refused(ReportRefusedErrno, "请填写举报原因");
        }
        if (kept->get(ActivityReportKind, activity->id, sign)) {
            return refused(ReportRefusedErrno, "你已经举报过该活动了，我们会尽快处理");
        }
        kept->put(ActivityReportKind, activity->id, sign, true);
        return success(nullptr);
    }
};

} // namespace

void addActivityRoutes(DevServer& server, const Options& options, std::shared_ptr<ActivityScreenshots> screenshots) {
    auto state = std::make_shared<Activities>(server.keptState(), std::move(screenshots));
    if (!options.fixtures.empty()) {
        state->load(readJsonFile(options.fixtures / "activities" / "activities.json", nlohmann::json::object()));
    }
    auto route = [&server, state](const std::string& path, Reply (Activities::*answer)(const ReceivedRequest&)) {
        server.addRoute(path, [state, answer](const ReceivedRequest& received) {
            std::lock_guard lock(state->mutex);
            return ((*state).*answer)(received);
        });
    };
    route("Weijson/getZuListForWs", &Activities::list);
    route("Weijson/getUserZuInfo", &Activities::userZuInfo);
    route("Weijson/addQQNumber", &Activities::join);
    route("Weijson/inputCode", &Activities::inputCode);
    route("Weijson/copyWxId", &Activities::copyWxId);
    route("WsApp/userScoreWs", &Activities::score);
    route("WsApp/userReportWs", &Activities::report);
    server.addRoute("WsApp/getReportInfo", [state](const ReceivedRequest&) {
        std::lock_guard lock(state->mutex);
        return success(state->reasons);
    });
}

} // namespace devserver
