// The exchange confirmation and the success page as a person goes through them: one request per
// confirmation, what a confirmed exchange changes (one gift fewer, the gift list told, the success
// page in the confirmation's place, the credits asked for again), and the replies that are no
// exchange.
#include "credits/PhysicalGiftScreenTest.h"

#include "AddressCalls.h"
#include "credits/AddressFirstFormViewController.h"
#include "credits/CreditMallView.h"
#include "credits/CreditMallViewVC.h"
#include "credits/EntityExcSuccessViewController.h"

#include "kit/base/AppContext.h"
#include "kit/base/NotificationCenter.h"

#include <algorithm>

namespace physical_gift_exchange_test {

namespace {

using credit_tests::GiftListRecorder;
using credit_tests::PhysicalGiftScreenTest;

// Taken from the controller's own constant, so canned replies, held replies and recorded requests
// below all refer to the path the screen really posts to.
constexpr const char* Exchange = EntityExcViewController::DoRewardGiftToGoods;

// Keeps the gift page and the mall as members because the tests compare them with the navigation
// stack, or read them, after other screens have covered them.
class PhysicalGiftExchangeTest : public PhysicalGiftScreenTest {
protected:
    // The gift page, and on it the confirmation for 林小满's first address.
    std::shared_ptr<EntityExcViewController> openConfirmation(const std::shared_ptr<GiftModel>& gift,
                                                              std::weak_ptr<EntityDelegate> list = {}) {
        // The list is passed on weakly, so the test must keep its recorder alive. A failed
        // assertion in confirmOnGiftPage leaves only that helper and this method goes on to wait,
        // so callers check the returned pointer before using it.
        m_giftPage = openGift(gift, std::move(list));
        confirmOnGiftPage();
        return waitForScreen<EntityExcViewController>();
    }
    // The credit mall, and the page of its 帆布收纳袋 (a shipped gift) tapped there; its gift.
    std::shared_ptr<GiftModel> openMallGift() {
        m_mall = push(std::make_shared<CreditMallViewVC>());
        // The recharge card's text shows that the list has loaded; only then can scrolling find
        // the later row. The first step that fails ends the chain and gives null.
        if (!waitForText("10元话费充值卡") ||
            !host().scrollUntilTextShows(*m_mall->creditView()->tableView(), "帆布收纳袋") || !tapText("帆布收纳袋")) {
            return nullptr;
        }
        m_giftPage = waitForScreen<EntityViewController>();
        // Hands back the record the page itself holds, so a test can watch the exchange lower that
        // very count.
        return m_giftPage ? m_giftPage->inteModel() : nullptr;
    }
    std::shared_ptr<CreditMallViewVC> m_mall;
    std::shared_ptr<EntityViewController> m_giftPage;
};

TEST_F(PhysicalGiftExchangeTest, OneConfirmSendsOneRequestAndSuccessPutsTheSuccessPageInItsPlace) {
    int reloadCount = 0;
    // Registered before the first tap, so the total covers the whole exchange and a doubled
    // notification would show as 2.
    kit::ObserverToken reloads = kit::AppContext::current().notifications().addObserver(
        "GetUserTaskList", [&](const kit::Notification&) { ++reloadCount; });
    auto list = std::make_shared<GiftListRecorder>();
    // Stock of one makes a single exchange reach the sold-out state that is checked at the end.
    auto gift = shippedGift(1);
    auto confirmation = openConfirmation(gift, list);
    ASSERT_TRUE(confirmation);
    EXPECT_TRUE(isShowing("-50分"));
    EXPECT_TRUE(isShowing("积分兑换"));

    setApiReply(Exchange, devserver::envelope(0, "兑换成功", R"({"gift_id": 7002})"));
    // With the reply held, the first request stays open during the second tap. An immediate reply
    // could replace the confirmation before that tap and leave the double tap untested.
    holdReply(Exchange);
    ASSERT_TRUE(tapText("确认兑换"));
    // Waits until the server has the first request, so the next tap surely falls while it is
    // running.
    ASSERT_TRUE(waitForRequests(Exchange));
    ASSERT_TRUE(tapText("确认兑换"));
    releaseReplies();
    auto success = waitForScreen<EntityExcSuccessViewController>();
    ASSERT_TRUE(success);
    EXPECT_EQ(received(Exchange).size(), 1u) << "a second tap while the first runs sends nothing";
    const auto sent = received(Exchange).front();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_TRUE(sent.signatureValid);
    // The gift id comes from shippedGift and 501 is the id of the user's first address, the one
    // the confirmation opened with.
    EXPECT_EQ(sent.pair("gift_id"), "7002");
    EXPECT_EQ(sent.pair("address_id"), "501");

    EXPECT_EQ(gift->inteNum, 0) << "one gift fewer";
    ASSERT_EQ(list->exchanged.size(), 1u);
    EXPECT_EQ(list->exchanged.front(), gift) << "the gift page tells its list";
    EXPECT_TRUE(toastShown("兑换成功"));
    // The whole stack is compared: root, gift page, success page. A confirmation left underneath
    // would make four entries, and going back would return to an exchange already done.
    EXPECT_EQ(appNav()->viewControllers(), (std::vector<std::shared_ptr<kit::ui::ViewController>>{
                                               appNav()->viewControllers().front(), m_giftPage, success}))
        << "the success page sits where the confirmation was";
    EXPECT_TRUE(isShowing("恭喜你，兑换成功！"));
    EXPECT_TRUE(isShowing("-50分")) << "the gift's cost, not the balance";
    EXPECT_EQ(reloadCount, 1) << "the credit screens are told to reload";
    EXPECT_TRUE(waitForRequests("User/getUserInfo")) << "the stored balance is asked for again";

    // Going back lands on the gift page, which must show the lowered count of the shared record: 1
    // - 1 = 0, with the button turned to sold out.
    success->navLeftButtonAction();
    transition();
    EXPECT_EQ(appNav()->topViewController(), m_giftPage);
    EXPECT_TRUE(isShowing("剩余数量：0个"));
    EXPECT_EQ(m_giftPage->excButton()->titleLabel()->text(), "已兑完");
}

TEST_F(PhysicalGiftExchangeTest, RepliesThatAreNoExchangeKeepTheConfirmationAndTheCount) {
    struct Case {
        std::string reply;
        const char* toast;
    };
    // An error number of 0 is not enough for an exchange: an empty object, or an array that merely
    // contains the id, still fails. The toast is the server's message where it sent one and 兑换失败
    // otherwise, as for the body that is not JSON.
    const std::vector<Case> cases{
        {devserver::envelope(3, "积分不足", R"({"score": 50})"), "积分不足"},
        {devserver::envelope(0, "", "{}"), "兑换失败"},
        {devserver::envelope(0, "", R"([7002])"), "兑换失败"},
        {devserver::envelope(2, "礼品已兑完"), "礼品已兑完"},
        {"<html>502 Bad Gateway</html>", "兑换失败"},
    };
    auto list = std::make_shared<GiftListRecorder>();
    auto gift = shippedGift();
    auto confirmation = openConfirmation(gift, list);
    ASSERT_TRUE(confirmation);
    size_t sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        setApiReply(Exchange, c.reply);
        ASSERT_TRUE(tapText("确认兑换"));
        // Recorded requests add up over the loop, so the expected total rises from 1 to 5. A
        // button left disabled after one reply would stop the count at the next case.
        ASSERT_TRUE(waitForRequests(Exchange, ++sent)) << "the button works again after each";
        ASSERT_TRUE(waitForToast(c.toast));
        EXPECT_FALSE(confirmation->isExchanging());
        // Two neighbouring cases expect the same text, so a toast left over from one would satisfy
        // the wait of the next.
        toastGone();
        EXPECT_EQ(appNav()->topViewController(), confirmation);
        EXPECT_EQ(gift->inteNum, 3);
        EXPECT_TRUE(list->exchanged.empty());
    }

