// The physical gift page as a person uses it: what it shows, the checks of "兑换" (count, login,
// bound phone, credits) with their overlays, and where "立即兑换" leads: the confirmation with the
// first address, the first address form without one, or the server's message when it refuses.
#include "credits/PhysicalGiftScreenTest.h"

#include "AddressCalls.h"
#include "credits/AddressFirstFormViewController.h"

namespace physical_gift_page_test {

namespace {

using credit_tests::PhysicalGiftScreenTest;

class PhysicalGiftPageTest : public PhysicalGiftScreenTest {
protected:
    // Recognises the two credit overlays by their titles. The login and phone prompts do not
    // count, which lets the cases below tell them apart.
    bool overlayShown() const { return isShowing("你的积分不够") || isShowing("恭喜你!"); }
};

TEST_F(PhysicalGiftPageTest, ThePageShowsTheGiftItsTextsAndTheSupplierWhenThereIsOne) {
    auto page = openGift(shippedGift());
    for (const char* text :
         {"保温杯", "50分", "剩余数量：3个", "市场价", "￥89.00", "兑换", "商品信息", "304不锈钢内胆，容量450毫升",
          "兑换规则", "每人限兑一次", "注意事项", "七个工作日内发货"}) {
        EXPECT_TRUE(isShowing(text)) << text;
    }
    // Scrolling brings the supplier section into view; the two checks after it depend on this
    // position.
    EXPECT_TRUE(host().scrollUntilTextShows(*page->contentView(), "露米优选"));
    EXPECT_TRUE(isShowing("供应商"));
    EXPECT_TRUE(isShowing("商品兑换记录可在“个人中心—我的兑换记录”中查询"));

    auto plain = shippedGift();
    plain->supplier = "";
    plain->marketPrice = "";
    auto plainPage = openGift(plain);
    // Scrolls to the closing note first, so that the missing supplier title means it was left out
    // and not merely below the visible part.
    EXPECT_TRUE(
        host().scrollUntilTextShows(*plainPage->contentView(), "商品兑换记录可在“个人中心—我的兑换记录”中查询"));
    EXPECT_FALSE(isShowing("供应商"));
    EXPECT_TRUE(isShowing("￥")) << "an empty market price still shows its line";
}

TEST_F(PhysicalGiftPageTest, TheExchangeButtonChecksTheCountTheLoginThePhoneAndTheCredits) {
    // A null `shows` means the tap brings up nothing, and a null `message` means a prompt appears
    // instead of an overlay. The gift costs 50, so 49 credits fall one short, while 50 are enough
    // and leave 50 - 50 = 0. The sold-out case is also logged out, and its lack of a login prompt
    // shows that the count is checked before the login.
    struct Case {
        const char* name;
        int64_t count;
        bool loggedIn;
        std::string mobile;
        int64_t credits;
        const char* shows;   // what the tap brings up
        const char* message; // the overlay's message, when one shows
    };
    // The prompts last: each stays on the window until answered.
    const std::vector<Case> cases{
        {"sold out, even logged out", 0, false, "", 0, nullptr, nullptr},
        {"one credit short", 3, true, "13800138000", 49, "你的积分不够", "兑换此物品需要50积分\n你目前的积分为49积分"},
        {"just enough", 3, true, "13800138000", 50, "恭喜你!",
         "你目前积分为50分,参与兑换你将减少50分，剩余0分~\n你确认要兑换吗？"},
        {"no bound phone", 3, true, "", 500, "为了你的积分安全，积分兑换礼品前需要先绑定手机号码哦~", nullptr},
        {"logged out", 3, false, "", 0, "这个功能需要登录才能使用哦", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.loggedIn) {
            logInWithCredits(address_tests::XiaomanSign, c.credits, c.mobile);
        } else {
            // Stores a user without a sign and not activated, which the page must treat as logged
            // out.
            MMUserInfoManager::sharedPaser()->storeUserInfo({{"uid", "10001"}, {"isActived", false}});
        }
        auto page = openGift(shippedGift(c.count));
        EXPECT_EQ(page->excButton()->titleLabel()->text(), c.count == 0 ? "已兑完" : "兑换");
        ASSERT_TRUE(host().tap(page->excButton()));
        if (!c.shows) {
            EXPECT_FALSE(overlayShown());
            EXPECT_FALSE(isShowing("这个功能需要登录才能使用哦"));
            // Skips the pop at the end of the loop, so the sold-out page stays on the stack until
            // the next case returns to the root.
            continue;
        }
        EXPECT_TRUE(isShowing(c.shows));
        if (c.message) {
            EXPECT_TRUE(isShowing(c.message));
            // The two overlays have different dismiss buttons: at 49 credits there is only the
            // shortage to close, at 50 there is an exchange to decline.
            ASSERT_TRUE(tapText(c.credits < 50 ? "关闭" : "暂时不换"));
            EXPECT_FALSE(page->alertView());
            EXPECT_FALSE(overlayShown());
        } else {
            EXPECT_FALSE(overlayShown());
        }
        // The phone prompt has to be answered here, or it would still cover the window in the
        // logged-out case that follows.
        if (c.mobile.empty() && c.loggedIn) {
            ASSERT_TRUE(tapText("残忍拒绝"));
        }
        appNav()->popToRootViewController(false);
    }
    EXPECT_TRUE(received(address_calls::GetAddress).empty()) << "no overlay button but 立即兑换 asks the server";
}

TEST_F(PhysicalGiftPageTest, ConfirmingOpensTheConfirmationWithTheFirstAddressAndThisPageAsItsDelegate) {
    auto gift = shippedGift();
    auto page = openGift(gift);
    confirmOnGiftPage();
    EXPECT_FALSE(page->alertView());
    auto confirmation = waitForScreen<EntityExcViewController>();
    ASSERT_TRUE(confirmation);
    // Compares pointers: the confirmation lowers the count on this record, and the gift page shows
    // the new count only because both hold the same one.
    EXPECT_EQ(confirmation->inteModel(), gift) << "the gift record is shared, not copied";
    // The user has two addresses; the confirmation starts with the first.
    EXPECT_EQ(confirmation->address()->addID, 501);
    EXPECT_TRUE(isShowing("收货人：林小满"));
    EXPECT_TRUE(isShowing("收货地址：上海市上海市静安区南京西路1266号恒隆广场二座"));
    EXPECT_EQ(received(address_calls::GetAddress).size(), 1u);
}

TEST_F(PhysicalGiftPageTest, WithoutAUsableAddressTheFirstAddressFormOpens) {
    // Each of these leaves no address to use: an empty list, null, a list whose entries are not
    // objects, and a body that is not JSON. None carries an error number other than 0, which is
    // what separates them from a refusal.
    const std::vector<std::string> replies{
        devserver::envelope(0, "", "[]"),
        devserver::envelope(0, "", "null"),
        devserver::envelope(0, "", R"(["上海市", 5])"),
        "not json at all",
    };
    auto gift = shippedGift();
    openGift(gift);
    for (const std::string& reply : replies) {
        SCOPED_TRACE(reply);
        setApiReply(address_calls::GetAddress, reply);
        confirmOnGiftPage();
        auto form = waitForScreen<AddressFirstFormViewController>();
        ASSERT_TRUE(form);
        EXPECT_EQ(form->inteModel(), gift);
        // Uncovers the same gift page for the next reply, without an animation to wait for.
        appNav()->popViewController(false);
    }
}

TEST_F(PhysicalGiftPageTest, AFailedAddressFetchShowsWhyAndOpensNothing) {
    auto page = openGift(shippedGift());
    // An error number other than 0 means the server refused, so whether the user has an address
    // stays unknown and the form must not open.
    setApiReply(address_calls::GetAddress, devserver::envelope(1003, "系统繁忙，请稍后再试"));
    confirmOnGiftPage();
    ASSERT_TRUE(waitForToast("系统繁忙，请稍后再试"));
    EXPECT_FALSE(page->isGettingAddress());
    EXPECT_EQ(appNav()->topViewController(), page) << "a refusal never opens the new-address form";
    toastGone();
    // Drops the canned refusal so that it cannot answer the later fetches.
    server().clearReplies();

    // With no server there is no message to repeat, so the page shows its own network text.
    stopServer();
    confirmOnGiftPage();
    ASSERT_TRUE(waitForToast("网络不给力"));
    EXPECT_EQ(appNav()->topViewController(), page);
    restartServer();

    // An address with nothing but an id, given as text, is enough to open the confirmation.
    devserver::Reply held = devserver::replyOf(200, devserver::envelope(0, "", R"([{"address_id": "9"}])"));
    held.hold = true;
    setReply(address_calls::GetAddress, held);
    confirmOnGiftPage();
    // The fetch must have reached the server before the second confirmation, or the two taps would
    // not overlap.
    ASSERT_TRUE(waitForRequests(address_calls::GetAddress));
    confirmOnGiftPage();
    EXPECT_FALSE(page->alertView()) << "the overlay still closes while the fetch runs";
    releaseReplies();
    ASSERT_TRUE(waitForScreen<EntityExcViewController>());
    // Counted after the confirmation has opened, so a second fetch started by the repeated tap
    // would have had time to appear.
    EXPECT_EQ(received(address_calls::GetAddress).size(), 1u) << "a second 立即兑换 while fetching sends nothing";
}

} // namespace

} // namespace physical_gift_page_test
