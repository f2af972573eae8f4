/*
 * Answers the union's seller requests: a user's own profile, its publishing, the list of sellers
 * and one seller by id. One SellerBook, made when the routes are added, is shared by their
 * handlers. It holds the fixture's sellers in memory, while users' profiles stay in
 * SellerProfiles, which publish writes and the other handlers read. The request's time goes along
 * with these calls, because whether a profile has passed the audit depends on it.
 */
#include "WeixinRoutes.h"

#include "ApiReplies.h"
#include "CreditLedger.h"
#include "DevServer.h"
#include "DevServerErrnos.h"
#include "FixtureFiles.h"
#include "KeptState.h"
#include "SellerProfiles.h"
#include "UploadRoutes.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace devserver {

namespace {

constexpr int NoProfileErrno = 9002;
constexpr int ProfileRefusedErrno = 1;

// Zero stands for "no number": a missing, unreadable or overflowing text gives 0. Leading digits
// are enough, so "12abc" gives 12.
int64_t integerOf(const std::optional<std::string>& text) {
    try {
        return text ? std::stoll(*text) : 0;
    } catch (...) {
        return 0;
    }
}

// An id the fixtures write as a text or a number.
int64_t idOf(const nlohmann::json& value) {
    // 7 and "7" both give 7, so ids compare equal however they were written; null and other kinds
    // give 0.
    if (value.is_number_integer()) {
        return value.get<int64_t>();
    }
    return value.is_string() ? integerOf(value.get<std::string>()) : 0;
}

// The sellers of the fixture and every user's own profile, as the union keeps it.
struct SellerBook {
    SellerBook(const Options& options, std::shared_ptr<KeptState> kept, std::shared_ptr<SellerProfiles> profiles);

    Reply userProfile(const ReceivedRequest& received);
    Reply publish(const ReceivedRequest& received);
    Reply page(const ReceivedRequest& received);
    Reply info(const ReceivedRequest& received);

    // The message for the first value found missing, or nothing when the profile may be published.
    std::optional<std::string> refusalOf(const ReceivedRequest& received) const;
    // Expects a request that refusalOf let through. `before` is the user's present profile, or
    // null when there is none.
    nlohmann::json profileFrom(const ReceivedRequest& received, const nlohmann::json& before);

