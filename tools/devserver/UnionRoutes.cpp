/*
 * Serves the seller union's web pages and the menu list the app asks for. The join, audit and menu
 * pages share one UnionPages object, which every handler holds by shared pointer; the first two
 * identify the user through pageUser() and read the standing from SellerProfiles, and a form
 * posted to the audit page also changes it there. The menus and their page texts are read from the
 * fixture once, at registration. The remaining pages have fixed content.
 */
#include "UnionRoutes.h"

#include "AccountBook.h"
#include "DevServer.h"
#include "FixtureFiles.h"
#include "JsonFields.h"
#include "SellerProfiles.h"
#include "WebPageBridge.h"
#include "WebPages.h"

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace devserver {

namespace {

constexpr const char* WrongCodeWords = "确认码不正确，请重新输入";

// Empty text gives no ids and a trailing comma adds none, but a gap stays as an empty id: "1,,2"
// gives "1", "" and "2".
std::vector<std::string> splitIds(const std::string& ids) {
    std::vector<std::string> result;
    std::stringstream stream(ids);
    for (std::string id; std::getline(stream, id, ',');) {
        result.push_back(id);
    }
    return result;
}

// The handler runs long after this call returns, so it captures the title, text and buttons by
// value.
void addPage(DevServer& server, const std::string& route, const std::string& title, const std::string& text,
             std::vector<PageButton> buttons) {
    addPageRoute(server, route, [title, text, buttons](const ReceivedRequest&) {
        return bridgePage(title, paragraph(text), buttons);
    });
}

// What the seller union's own pages show a user: the account the page is for, known by its
// "user_id" and "usign" pairs, and that user's union standing.
struct UnionPages {
    std::shared_ptr<AccountBook> accounts;
    std::shared_ptr<SellerProfiles> sellers;
    nlohmann::json menus = nlohmann::json::array();
    nlohmann::json menuPages = nlohmann::json::object();

    // The account with the page's uid, when the page's sign is that account's own as the app makes
    // it safe for a path ("+" as "-", "/" as "_"); none otherwise, so that nobody's state shows to
    // whoever does not hold the sign.
    std::optional<nlohmann::json> pageUser(const ReceivedRequest& received) const {
        std::string sign = received.pair("usign").value_or("");
        // Undoes the path form before comparing: "a-b_c" becomes "a+b/c".
        std::replace(sign.begin(), sign.end(), '-', '+');
        std::replace(sign.begin(), sign.end(), '_', '/');
        std::optional<nlohmann::json> account = accounts->withUid(received.pair("user_id").value_or(""));
        // The empty sign is refused on its own, so a request without "usign" cannot match an
        // account whose stored sign is empty.
        if (!account || sign.empty() || textOf(*account, "user_sign") != sign) {
            return std::nullopt;
        }
        return account;
    }

    Reply joinPage(const ReceivedRequest& received) const;
    std::string standingHTML(const std::string& sign, int64_t now) const;
    Reply auditPage(const ReceivedRequest& received);
    std::string waitingSellerHTML(const nlohmann::json& profile) const;
    Reply menuPage(const ReceivedRequest& received) const;
};

const std::vector<PageButton> JoinPageButtons = {
    {"复制口令", {{"type", "clipWord"}, {"data", "露米微商联盟邀请你加入"}}},
    {"复制客服微信号", {{"type", "clipWeixin"}, {"data", "lumi_kefu"}}},
    {"分享到朋友圈", {{"type", "clip"}, {"data", "我加入了露米微商联盟"}}},
    {"身份认证指南", {{"type", "goToIdentityGuide"}}},
    {"为什么要加入", {{"type", "faqFans"}}},
    {"复制并打开微信", {{"type", "clipWordAndGo"}, {"data", "我在露米找粉丝"}}},
};

// The join page: for the user it is for, the union standing and the union code ("我的露米码"),
// which the member auditing the user's profile asks for.
Reply UnionPages::joinPage(const ReceivedRequest& received) const {
    std::optional<nlohmann::json> user = pageUser(received);
    std::string sign = user ? textOf(*user, "user_sign") : std::string();
    int64_t now = pageTime(received);
    // The sign is empty without a user, so membership is asked only once a user is known; everyone
    // else gets the general join page.
    bool member = user && sellers->isMember(sign, now);
    std::string body = paragraph("加入联盟后，你的微信号会展示给百万购物用户。");
    if (user) {
        body += standingHTML(sign, now);
    }
    return bridgePage(member ? "我的露米码" : "加入微商联盟", body, JoinPageButtons);
}

// The cases go from settled to open, and the first that fits is shown: member, no profile yet,
// profile not passed, waiting for a member's confirmation, waiting for customer service. The code
// accompanies each except the missing profile, where there is nothing to confirm yet.
std::string UnionPages::standingHTML(const std::string& sign, int64_t now) const {
    std::string code = paragraph("你的露米码：" + sellers->codeOf(sign), "lumi-code");
    if (sellers->isMember(sign, now)) {
        return paragraph("你已加入微商联盟。", "union-status") + code;
    }
    std::optional<nlohmann::json> profile = sellers->profileOf(sign, now);
    if (!profile) {
        return paragraph("你还没有发布微商信息：先在“我的微商信息”里发布你的微信号，再申请加入联盟。", "union-status");
    }
    // Past the member check, "0" is the one status treated as still under audit; any other shows
    // the profile's own status word.
    if (textOf(*profile, "wx_status") != "0") {
        return paragraph("你的微商信息未通过审核：" + textOf(*profile, "ws_status_word") + "。修改后重新提交即可。",
                         "union-status") +
               code;
    }
    // The auditor is reached in two steps, from uid to account and from the account's sign to a
    // profile. If either is missing there is no name or WeChat id to show, and the text falls back
    // to customer service.
    std::string uid = sellers->auditorOf(sign, now);
    std::optional<nlohmann::json> auditor = accounts->withUid(uid);
    std::optional<nlohmann::json> auditorProfile =
        auditor ? sellers->profileOf(textOf(*auditor, "user_sign"), now) : std::nullopt;
    if (!auditorProfile) {
        return paragraph("你的微商信息正在审核，客服会在1个工作日内审核完成。", "union-status") + code;
    }
    return paragraph("你的微商信息正在审核：请把你的露米码告诉审核你的微商“" + textOf(*auditorProfile, "weixin_name") +
                         "”（微信号 " + textOf(*auditorProfile, "weixin_id") +
                         "），对方确认后即可通过；24小时内没有确认的，由客服审核。",
                     "union-status") +
           code;
}

std::string UnionPages::waitingSellerHTML(const nlohmann::json& profile) const {
    // The id may be text or a number in the JSON. Text is taken as it is, because dump() would put
    // quotes around it; the number 101 becomes "101". Either way it comes back as "confirm_id".
    const nlohmann::json id = profile.value("id", nlohmann::json(""));
    // The form names no action, so the browser posts it to the page's own address. Any "user_id"
    // and "usign" in that address's query go along, and auditPage() needs them to recognise the
    // user again.
    return "<div class=\"waiting-seller\">" + paragraph(textOf(profile, "weixin_name")) +
           paragraph("微信号：" + textOf(profile, "weixin_id")) + paragraph(textOf(profile, "desc")) +
           buttonHTML({"复制微信号", {{"type", "clipWeixin"}, {"data", textOf(profile, "weixin_id")}}}) +
           "<form method=\"post\"><input type=\"hidden\" name=\"confirm_id\" value=\"" +
           htmlText(id.is_string() ? id.get<std::string>() : id.dump()) +
           "\"><input name=\"code\" placeholder=\"对方的露米码\"><button "
           "type=\"submit\">确认通过</button></form></div>";
}

// The audit page: the profiles waiting for the confirmation of the user it is for, each with a form
// that confirms it with its publisher's union code. What a posted form came to goes to the app when
// the page is back: the seller confirmed, or the code wrong.
Reply UnionPages::auditPage(const ReceivedRequest& received) {
    std::optional<nlohmann::json> user = pageUser(received);
    std::vector<PageButton> buttons = {{"审核时限", {{"type", "clocking"}}},
                                       {"如何获取确认码", {{"type", "confirmCodeGuide"}}}};
    if (!user) {
        return bridgePage("我的微商联盟", paragraph("请先登录，再查看等待你审核的微商。"), buttons);
    }
    std::string sign = textOf(*user, "user_sign");
    int64_t now = pageTime(received);
    nlohmann::json outcome;
    // A posted form is handled before the waiting list is read, so the list below reflects the
    // confirmation. Without "confirm_id" the outcome stays null and the page is only shown.
    if (std::optional<std::string> confirming = received.pair("confirm_id")) {
        // Looked up before confirm() runs, so the WeChat id reported to the app comes from the
        // profile as it was while waiting.
        std::optional<nlohmann::json> profile = sellers->profileWithId(*confirming, now);
        bool confirmed = sellers->confirm(sign, *confirming, received.pair("code").value_or(""), now);
        // An id that names no profile is reported like a wrong code, and a missing code is passed
        // on as empty text.
        outcome = confirmed && profile ? nlohmann::json{{"type", "confirmed"}, {"data", textOf(*profile, "weixin_id")}}
                                       : nlohmann::json{{"type", "codeError"}, {"data", WrongCodeWords}};
    }
    std::string body = paragraph("等待你审核的微商。");
    std::vector<nlohmann::json> waiting = sellers->waitingFor(sign, now);
    for (const nlohmann::json& profile : waiting) {
        body += waitingSellerHTML(profile);
    }
    if (waiting.empty()) {
        body += paragraph("暂时没有等待你审核的微商。");
    }
    return bridgePage("我的微商联盟", body, buttons, outcome);
}

// A menu's id in `union/ws_menu.json`, read when a request asks for menus: a menu without a text id
// is the file's fault.
std::string menuIdOf(const nlohmann::json& menu) {
    requireKind(menu, nlohmann::json::object(), "a menu");
    nlohmann::json id = menu.value("id", nlohmann::json(""));
    requireKind(id, nlohmann::json(""), "a menu's \"id\"");
    return id.get<std::string>();
}

// A get-fans menu's page ("id"), or one of its tabs ("tab"): the texts of `union/ws_menu.json`.
Reply UnionPages::menuPage(const ReceivedRequest& received) const {
    std::vector<PageButton> buttons = {
        {"复制微信号",
         {{"action", "copyToWeChat"}, {"copy", "lumi_kefu"}, {"title", "复制成功"}, {"content", "打开微信添加好友"}}},
        {"版本", {{"action", "checkVersion"}}}};
    // A missing "id" is looked up as the empty key, and whatever yields no object ends in the 404
    // page.
    nlohmann::json pages = menuPages.value(received.pair("id").value_or(""), nlohmann::json());
    if (!pages.is_object()) {
        Reply missing = bridgePage("页面不存在", paragraph("这个菜单已经下线了。"), {});
        missing.status = 404;
        return missing;
    }
    // An unknown or missing tab falls back to the menu's "main" page. The check below does the
    // same for a tab whose value is not an object, and a menu without "main" then leaves an empty
    // object to read the texts from.
    nlohmann::json page = pages.value(received.pair("tab").value_or(""), pages.value("main", nlohmann::json()));
    if (!page.is_object()) {
        page = pages.value("main", nlohmann::json::object());
    }
    return bridgePage(textOf(page, "heading"), paragraph(textOf(page, "text")), buttons);
}

} // namespace

void addUnionRoutes(DevServer& server, const Options& options, std::shared_ptr<AccountBook> accounts,
                    std::shared_ptr<SellerProfiles> sellers) {
    auto pages = std::make_shared<UnionPages>();
    pages->accounts = std::move(accounts);
    pages->sellers = std::move(sellers);
    // The empty object is the fallback value for the fixture, and the two members have their own:
    // an empty array of menus and an empty object of pages.
    nlohmann::json menuFixture = readJsonFile(options.fixtures / "union" / "ws_menu.json", nlohmann::json::object());
    pages->menus = fixtureMember(menuFixture, "menus", nlohmann::json::array());
    pages->menuPages = fixtureMember(menuFixture, "pages", nlohmann::json::object());
    server.addRoute("WsApp/getWsMenu", [pages](const ReceivedRequest& received) {
        nlohmann::json chosen = nlohmann::json::array();
        std::vector<std::string> ids = splitIds(received.pair("ids").value_or(""));
        // Walking the menus rather than the ids keeps the file's order and adds a menu once
        // however often it is asked for: with menus 1, 2 and 3, "3,1,3" gives 1 and 3. Ids that
        // match nothing are skipped, so the answer may be an empty list.
        for (const nlohmann::json& menu : pages->menus) {
            if (std::find(ids.begin(), ids.end(), menuIdOf(menu)) != ids.end()) {
                chosen.push_back(menu);
            }
        }
        Reply reply;
        reply.body = envelope(0, "", chosen.dump());
        return reply;
    });

    addPageRoute(server, "Weixin/renzheng",
                 [pages](const ReceivedRequest& received) { return pages->joinPage(received); });
    // Unlike the join and menu pages, this one calls a non-const method, because a posted form
    // confirms a seller.
    addPageRoute(server, "Weixin/wxAudit",
                 [pages](const ReceivedRequest& received) { return pages->auditPage(received); });
    addPageRoute(server, "WsWap/menuPage",
                 [pages](const ReceivedRequest& received) { return pages->menuPage(received); });

    addPage(server, "WsWap/pubToIndex", "如何快速通过身份认证", "按步骤完成认证，审核更快。",
            {{"保存二维码", {{"type", "download"}, {"data", "{{BASE}}/static/goods/1.png"}}},
             {"复制客服微信号", {{"type", "clipWeixin"}, {"data", "lumi_kefu"}}},
             {"去加入联盟", {{"type", "goCheck"}}}});
    addPage(server, "Weixin/faqFans", "为什么要加入微商联盟", "每天获得大量主动关注你的粉丝。", {});
    // The button's "content" carries the seller's whole card, so the app receives these details
    // from the page itself, and the values are fixed here rather than read from SellerProfiles.
    addPage(server, "Weixin/rzNew", "欢迎加入", "联盟里的微商都在这里，点开看看他们的微信号。",
            {{"小鹿美妆",
              {{"action", "infoPage"},
               {"content",
                {{"id", "101"},
                 {"weixin_name", "小鹿美妆"},
                 {"weixin_id", "lumi_beauty"},
                 {"desc", "正品美妆护肤，每天上新，欢迎加我微信咨询。"},
                 {"wx_avatar_img", "{{BASE}}/static/goods/1.png"},
                 {"qr_code_img", "{{BASE}}/static/goods/2.png"}}}}}});
    addPage(server, "WsWap/confirmCodeGuide", "获得微商身份露米码", "请对方在露米购物助手中查看露米码。", {});
}

} // namespace devserver
