// The seller union's web pages of the local server as the user they are for meets them: the join
// page shows the user's standing and union code, the audit page the profiles waiting for the user's
// confirmation, whose forms confirm them with the publisher's code, both as of the app's clock; a
// page whose sign is not its user's shows nobody's state. A menu's page shows that menu and tab.
#include "SellerProfiles.h"
#include "ShopUser.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace union_page_routes_test {

namespace {

using devserver_tests::ShopUser;

constexpr const char* Zhoumo = "7b52e0aa91cd3f48"; // uid 10002, the fixtures' union member
// The path pairs that say whose page is asked for: a user id and that user's sign. ZhoumoPages
// must carry the same sign as Zhoumo, which the API calls use.
const std::string XiaomanPages = "/user_id/10001/usign/a3f1c9d27e4b8f60";
const std::string ZhoumoPages = "/user_id/10002/usign/7b52e0aa91cd3f48";

bool shows(const std::string& page, const std::string& text) {
    return page.find(text) != std::string::npos;
}

// Takes the text between the first pair of h1 tags, or "" if either is missing. The 4 is the
// length of the opening tag: with it at 0 and the closing tag at 6, the title is the 2 bytes from
// 4.
std::string titleOf(const std::string& page) {
    size_t open = page.find("<h1>");
    size_t close = page.find("</h1>");
    return open == std::string::npos || close == std::string::npos ? "" : page.substr(open + 4, close - open - 4);
}

// Returns the reply's data, whose code the tests go on to use. The encoded wx_name is 小满好物, and
// both it and xiaoman_wx are looked for in the audit page, so they must change together.
nlohmann::json publishProfile(ShopUser& user) {
    return user.post("WsApp/createWeixin",
                     "wx_avatar_img_id=31&qr_code_img_id=32&wx_id=xiaoman_wx&qq_number=5566"
                     "&wx_name=%E5%B0%8F%E6%BB%A1%E5%A5%BD%E7%89%A9&wx_channel_id=5&desc=hi")["data"];
}

TEST(UnionPageRoutesTest, TheJoinPageShowsItsUserTheStandingAndTheUnionCode) {
    ShopUser xiaoman;
    xiaoman.get("User/getUserInfo");
    std::string page = xiaoman.page("Weixin/renzheng" + XiaomanPages);
    EXPECT_EQ(titleOf(page), "加入微商联盟");
    EXPECT_TRUE(shows(page, "还没有发布微商信息"));
    EXPECT_FALSE(shows(page, "lumi-code"));

    // The code comes from the publishing reply, so the page has to show that very code and not
    // merely some code.
    std::string code = publishProfile(xiaoman)["code"];
    page = xiaoman.page("Weixin/renzheng" + XiaomanPages);
    EXPECT_TRUE(shows(page, "你的露米码：" + code)) << "the auditor asks for it";
    EXPECT_TRUE(shows(page, "周末小店")) << "the member asked to confirm the profile";
    // Asked through Xiaoman's client, yet it shows Zhoumo's code: the pairs in the path decide
    // whose page it is.
    EXPECT_TRUE(shows(xiaoman.page("Weixin/renzheng" + ZhoumoPages), "你的露米码：100023"));

    // Three ways to fail the match: a known user with another's sign, a user with no sign, and an
    // id with a made-up sign. The button check keeps an empty or error page from passing as one
    // that merely hides the code.
    for (const std::string& stranger : {std::string("/user_id/10001/usign/7b52e0aa91cd3f48"),
                                        std::string("/user_id/10001"), std::string("/user_id/99/usign/x")}) {
        page = xiaoman.page("Weixin/renzheng" + stranger);
        EXPECT_FALSE(shows(page, "lumi-code")) << stranger << ": another's sign shows nobody's code";
        EXPECT_TRUE(shows(page, "<button")) << stranger << ": the page is still the join page";
    }

    // Nobody confirms the profile in this test, so the new title can only come from the delay
    // running out.
    xiaoman.passSeconds(devserver::SellerProfiles::AuditDelay);
    xiaoman.get("User/getUserInfo");
    page = xiaoman.page("Weixin/renzheng" + XiaomanPages);
    EXPECT_EQ(titleOf(page), "我的露米码") << "as of the app's clock, the staff passed the profile";
    EXPECT_TRUE(shows(page, "你已加入微商联盟"));
}

TEST(UnionPageRoutesTest, TheAuditPageListsTheProfilesWaitingForItsUserWhoConfirmsThemWithTheirCodes) {
    ShopUser xiaoman;
    std::string code = publishProfile(xiaoman)["code"];
    // The confirming form names a profile by its id and proves it with the code, so the test needs
    // both.
    std::string xiaomanID = xiaoman.get("WsApp/getUserWeixin")["data"]["id"];
    std::string page = xiaoman.page("Weixin/wxAudit" + ZhoumoPages);
    EXPECT_TRUE(shows(page, "阿梨的小铺")) << "the fixtures' applicant";
    EXPECT_TRUE(shows(page, "小满好物"));
    EXPECT_TRUE(shows(page, "seller_0001"));
    EXPECT_FALSE(shows(xiaoman.page("Weixin/wxAudit" + XiaomanPages), "小满好物")) << "nobody asked her to audit";
    EXPECT_FALSE(shows(xiaoman.page("Weixin/wxAudit/user_id/10002/usign/a3f1c9d27e4b8f60"), "阿梨的小铺"));

    // Left open after "code=" so that each attempt below adds its own code.
    std::string confirm = "confirm_id=" + xiaomanID + "&code=";
    // The code is the right one and the profile is still waiting, so the sign alone can be what
    // stops the confirmation.
    EXPECT_FALSE(
        shows(xiaoman.page("Weixin/wxAudit/user_id/10002/usign/a3f1c9d27e4b8f60", confirm + code), "\"confirmed\""))
        << "another's sign confirms nothing";
    // A wrong code must leave the profile waiting with wx_status "0", because the next request
    // confirms that same profile.
    page = xiaoman.page("Weixin/wxAudit" + ZhoumoPages, confirm + "0000");
    EXPECT_TRUE(shows(page, "\"codeError\"")) << "the page tells the app the code was wrong";
    EXPECT_EQ(xiaoman.get("WsApp/getUserWeixin")["data"]["wx_status"], "0");

    page = xiaoman.page("Weixin/wxAudit" + ZhoumoPages, confirm + code);
    EXPECT_TRUE(shows(page, R"(zorvaSend({"data":"xiaoman_wx","type":"confirmed"}))")) << page;
    EXPECT_FALSE(shows(page, "小满好物"));
    EXPECT_EQ(xiaoman.get("WsApp/getUserWeixin")["data"]["wx_status"], "1") << "confirmed at once";
    EXPECT_EQ(xiaoman.get("User/getUserInfo")["data"]["is_weishang"], 1);
    // Two named profiles were waiting for Zhoumo and one is now confirmed, which leaves 1.
    EXPECT_EQ(xiaoman.getAs(Zhoumo, "User/getUserInfo")["data"]["weishang_info"]["not_audit_count"], 1);

    // The fixtures' applicant was never confirmed by code, so only the passing of the delay can
    // empty the list.
    xiaoman.passSeconds(devserver::SellerProfiles::AuditDelay);
    xiaoman.get("User/getUserInfo");
    EXPECT_TRUE(shows(xiaoman.page("Weixin/wxAudit" + ZhoumoPages), "暂时没有等待你审核的微商"))
        << "a day on by the app's clock, the staff audited the rest";
}

TEST(UnionPageRoutesTest, AMenusPageShowsThatMenuAndTab) {
    ShopUser shop;
    struct Case {
        const char* path;
        const char* title;
    };
    // Menu 11 is asked for with two tabs and must give two titles, so the tab is really read. The
    // others cover a path without a tab, one with a query after the id, and a tab called none,
    // which still gets a title.
    for (const Case& each :
         {Case{"WsWap/menuPage/id/7", "高效加群"}, Case{"WsWap/menuPage/id/10?from=menu", "高效加友"},
          Case{"WsWap/menuPage/id/8/tab/sybz", "使用步骤"}, Case{"WsWap/menuPage/id/11/tab/jfyl", "活动说明"},
          Case{"WsWap/menuPage/id/11/tab/sybz", "活动步骤"}, Case{"WsWap/menuPage/id/12/tab/none", "朋友圈素材"}}) {
        EXPECT_EQ(titleOf(shop.page(each.path)), each.title) << each.path;
    }
    EXPECT_EQ(titleOf(shop.page("WsWap/menuPage/id/77")), "页面不存在");
}

} // namespace

} // namespace union_page_routes_test