    // Used for the counter that numbers new profiles.
    std::shared_ptr<KeptState> kept;
    std::shared_ptr<SellerProfiles> profiles;
    // Filled by the constructor and left unchanged afterwards; requests read or copy it.
    nlohmann::json sellers = nlohmann::json::array();
};

SellerBook::SellerBook(const Options& options, std::shared_ptr<KeptState> keptState,
                       std::shared_ptr<SellerProfiles> sellerProfiles)
    : kept(std::move(keptState)), profiles(std::move(sellerProfiles)) {
    // Without a fixtures folder the fixture is an empty object: no sellers, a count of 0 and so no
    // padding.
    nlohmann::json fixture = options.fixtures.empty()
                                 ? nlohmann::json::object()
                                 : readJsonFile(options.fixtures / "union" / "sellers.json", nlohmann::json::object());
    sellers = fixtureMember(fixture, "sellers", nlohmann::json::array());
    // The list is padded with plain sellers to "count", so that it has more than one page.
    int64_t count = fixture.value("count", int64_t(0));
    // With 3 sellers in the file and a count of 5, numbers 4 and 5 are added, with the ids "104"
    // and "105". A count no larger than the file's list adds none. The picture numbers stay within
    // 1 to 6, and the shift by 3 keeps a seller's two pictures different: number 4 gets 5.png and
    // 2.png.
    for (int64_t number = static_cast<int64_t>(sellers.size()) + 1; number <= count; ++number) {
        std::string id = std::to_string(100 + number);
        sellers.push_back({{"id", id},
                           {"user_id", std::to_string(20000 + number)},
                           {"weixin_id", "seller_" + std::to_string(number)},
                           {"qq_number", std::to_string(81000000 + number)},
                           {"weixin_name", "微商" + std::to_string(number) + "号"},
                           {"desc", "第" + std::to_string(number) + "位加入的微商，欢迎加我。"},
                           {"channel_id", "5"},
                           {"wx_status", "1"},
                           {"wx_avatar_img", "{{BASE}}/static/goods/" + std::to_string(1 + number % 6) + ".png"},
                           {"qr_code_img", "{{BASE}}/static/goods/" + std::to_string(1 + (number + 3) % 6) + ".png"}});
    }
    // These profiles go to SellerProfiles instead of `sellers`, so they are found by their user's
    // sign like published ones.
    profiles->seed(fixtureMember(fixture, "profiles", nlohmann::json::object()));
}

Reply SellerBook::userProfile(const ReceivedRequest& received) {
    // A request without "usersign" asks for the profile of the empty sign.
    std::optional<nlohmann::json> found =
        profiles->profileOf(received.header("usersign").value_or(""), requestTime(received));
    if (!found) {
        return refused(NoProfileErrno, "你还没有完善微商信息");
    }
    return success(*found);
}

std::optional<std::string> SellerBook::refusalOf(const ReceivedRequest& received) const {
    // "0", "-3" and "abc" all count as no picture, since integerOf gives at most 0 for them.
    // Pictures are tested before texts, and one message is given at a time. The channel is not
    // tested and may be empty.
    if (integerOf(received.pair("wx_avatar_img_id")) <= 0) {
        return "微信头像不能为空";
    }
    if (integerOf(received.pair("qr_code_img_id")) <= 0) {
        return "二维码不能为空";
    }
    static const std::pair<const char*, const char*> texts[] = {{"wx_id", "微信号不能为空"},
                                                                {"qq_number", "QQ号不能为空"},
                                                                {"wx_name", "微信名称不能为空"},
                                                                {"desc", "微信描述不能为空"}};
    for (const auto& [key, message] : texts) {
        if (received.pair(key).value_or("").empty()) {
            return message;
        }
    }
    return std::nullopt;
}

// The profile a publish makes: a picture keeps its address while its id stays, a new id shows the
// picture uploaded under it.
nlohmann::json SellerBook::profileFrom(const ReceivedRequest& received, const nlohmann::json& before) {
    // Starting from the earlier profile keeps its id and the fields not written below.
    nlohmann::json profile = before.is_object() ? before : nlohmann::json::object();
    if (!profile.contains("id")) {
        // A number is drawn for a first profile only, so publishing again keeps the id under which
        // info() finds it.
        profile["id"] = std::to_string(kept->next("seller profile id", 1001));
    }
    auto picture = [&](const char* pairKey, const char* idKey, const char* urlKey) {
        int64_t id = integerOf(received.pair(pairKey));
        // The comparison must come before the new id is stored. With "12" kept, publishing 12
        // leaves the address alone and 15 replaces it. A first profile has no kept id, which reads
        // as 0; as refusalOf lets only ids above 0 through, its address is set.
        if (idOf(profile.value(idKey, nlohmann::json())) != id) {
            profile[urlKey] = "{{BASE}}" + sellerPicturePath(id);
        }
        profile[idKey] = std::to_string(id);
    };
    picture("wx_avatar_img_id", "wx_avatar_img_id", "wx_avatar_img");
    picture("qr_code_img_id", "qr_code_img_id", "qr_code_img");
    // The request's names differ from the stored ones: "wx_id" is kept as "weixin_id", "wx_name"
    // as "weixin_name" and "wx_channel_id" as "channel_id", the keys the padded sellers have too.
    profile["weixin_id"] = received.pair("wx_id").value_or("");
    profile["qq_number"] = received.pair("qq_number").value_or("");
    profile["weixin_name"] = received.pair("wx_name").value_or("");
    profile["desc"] = received.pair("desc").value_or("");
    profile["channel_id"] = received.pair("wx_channel_id").value_or("");
    return profile;
}

Reply SellerBook::publish(const ReceivedRequest& received) {
    std::string sign = received.header("usersign").value_or("");
    if (sign.empty()) {
        return refused(NotLoggedInErrno, "请先登录");
    }
    // Refusals come before profileFrom, so a refused publish uses up no profile number.
    if (std::optional<std::string> refusal = refusalOf(received)) {
        return refused(ProfileRefusedErrno, *refusal);
    }
    // One moment serves both the reading of the earlier profile and the publishing.
    int64_t now = requestTime(received);
    nlohmann::json profile = profileFrom(received, profiles->profileOf(sign, now).value_or(nlohmann::json()));
    return success(profiles->publish(sign, std::move(profile), now));
}

// The fixture's sellers, then every user whose profile passed the union's audit by now.
Reply SellerBook::page(const ReceivedRequest& received) {
    // A copy, because users are appended for this request alone; the shared list must not grow
    // with each call.
    nlohmann::json listed = sellers;
    for (nlohmann::json& profile : profiles->passed(requestTime(received))) {
        listed.push_back(std::move(profile));
    }
    // The span is taken over the joined list, so one page can end with fixture sellers and begin
    // the users. A page past the end is refused rather than answered with an empty list.
    PageSpan span = pageSpanOf(received, static_cast<int64_t>(listed.size()), 1);
    if (span.empty()) {
        return refused(NothingMoreErrno, "暂时只有这么多了");
    }
    return success(nlohmann::json(listed.begin() + span.first, listed.begin() + span.end));
}

Reply SellerBook::info(const ReceivedRequest& received) {
    std::string id = received.pair("wxid").value_or("");
    // Fixture sellers are searched first and win over a user's profile with the same id. Their
    // "id" must be a text: value() with a text default throws on a number.
    for (const auto& seller : sellers) {
        if (seller.value("id", "") == id) {
            return success(seller);
        }
    }
    if (std::optional<nlohmann::json> profile = profiles->profileWithId(id, requestTime(received))) {
        return success(*profile);
    }
    return refused(NothingMoreErrno, "没有这个微商");
}

} // namespace

void addWeixinRoutes(DevServer& server, const Options& options, std::shared_ptr<SellerProfiles> profiles) {
    // Each handler holds a share of the book, which therefore lives as long as a route needs it.
    // `server` is captured by reference only in the helper, which is not used after this function
    // returns.
    auto book = std::make_shared<SellerBook>(options, server.keptState(), std::move(profiles));
    auto route = [&server, book](const char* name, Reply (SellerBook::*handler)(const ReceivedRequest&)) {
        server.addRoute(name,
                        [book, handler](const ReceivedRequest& received) { return ((*book).*handler)(received); });
    };
    route("WsApp/getUserWeixin", &SellerBook::userProfile);
    route("WsApp/createWeixin", &SellerBook::publish);
    route("WsApp/getWeixinList", &SellerBook::page);
    route("WsApp/getWeixinInfo", &SellerBook::info);
    server.addRoute("WsApp/getWeixinChannels", [](const ReceivedRequest&) {
        // The ids are texts, as "channel_id" is in the profiles; the padded sellers belong to "5".
        return success(nlohmann::json::array({{{"id", "5"}, {"name", "综合"}},
                                              {{"id", "6"}, {"name", "美妆"}},
                                              {{"id", "7"}, {"name", "服饰"}},
                                              {{"id", "8"}, {"name", "食品"}}}));
    });
}

} // namespace devserver
