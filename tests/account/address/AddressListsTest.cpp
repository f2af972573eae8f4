// The address management and the chooser as a person uses them against the local server, which
// keeps the user's addresses: adding the first address, editing one and making it the default,
// deleting (refused, lost and without a network too), and the chooser of the gift exchange
// handing back a pick or telling the exchange that its address is gone.
#include "account/address/AddressScreenTest.h"

#include "AddressCalls.h"
#include "AddressListViewController.h"
#include "EditInfoViewController.h"
#include "EntityExcViewController.h"
#include "state/MMNetworkNotifcator.h"

#include "kit/net/Reachability.h"

namespace address_lists_test {

namespace {

using address_tests::AddressScreenTest;
using Row = AddressFormViewController::Row;

// A row's line is the area followed by the street, and the default address carries the mark "[默认]"
// in front. The second has no mark, so a test that makes it the default expects "[默认]" +
// SecondStreet.
const std::string FirstStreet = "[默认]上海市上海市静安区南京西路1266号恒隆广场二座";
const std::string SecondStreet = "浙江省杭州市西湖区文三路398号东信大厦5楼";

class AddressListsTest : public AddressScreenTest {
protected:
    // Both the reachability object and the notifier hold a network state, so they are set
    // together, or the app could read two different answers. The tests pass 0 for no network and 2
    // to bring it back.
    void setNetwork(int status) {
        kit::Reachability::shared()->setStatusForTesting(status);
        MMNetworkNotifcator::sharedNotifcator()->setNetStatus(status);
    }
    // True means the swipe and its delete button worked. Whether the server agreed has to be read
    // from the toast, the rows or the received requests.
    bool deleteRow(const AddressTableViewController& screen, int row) {
        return host().swipeToDelete(*screen.tableView(), {0, row});
    }
    // The exchange screen showing 林小满's default address, and the chooser opened from its card.
    std::shared_ptr<EntityExcViewController> openExchange() {
        auto exchange = std::make_shared<EntityExcViewController>();
        auto held = AddressModel::initAddress();
        // The id of the first listed address. Deleting row 0 therefore removes the very address
        // the exchange holds, while the name below gives the card the text that openChooser()
        // taps.
        held->addID = 501;
        held->strName = "林小满";
        exchange->setAddress(held);
        return push(exchange);
    }
    std::shared_ptr<AddressListViewController> openChooser() {
        // The card must still show 林小满, so this works before another address has been picked. The
        // checks are EXPECT because ASSERT cannot be used in a function that returns a value; a
        // caller has to test the result for null.
        EXPECT_TRUE(tapWhere("收货人：林小满"));
        auto chooser = waitForScreen<AddressListViewController>();
        // Loading also ends when the request fails, so this wait serves the test with a stopped
        // server too.
        EXPECT_TRUE(chooser && waitUntil([&] { return !chooser->isLoading(); }));
        return chooser;
    }
    // A finger on a text that a clear control over its row takes (the consignee card, a menu row).
    bool tapWhere(const std::string& text) {
        auto shown = host().findText(text);
        if (!shown) {
            return false;
        }
        // The touch goes to a point and not to the label, so whatever control lies on top there
        // receives it.
        kit::ui::Rect place = shown->convertRectTo(shown->bounds(), nullptr);
        host().tapAt({place.midX(), place.midY()});
        return true;
    }
    // The back button of the screen on top.
    void back() {
        auto item = appNav()->topViewController()->navigationItem().leftBarButtonItem();
        // A failed ASSERT leaves this helper but not the test that called it, so the tests check
        // the screen on top afterwards.
        ASSERT_TRUE(item && host().tap(item->customView()));
        // Going back from the chooser may close the exchange as well, so two transitions run
        // before the caller looks at the stack.
        transition();
        transition();
    }
};

TEST_F(AddressListsTest, TheFirstAddressOfAnEmptyListShowsAtOnceAndTheServersListFollows) {
    // Replaces the login made in SetUp(). It has to come before the screen opens, because the
    // first load asks for the list of whoever is logged in.
    logIn(address_tests::NewUserSign);
    auto manage = openManage();
    EXPECT_TRUE(isShowing("你还没有设置收货地址哦"));
    EXPECT_TRUE(isShowing("赶紧添加吧"));

    ASSERT_TRUE(tapText("添加新地址"));
    auto form = waitForScreen<AddressFormViewController>();
    ASSERT_TRUE(form);
    // A new address cannot be made the default from its form; the button belongs to the form of an
    // existing one.
    EXPECT_FALSE(isShowing("设为默认收货地址"));
    // The texts are indexed by form row. The blank fifth one is the area's place, which fillForm()
    // skips.
    fillForm(*form, {"周末", "13900139000", "88886666", "310006", "", "文三路398号东信大厦5楼"});
    // Rows count from zero: province 10 is 浙江省, its city 0 is 杭州市 and that city's district 2 is
    // 西湖区, as the line expected below shows.
    pickArea(*form, 10, 0, 2);
    ASSERT_TRUE(tapText("保存"));
    ASSERT_TRUE(waitForScreen<AddressManageViewController>());
    EXPECT_FALSE(isShowing("你还没有设置收货地址哦"));
    // Read without waiting for the second list request: the screen adds the row itself and already
    // marks a sole address as the default.
    EXPECT_EQ(streetLines(*manage), (std::vector<std::string>{"[默认]浙江省杭州市西湖区文三路398号东信大厦5楼"}));
    EXPECT_TRUE(waitForRequests(address_calls::GetAddress, 2)) << "the server's list replaces the guess";
}

TEST_F(AddressListsTest, MakingAnAddressTheDefaultMovesItUpAndAnEditReplacesItsRow) {
    auto manage = openManage();
    EXPECT_EQ(streetLines(*manage), (std::vector<std::string>{FirstStreet, SecondStreet}));
    ASSERT_TRUE(tapText("林大满"));
    auto form = waitForScreen<AddressFormViewController>();
    ASSERT_TRUE(form);
    EXPECT_EQ(fieldText(*form, Row::StreetRow), "文三路398号东信大厦5楼");

    // Status 2 in the envelope is a refusal. The prepared reply stays in force until
    // clearReplies(), without which the second tap would be refused as well.
    setApiReply(address_calls::SelectAddress, devserver::envelope(2, "地址不存在"));
    ASSERT_TRUE(tapText("设为默认收货地址"));
    ASSERT_TRUE(waitForToast("设置失败")) << "a refusal is no success";
    toastGone();
    server().clearReplies();
    EXPECT_EQ(streetLines(*manage), (std::vector<std::string>{FirstStreet, SecondStreet}));

    ASSERT_TRUE(tapText("设为默认收货地址"));
    ASSERT_TRUE(waitForToast("设置成功"));
    EXPECT_EQ(received(address_calls::SelectAddress).back().pair("address_id"), "502");
    EXPECT_EQ(top<AddressFormViewController>(), form) << "the form stays open";
    // The list under the open form has already been reordered, before any new list is asked for by
    // leaving the form.
    EXPECT_EQ(streetLines(*manage).front(), "[默认]" + SecondStreet);

    typeInto(*form, Row::StreetRow, "文三路400号东信大厦6楼");
    setApiReply(address_calls::UpdateAddress, devserver::envelope(2, "地址不存在"));
    ASSERT_TRUE(tapText("保存"));
    ASSERT_TRUE(waitForToast("修改失败"));
    toastGone();
    server().clearReplies();
    // Nothing is typed again before this second save: the refused one must have left the form open
    // with its text, which the street sent below proves.
    ASSERT_TRUE(tapText("保存"));
    ASSERT_TRUE(waitForToast("修改成功"));
    auto sent = received(address_calls::UpdateAddress).back();
    EXPECT_EQ(sent.pair("address_id"), "502");
    EXPECT_EQ(sent.pair("street"), "文三路400号东信大厦6楼");
    ASSERT_TRUE(waitForScreen<AddressManageViewController>());
    ASSERT_TRUE(waitForRequests(address_calls::GetAddress, 2));
    // The request reaching the server does not mean that its answer is on the screen yet, so the
    // rows are polled. The former default comes second and has lost its mark.
    ASSERT_TRUE(waitUntil([&] {
        return streetLines(*manage) == std::vector<std::string>{"[默认]浙江省杭州市西湖区文三路400号东信大厦6楼",
                                                                "上海市上海市静安区南京西路1266号恒隆广场二座"};
    })) << "the server keeps the new default first";
}

TEST_F(AddressListsTest, ADeletionTheServerDoesNotConfirmBringsTheRowBack) {
    auto manage = openManage();
    setApiReply(address_calls::RemoveAddress, devserver::envelope(2, "地址不存在"));
    ASSERT_TRUE(deleteRow(*manage, 1));
    ASSERT_TRUE(waitForToast("删除失败"));
    EXPECT_EQ(streetLines(*manage), (std::vector<std::string>{FirstStreet, SecondStreet}));
    toastGone();

    // With the server down the request itself fails, which is told with the network tip and not
    // with "删除失败", the text for a refusal.
    stopServer();
    ASSERT_TRUE(deleteRow(*manage, 0));
    ASSERT_TRUE(waitForText(address_tests::NetworkTip));
    EXPECT_EQ(streetLines(*manage), (std::vector<std::string>{FirstStreet, SecondStreet}));
    // The restarted server starts with an empty record and without the refusal prepared above, so
    // the deletions at the end can succeed and be counted from zero.
    restartServer();

    // Here the server runs but the app believes it is offline. The toast is expected at once, with
    // no wait, since no request has to fail first.
    setNetwork(0);
    ASSERT_TRUE(deleteRow(*manage, 0));
    EXPECT_TRUE(toastShown("网络不给力"));
    EXPECT_EQ(streetLines(*manage).size(), 2u);
    setNetwork(2);
    toastGone();

    // The lower row goes first: after deleting row 0 there would be no row 1 left. The empty view
    // is expected before the server's answers are waited for.
    ASSERT_TRUE(deleteRow(*manage, 1));
    ASSERT_TRUE(deleteRow(*manage, 0));
    EXPECT_TRUE(isShowing("你还没有设置收货地址哦"));
    // The restarted server has heard these two only: nothing was sent without a network.
    ASSERT_TRUE(waitForRequests(address_calls::RemoveAddress, 2));
    // Gives late answers time to arrive. A failed deletion would show its toast and bring its row
    // back, and the checks below would catch both.
    advance(0.5);
    EXPECT_FALSE(toastShown("删除失败"));
    EXPECT_TRUE(streetLines(*manage).empty());
    EXPECT_EQ(received(address_calls::RemoveAddress).size(), 2u);
}

TEST_F(AddressListsTest, TheChooserHandsBackTheTappedAddress) {
    auto exchange = openExchange();
    auto chooser = openChooser();
    ASSERT_TRUE(chooser);
    EXPECT_EQ(streetLines(*chooser), (std::vector<std::string>{FirstStreet, SecondStreet}));
    // One tap both picks the address and closes the chooser; the exchange's card must then show
    // every part of the pick, not just the name.
    ASSERT_TRUE(tapText("林大满"));
    transition();
    EXPECT_EQ(appNav()->topViewController(), exchange);
    EXPECT_TRUE(isShowing("收货人：林大满"));
    EXPECT_TRUE(isShowing("收货地址：" + SecondStreet));
    EXPECT_TRUE(isShowing("电话：13900139000"));
    EXPECT_TRUE(isShowing("QQ：88886666"));
}

TEST_F(AddressListsTest, GoingBackTellsTheExchangeWhetherItsAddressIsStillListed) {
    auto exchange = openExchange();
    auto chooser = openChooser();
    ASSERT_TRUE(chooser);
    back();
    EXPECT_EQ(appNav()->topViewController(), exchange) << "the held address is still listed";

    chooser = openChooser();
    ASSERT_TRUE(tapText("管理"));
    auto manage = waitForScreen<AddressManageViewController>();
    ASSERT_TRUE(manage && waitUntil([&] { return !manage->isLoading(); }));
    ASSERT_TRUE(deleteRow(*manage, 0));
    // Leaving waits until the deletion has reached the server, so the chooser is not judged while
    // the request is still on its way.
    ASSERT_TRUE(waitForRequests(address_calls::RemoveAddress));
    back();
    ASSERT_EQ(appNav()->topViewController(), chooser);
    // The remaining address has moved up and become the default in the chooser too, although the
    // deletion was made on the management screen above it.
    EXPECT_EQ(streetLines(*chooser), (std::vector<std::string>{"[默认]" + SecondStreet}));
    back();
    EXPECT_NE(appNav()->topViewController(), exchange) << "the held address is gone: the exchange closes too";
    // The stack was root, exchange and chooser; one back leaves the root alone.
    EXPECT_EQ(appNav()->viewControllers().size(), 1u);
}

TEST_F(AddressListsTest, WithNoAddressesLeftTheChooserShowsTheEmptyViewAndClosesTheExchange) {
    logIn(address_tests::NewUserSign);
    // The exchange holds address 501, which this user's empty list cannot contain, so going back
    // ends as it does after a deletion.
    auto exchange = openExchange();
    auto chooser = openChooser();
    ASSERT_TRUE(chooser);
    EXPECT_TRUE(isShowing("你还没有设置收货地址哦"));
    back();
    EXPECT_EQ(appNav()->viewControllers().size(), 1u);
}

TEST_F(AddressListsTest, AFailedListKeepsTheRowsAndSaysSo) {
    auto exchange = openExchange();
    // Stopped before the chooser opens, so it is the very first load that fails and there are no
    // earlier rows to show.
    stopServer();
    auto chooser = openChooser();
    ASSERT_TRUE(chooser);
    EXPECT_TRUE(waitForText(address_tests::NetworkTip));
    EXPECT_TRUE(streetLines(*chooser).empty());
    EXPECT_FALSE(chooser->isLoading());
}

TEST_F(AddressListsTest, TheProfileScreenOpensTheManagementWhichSimplyClosesOnBack) {
    auto profile = push(std::make_shared<EditInfoViewController>());
    ASSERT_TRUE(tapWhere("管理我的收货地址"));
    auto manage = waitForScreen<AddressManageViewController>();
    ASSERT_TRUE(manage && waitUntil([&] { return !manage->isLoading(); }));
    EXPECT_EQ(streetLines(*manage), (std::vector<std::string>{FirstStreet, SecondStreet}));
    // Unlike the chooser, the management closes just itself, whatever its list holds.
    back();
    EXPECT_EQ(appNav()->topViewController(), profile);
}

} // namespace

} // namespace address_lists_test
