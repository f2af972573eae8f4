/*
 * Lets a seller publish, change, look up and delete activities of a shared book. A create or
 * change request passes the login check, the ownership lookup, the online cut-off and the field
 * checks in that order, and reaches the book only when they all pass. Amounts are handled as whole
 * fen and turned into yuan text, or back, where a request or reply carries them. The handlers hold
 * no state of their own between requests: activities live in the book, and the seller's code comes
 * from the profiles.
 */
#include "ActivityPublishRoutes.h"

#include "ActivityBook.h"
#include "ApiReplies.h"
#include "CreditLedger.h"
#include "DevServer.h"
#include "DevServerErrnos.h"
#include "FixtureFiles.h"
#include "SellerProfiles.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>

namespace devserver {

namespace {

// Carried by every refusal of create(), and by a delete that comes once the activity is online.
constexpr int PublishRefusedErrno = 4001;
constexpr int NoSuchActivityErrno = 4004;
// A new activity may start from an hour after now until a week after now; the app keeps the last
// six hours of the window free.
constexpr int64_t EarliestStartDelay = 3600;
constexpr int64_t WindowLength = 7 * 86400;
// In seconds, counted from the first publish only: a later change keeps the online time already
// set.
constexpr int64_t OnlineDelay = 600;
// 10000 fen is 100 yuan. The refusal texts in read() spell out this bound and MaxCount, so they
// have to change together.
constexpr int64_t MaxAmountFen = 10000;
constexpr int64_t MaxCount = 200;

// Writes fen as yuan with no needless decimals: 5000 gives "50", 1230 gives "12.30" and then
// "12.3", 5 gives "0.05". The amount must not be negative, or the sign would land after the point.
std::string amountText(int64_t fen) {
    std::string text = std::to_string(fen / 100);
    if (fen % 100 != 0) {
        char cents[4];
        std::snprintf(cents, sizeof cents, "%02d", int(fen % 100));
        text += "." + std::string(cents);
        // One zero at most needs dropping, since a remainder of 0 never gets here.
        if (text.back() == '0') {
            text.pop_back();
        }
    }
    return text;
}

// A run of 1 to `most` ASCII digits and nothing else.
bool allDigits(std::string_view text, size_t most) {
    // The length cap also keeps std::stoll from throwing on overflow, as callers allow ten digits
    // at most.
    return !text.empty() && text.size() <= most &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "12.3", "50", "0.05": nothing for any other text (a third decimal, a sign, letters).
std::optional<int64_t> fenOf(const std::string& text) {
    size_t dot = text.find('.');
    // Without a point `dot` is npos, and substr then takes the whole text as the yuan part.
    std::string_view yuan = std::string_view(text).substr(0, dot);
    std::string_view cents = dot == std::string::npos ? std::string_view() : std::string_view(text).substr(dot + 1);
    // Both sides of a point need a digit, so "12." and ".5" are refused.
    if (!allDigits(yuan, 6) || (dot != std::string::npos && !allDigits(cents, 2))) {
        return std::nullopt;
    }
    int64_t fen = std::stoll(std::string(yuan)) * 100;
    if (!cents.empty()) {
        // A single decimal counts tenths: "12.3" gives 1200 + 30 = 1230, while "12.03" gives 1200
        // + 3 = 1203.
        fen += std::stoll(std::string(cents)) * (cents.size() == 1 ? 10 : 1);
    }
    return fen;
}

// Nothing for an absent pair, an empty text, a sign or more than ten digits. Leading zeros are
// accepted, so "007" gives 7.
std::optional<int64_t> digitsValue(const std::optional<std::string>& text) {
    if (!text || !allDigits(*text, 10)) {
        return std::nullopt;
    }
    return std::stoll(*text);
}

// The amount goes out as the yuan text that fenOf() can read back when the app sends it in a
// change.
nlohmann::json huodongOf(const Activity& activity) {
    return {{"zu_id", activity.ownId},
            {"ac_id", activity.groupId},
            {"ws_nick_name", activity.name},
            {"ac_start_time", activity.start},
            {"ac_online_time", activity.online},
            {"your_lumi_code", activity.code},
            {"ws_no_type", activity.contactType},
            {"ws_no", activity.contact},
            {"ac_qun", activity.qun},
            {"activity_money", amountText(activity.amountFen)},
            {"hongbao_num", activity.count}};
}

// The activity beside the envelope's keys, as the app reads it, with the seller's statistics of it.
Reply activityReply(const Activity& activity, const ActivityBook& book, int64_t now) {
    nlohmann::json reply = {{"errno", 0},
                            {"errmsg", ""},
                            {"error", 0},
                            {"huodong", huodongOf(activity)},
                            {"tongji", book.statisticsOf(activity, now)}};
    Reply made;
    made.body = reply.dump();
    return made;
}

// The app judges a publish by "error", so this sets it to 1 against the 0 of activityReply().
Reply publishRefused(const std::string& errmsg) {
    Reply made;
    made.body = nlohmann::json{{"errno", PublishRefusedErrno}, {"errmsg", errmsg}, {"error", 1}}.dump();
    return made;
}

struct PublishedActivities {
    std::shared_ptr<ActivityBook> book;
    std::shared_ptr<SellerProfiles> sellers;

    // The values a publish or change carries, checked as the app checks them; the refusal's text
    // when one is wrong.
    std::optional<std::string> read(const ReceivedRequest& received, Activity& activity) const {
        // The fields are written as they are checked, so a refusal leaves `activity` half filled.
        // The caller must pass a working copy and drop it then, as create() does.
        activity.name = received.pair("ws_nick_name").value_or("");
        activity.contact = received.pair("ws_no").value_or("");
        activity.qun = received.pair("ac_qun").value_or("");
        // True for an empty name as well as one made only of blanks. An accepted name is kept
        // untrimmed.
        if (activity.name.find_first_not_of(" \t\r\n") == std::string::npos) {
            return "活动名称不能为空";
        }
        auto type = digitsValue(received.pair("ws_no_type"));
        if (!type || (*type != 1 && *type != 2) || activity.contact.empty()) {
            return "加粉号不能为空";
        }
        activity.contactType = *type;
        // Only the form is checked here, one to ten digits; the activity keeps the text as it was
        // sent.
        if (!digitsValue(activity.qun)) {
            return "QQ群号码不正确";
        }
        auto fen = fenOf(received.pair("total_money").value_or(""));
        // "0" and "0.00" parse to 0 and fail the lower bound; "100.00" gives 10000 and just
        // passes.
        if (!fen || *fen < 1 || *fen > MaxAmountFen) {
            return "红包金额须在0.01元至100元之间";
        }
        activity.amountFen = *fen;
        auto count = digitsValue(received.pair("hongbao_num"));
        if (!count || *count < 1 || *count > MaxCount) {
            return "红包份数须在1份至200份之间";
        }
        activity.count = *count;
        auto start = digitsValue(received.pair("ac_start_time"));
        int64_t now = requestTime(received);
        if (!start || *start < now || *start > now + WindowLength) {
            return "活动开始时间不正确";
        }
        activity.start = *start;
        return std::nullopt;
    }

    // The seller's own activity published through the app, named by both its ids.
    std::optional<Activity> owned(const ReceivedRequest& received, const std::string& sign) const {
        std::optional<Activity> found =
            book->find(received.pair("ac_id").value_or(""), ActivityIdKind::Group, requestTime(received));
        // An absent pair never equals a string, so a request lacking either id owns nothing. An
        // activity without an owner sign is refused before the signs are compared, so an empty
        // sign cannot match it.
        if (!found || found->groupId != received.pair("ac_id") || found->ownId != received.pair("zu_id") ||
            found->ownerSign.empty() || found->ownerSign != sign) {
            return std::nullopt;
        }
        return found;
    }

    Reply create(const ReceivedRequest& received) {
        std::string sign = received.header("usersign").value_or("");
        if (sign.empty()) {
            return publishRefused("请先登录");
        }
        // One id is enough to make the request a change. As owned() needs both, half a pair is
        // refused instead of being published as a new activity.
        bool change = received.pair("zu_id").has_value() || received.pair("ac_id").has_value();
        std::optional<Activity> existing = change ? owned(received, sign) : std::nullopt;
        if (change && !existing) {
            return publishRefused("活动不存在");
        }
        int64_t now = requestTime(received);
        // The online second itself is already too late: published at 1000, an activity can be
        // changed up to 1599 and is refused from 1600.
        if (existing && now >= existing->online) {
            return publishRefused("活动已上线，无法修改活动信息");
        }
        // A change starts from the stored activity, so its ids, owner, online time and code carry
        // over; read() replaces only what the form holds.
        Activity activity = existing ? *existing : Activity{};
        if (auto problem = read(received, activity)) {
            return publishRefused(*problem);
        }
        // Ids are drawn only after the checks, so a refused form uses none up.
        if (!existing) {
            auto [ownId, groupId] = book->newIds();
            activity.ownId = std::to_string(ownId);
            activity.groupId = std::to_string(groupId);
            activity.ownerSign = sign;
            activity.online = now + OnlineDelay;
            activity.code = sellers->codeOf(sign);
        }
        book->keepPublished(activity);
        return activityReply(activity, *book, now);
    }

    // Any activity, the fixtures' too, by its group id.
    Reply info(const ReceivedRequest& received) {
        // One time serves both the lookup and the statistics, so the reply describes a single
        // moment.
        int64_t now = book->at(requestTime(received));
        std::optional<Activity> found = book->find(received.pair("zu_id").value_or(""), ActivityIdKind::Group, now);
        if (!found) {
            return refused(NoSuchActivityErrno, "活动不存在");
        }
        return activityReply(*found, *book, now);
    }

    Reply remove(const ReceivedRequest& received) {
        std::string sign = received.header("usersign").value_or("");
        if (sign.empty()) {
            return refused(NotLoggedInErrno, "请先登录");
        }
        std::optional<Activity> existing = owned(received, sign);
        // Another seller's activity gets the same answer as one that does not exist, because
        // owned() does not tell them apart.
        if (!existing) {
            return refused(NoSuchActivityErrno, "活动不存在");
        }
        if (requestTime(received) >= existing->online) {
            return refused(PublishRefusedErrno, "活动已上线，无法删除");
        }
        book->erasePublished(*existing);
        return success(nullptr);
    }
};

} // namespace

void addActivityPublishRoutes(DevServer& server, std::shared_ptr<ActivityBook> book,
                              std::shared_ptr<SellerProfiles> sellers) {
    // The handlers below each hold a copy of this pointer, which keeps the object alive after this
    // function returns.
    auto activities = std::make_shared<PublishedActivities>();
    activities->book = std::move(book);
    activities->sellers = std::move(sellers);
    server.addRoute("WsApp/getAcTime", [](const ReceivedRequest& received) {
        // The window is the app's own: without a time to count it from there is none to give.
        std::optional<int64_t> now = readableRequestTime(received);
        if (!now) {
            return refused(1, "请求时间不正确");
        }
        // For a request at 1000000 the window runs from 1003600 to 1604800.
        return success({{"between_time1", *now + EarliestStartDelay}, {"between_time2", *now + WindowLength}});
    });
    server.addRoute("WsApp/createActivity",
                    [activities](const ReceivedRequest& received) { return activities->create(received); });
    server.addRoute("WsApp/getActivityInfo",
                    [activities](const ReceivedRequest& received) { return activities->info(received); });
    server.addRoute("WsApp/deleteActivity",
                    [activities](const ReceivedRequest& received) { return activities->remove(received); });
}

} // namespace devserver