    stopServer();
    ASSERT_TRUE(tapText("确认兑换"));
    // A lost request brings no toast to wait for, so the cleared flag is the only sign that it has
    // ended.
    ASSERT_TRUE(waitUntil([&] { return !confirmation->isExchanging(); }));
    EXPECT_FALSE(toastShown("兑换失败")) << "a lost request is silent";
    EXPECT_EQ(appNav()->topViewController(), confirmation);
}

TEST_F(PhysicalGiftExchangeTest, NoCountOrNoAddressIdSendsNothing) {
    auto gift = shippedGift();
    auto confirmation = openConfirmation(gift);
    ASSERT_TRUE(confirmation);
    // Changed on the shared record after the confirmation opened, so the check has to read the
    // count at the tap and not when the page was built.
    gift->inteNum = 0; // sold out on this device meanwhile
    ASSERT_TRUE(tapText("确认兑换"));
    EXPECT_TRUE(toastShown("商品兑完或地址不正确"));
    toastGone();

    // The count is restored so that the address, which is given a name but no id, is the only
    // reason left to refuse.
    gift->inteNum = 3;
    auto unsaved = AddressModel::initAddress();
    unsaved->strName = "周末";
    confirmation->selectAddress(unsaved);
    EXPECT_TRUE(isShowing("收货人：周末"));
    ASSERT_TRUE(tapText("确认兑换"));
    EXPECT_TRUE(toastShown("商品兑完或地址不正确"));
    // Gives a request sent by mistake time to reach the server before the empty record is taken as
    // proof.
    advance(0.5);
    EXPECT_TRUE(received(Exchange).empty());
}

// The local server's own gift mall, address book and credits: 周大宇 has 35 credits and no
// address; the mall has one 帆布收纳袋 at 30 credits.
TEST_F(PhysicalGiftExchangeTest, FromTheMallTheGiftShipsToTheNewAddressAndCostsItsCredits) {
    logInWithCredits("7b52e0aa91cd3f48", 35, "13900139000");
    auto gift = openMallGift();
    ASSERT_TRUE(gift);
    EXPECT_TRUE(isShowing("30分"));

    confirmOnGiftPage();
    auto form = waitForScreen<AddressFirstFormViewController>();
    ASSERT_TRUE(form);
    // The street holds spaces and an ampersand on purpose: unescaped in a form body, the ampersand
    // would end the value early, and the stored street would not match.
    fillForm(*form, {"周大宇", "13900139000", "88886666", "310006", "", "文三路398号 东信大厦5楼 & 6楼"});
    pickArea(*form, 10, 0, 2);
    // Read while the form is still on screen, to compare with what is sent on saving.
    const std::string area = fieldText(*form, AddressFormViewController::AreaRow);
    ASSERT_TRUE(tapText("保存"));
    auto confirmation = waitForScreen<EntityExcViewController>();
    ASSERT_TRUE(confirmation);
    const auto stored = received(address_calls::AddAddress).front();
    EXPECT_EQ(stored.pair("street"), "文三路398号 东信大厦5楼 & 6楼");
    EXPECT_EQ(stored.pair("area"), area);

    ASSERT_TRUE(tapText("确认兑换"));
    ASSERT_TRUE(waitForScreen<EntityExcSuccessViewController>());
    EXPECT_EQ(gift->inteNum, 0);
    const auto sent = received(Exchange).front();
    EXPECT_EQ(sent.pair("gift_id"), "305");
    // The id of the new address is not known beforehand, so it is taken from the address the
    // confirmation holds.
    EXPECT_EQ(sent.pair("address_id"), std::to_string(confirmation->address()->addID));
    // The balance arrives by a later reply, hence the wait: 35 - 30 = 5.
    ASSERT_TRUE(waitUntil([] { return MMUserInfoManager::sharedPaser()->userScore() == 5; }))
        << "the success page fetches the balance the server now holds";

    // The server's stock is gone too: another user's try from a fresh record is refused.
    logInWithCredits(address_tests::XiaomanSign, 120);
    // The fresh record claims one gift and the user has 120 credits for a cost of 30, so the
    // checks on the device pass and the refusal has to come from the server.
    auto again = GiftModel::initInte();
    again->inteID = 305;
    again->inteNum = 1;
    again->inteScore = 30;
    openConfirmation(again);
    ASSERT_TRUE(tapText("确认兑换"));
    ASSERT_TRUE(waitForToast("礼品已兑完"));
    EXPECT_EQ(again->inteNum, 1);
}

TEST_F(PhysicalGiftExchangeTest, TheMallHearsOfAnExchangeFromItsGiftPageAndListsOneFewer) {
    ASSERT_TRUE(openMallGift());
    confirmOnGiftPage();
    ASSERT_TRUE(waitForScreen<EntityExcViewController>());
    ASSERT_TRUE(tapText("确认兑换"));
    ASSERT_TRUE(waitForScreen<EntityExcSuccessViewController>());
    // The first request filled the mall when it opened; the second can only follow from the
    // exchange.
    ASSERT_TRUE(waitForRequests(CreditMallView::GiftListPath, 2)) << "the list asks again";
    // A request that has arrived says nothing about its reply, so the list is read anew on each
    // poll until gift 305 stands at 0.
    ASSERT_TRUE(waitUntil([&] {
        const auto& gifts = m_mall->creditView()->integralArray();
        return std::any_of(gifts.begin(), gifts.end(), [](const std::shared_ptr<GiftModel>& gift) {
            return gift->inteID == 305 && gift->inteNum == 0;
        });
    })) << "the server's list has one fewer";
}

} // namespace

} // namespace physical_gift_exchange_test
