// What a red-envelope activity is shared with: the picture name by amount, the text with the day of
// the start, the link to the activity's page, and the copy-or-share step with its share count.
#include "ActivityShareInfo.h"

#include "AppConfig.h"
#include "MMUserInfoManager.h"
#include "ShareActivityView.h"

#include "account/share/ShareFixture.h"

#include "kit/services/Pasteboard.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace activity_share_info_test {

namespace {

TEST(ActivityShareInfoTest, PictureNameCountsTheMoneyInTensRoundedUp) {
    struct Case {
        int64_t money;
        // The amount is divided by ten, rounded up, and a "0" is put behind the result: 95 gives
        // 10 and so "100", 101 gives 11 and so "110". That is also why an amount of 0 ends in
        // "00".
        const char* name;
    } cases[] = {
        {0, "local://hongbao_00"},    {1, "local://hongbao_10"},    {10, "local://hongbao_10"},
        {11, "local://hongbao_20"},   {20, "local://hongbao_20"},   {95, "local://hongbao_100"},
        {100, "local://hongbao_100"}, {101, "local://hongbao_110"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ActivityShareInfo::getImageUrlWithMoney(c.money), c.name) << c.money;
    }
}

class ActivityShareInfoSharingTest : public share_tests::ShareFixture {};

TEST_F(ActivityShareInfoSharingTest, ShareInfoCarriesTextPictureAndTheActivitysLink) {
    // The clock stands at 09:00 on a Saturday: the start at 20:30 the next day reads "明天 20:30".
    double tomorrowEvening = kit::ManualClock::DefaultStart + 35.5 * 3600;
    // The two ids are told apart by their place in the link: "31" becomes zu_id and "7" becomes
    // ac_uid. The amount 95 stays exact in the title, while the picture is the one for 100.
    kit::Value info = ActivityShareInfo::shareInfo(95, tomorrowEvening, "31", "7");

    EXPECT_EQ(info["title"], "【露米】给你发个95块钱红包，明天 20:30 开抢 ");
    EXPECT_EQ(info["content"], info["title"]);
    EXPECT_EQ(info["imageUrl"], "local://hongbao_100");
    EXPECT_EQ(info["targetUrl"], serverBase() + "/index.php/Mobile/Weitpl/redEnlpActivityList?inapp=1&no_list=1"
                                                "&zu_id=31&my_list=1&flag=2&ac_uid=7");
}

TEST_F(ActivityShareInfoSharingTest, CopyLinkCopiesTheTextAndEveryOtherTargetGoesToTheShareService) {
    kit::Value info = ActivityShareInfo::shareInfo(8, kit::ManualClock::DefaultStart + 3600, "31", "7");
    std::string copyText = info["title"].get<std::string>() + info["targetUrl"].get<std::string>();

    ActivityShareInfo::shareOrCopy(info, copyText, ShareActivityView::CopyLink);
    EXPECT_EQ(kit::Pasteboard::general().string(), copyText);
    // The empty list shows that copying sends nothing, and it makes the single request counted
    // below belong to the second call.
    EXPECT_TRUE(wechat()->sentRequests().empty());

    install({"weixin"});
    // The same info and copy text go in again with a target other than CopyLink, so the target
    // alone decides the route.
    ActivityShareInfo::shareOrCopy(info, copyText, 205);
    // The sent requests are read only once the picture has arrived, and front() below relies on
    // the size check.
    ASSERT_TRUE(pictureArrived());
    auto sent = wechat()->sentRequests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent.front().message.title, "【露米】给你发个8块钱红包，今天 10:00 开抢 ");
    EXPECT_EQ(sent.front().message.webpageUrl, info["targetUrl"]);
}

TEST_F(ActivityShareInfoSharingTest, ShareCountIsSentForTheActivity) {
    // The user and his user_sign are in place before the call, since the request is expected to
    // arrive with a valid signature.
    MMUserInfoManager::sharedPaser()->storeUserInfo({{"uid", "7"}, {"user_sign", "u-sign-7"}, {"isActived", true}});
    // The id given here is sent as ac_id, whereas shareInfo puts its id into the link as zu_id.
    ActivityShareInfo::shareActivityInfo("31");
    ASSERT_TRUE(waitForRequests("WsApp/shareActivity"));
    auto sent = received("WsApp/shareActivity");
    EXPECT_EQ(sent.front().pair("ac_id"), "31");
    EXPECT_TRUE(sent.front().signatureValid);
}

} // namespace

} // namespace activity_share_info_test
