// The footprint sift screen's edit modes through real taps: pin mode moves tiles and sends the
// pins that changed, delete mode removes the checked footprints and unsubscribes the pinned ones,
// cancel puts everything back, and a batch the server refuses or never gets is said and undone.
#include "SiftNewFixture.h"

#include "feeds/siftnew/SiftIndexView.h"
#include "feeds/siftnew/SubscribeChanges.h"

#include "net/state/MMNetworkNotifcator.h"
#include "store/UserBrowseCache.h"

#include "kit/ui/NavigationItem.h"

#include <gtest/gtest.h>

namespace sift_new_edit_test {

namespace {

using devserver::SubscribeChange;
using sift_tests::BatchRoute;
using sift_tests::footprint;

// Runs the edit modes on five footprints, checking the stored list, the tiles and the batch the
// server received against one another. Edits change the list and tiles at once, while the batch
// goes out only on confirming.
class SiftNewEditTest : public sift_tests::SiftNewFixture {
protected:
    // The mix covers the cases the batch has to tell apart: pinned and unpinned, with a server id
    // and without one (-1). Pinned entries stand at both ends, so a move to the front or the end
    // shows in the order.
    void SetUp() override {
        SiftNewFixture::SetUp();
        setFootprints({footprint(1, 12, "女装", true), footprint(2, 441981, "淘宝"), footprint(3, 55, "羽绒服"),
                       footprint(3, -1, "Scarf"), footprint(3, -1, "围巾", true)});
    }
    // Pin mode is refused without a login, so that comes first. The final assertion stops the
    // helper if the tap did not start the mode.
    void enterPinMode() {
        logIn();
        open();
        ASSERT_TRUE(host().tap(header().btnSet()));
        ASSERT_TRUE(screen->editFootmark());
    }
    // Delete mode also opens when logged out, but the login is needed for its unsubscribe batch to
    // be sent.
    void enterDeleteMode() {
        logIn();
        open();
        ASSERT_TRUE(host().tap(header().btnDelete()));
        ASSERT_TRUE(screen->editFootmark());
    }
};

TEST_F(SiftNewEditTest, PinModeShowsTheGridAloneUnderItsEditBar) {
    enterPinMode();
    EXPECT_EQ(screen->siftBlockCat(), SiftNewViewController::CatPin);
    EXPECT_EQ(screen->navigationItem().title(), "编辑足迹");
    EXPECT_EQ(screen->tableView()->numberOfSections(), 0);
    EXPECT_TRUE(screen->siftIndexView()->isHidden());
    EXPECT_TRUE(screen->navigationItem().hidesBackButton());
    EXPECT_TRUE(header().btnSet()->isHidden());
    EXPECT_TRUE(header().footView()->isHidden());
    ASSERT_TRUE(screen->btmEditView());
    EXPECT_FALSE(screen->btmEditView()->isHidden());
    // The edit bar's lower edge must meet the bottom of the view.
    EXPECT_DOUBLE_EQ(screen->btmEditView()->frame().maxY(), screen->view()->bounds().height());
    for (const auto& box : header().suboxArray()) {
        EXPECT_EQ(box->boxState(), SubBox::StatePin);
    }
}

// Pinning moves a tile to the very front, unpinning to the very end, one tap at a time. The batch
// compares the final pins with those at the start, so a footprint tapped twice drops out although
// its place has changed.
TEST_F(SiftNewEditTest, PinningMovesTilesToTheFrontAndUnpinningToTheEndAndOnlyRealChangesAreSent) {
    enterPinMode();
    ASSERT_TRUE(tapTile("羽绒服"));
    EXPECT_EQ(footprintNames(), (std::vector<std::string>{"羽绒服*", "女装*", "淘宝", "Scarf", "围巾*"}));
    EXPECT_EQ(tileNames(), (std::vector<std::string>{"羽绒服", "女装", "淘宝", "Scarf", "围巾"}));
    ASSERT_TRUE(tapTile("女装"));
    EXPECT_EQ(footprintNames(), (std::vector<std::string>{"羽绒服*", "淘宝", "Scarf", "围巾*", "女装"}));
    EXPECT_EQ(tileNames().back(), "女装");
    ASSERT_TRUE(tapTile("淘宝"));
    ASSERT_TRUE(tapTile("淘宝")) << "pinned and unpinned again: nothing to send for it";
    ASSERT_TRUE(tapTile("Scarf"));
    ASSERT_TRUE(tapTile("围巾"));

    ASSERT_TRUE(confirmEdit());
    ASSERT_TRUE(waitForRequests(BatchRoute));
    const auto request = received(BatchRoute).front();
    EXPECT_EQ(request.method, "POST");
    EXPECT_TRUE(request.signatureValid);
    // Status "1" is a new pin and "2" a removed one. Footprints with an id send it as content; the
    // two with id -1 go as type "4" with their name instead. The batch follows the order before
    // editing, not the order of the taps.
    EXPECT_EQ(
        sentBatch(),
        (std::vector<SubscribeChange>{
            {"1", "12", false, "2"}, {"3", "55", false, "1"}, {"4", "Scarf", true, "1"}, {"4", "围巾", true, "2"}}));
    EXPECT_FALSE(screen->editFootmark());
    EXPECT_EQ(screen->siftBlockCat(), SiftNewViewController::CatCancel);
    EXPECT_EQ(screen->navigationItem().title(), "筛选");
    EXPECT_FALSE(screen->siftIndexView()->isHidden());
    EXPECT_FALSE(header().footView()->isHidden());
    EXPECT_DOUBLE_EQ(header().frame().height(), header().footView()->frame().maxY())
        << "the mall row shows again under the grid";
    EXPECT_GT(screen->tableView()->numberOfSections(), 0);
    // The first fetch came from opening the screen, so a count of two means one more after the
    // batch.
    ASSERT_TRUE(waitForRequests(sift_tests::FollowRoute, 2)) << "the follow list is fetched again";
}

TEST_F(SiftNewEditTest, ConfirmingPinModeWithoutAChangeSendsNothing) {
    enterPinMode();
    ASSERT_TRUE(tapTile("淘宝"));
    ASSERT_TRUE(tapTile("淘宝"));
    ASSERT_TRUE(confirmEdit());
    // Nothing can be waited for when no request is expected, so pending work is run out before the
    // server's record is checked.
    host().settle();
    EXPECT_TRUE(received(BatchRoute).empty());
    EXPECT_FALSE(screen->editFootmark());
}

// One tile is moved to the front and another unpinned to the end, so both the pin marks and the
// order have something to undo. The stored list and the tiles are checked separately, as either
// could be left behind.
TEST_F(SiftNewEditTest, CancelPutsPinsAndOrderBack) {
    enterPinMode();
    ASSERT_TRUE(tapTile("羽绒服"));
    ASSERT_TRUE(tapTile("围巾"));
    ASSERT_TRUE(cancelEdit());
    EXPECT_EQ(footprintNames(), (std::vector<std::string>{"女装*", "淘宝", "羽绒服", "Scarf", "围巾*"}));
    EXPECT_EQ(tileNames(), (std::vector<std::string>{"女装", "淘宝", "羽绒服", "Scarf", "围巾"}));
    EXPECT_FALSE(screen->editFootmark());
    EXPECT_TRUE(screen->btmEditView()->isHidden());
    EXPECT_FALSE(screen->navigationItem().hidesBackButton());
    host().settle();
    EXPECT_TRUE(received(BatchRoute).empty());
}

// Three checked footprints are removed but only one is sent. The first is pinned and has id 12;
// the second is not pinned; the third is pinned but has id -1, so the server has no id to remove.
TEST_F(SiftNewEditTest, DeletingUnsubscribesOnlyThePinnedFootprintsTheServerKnows) {
    enterDeleteMode();
    EXPECT_EQ(screen->navigationItem().title(), "删除足迹");
    EXPECT_EQ(screen->siftBlockCat(), SiftNewViewController::CatDelete);
    ASSERT_TRUE(tapTile("女装"));
    ASSERT_TRUE(tapTile("淘宝"));
    ASSERT_TRUE(tapTile("围巾"));
    ASSERT_TRUE(tapTile("羽绒服"));
    // The second tap unchecks the tile again, so this footprint must survive the confirmation.
    ASSERT_TRUE(tapTile("羽绒服")) << "checked and unchecked again";
    EXPECT_TRUE(tile("女装")->isChecked());
    EXPECT_FALSE(tile("羽绒服")->isChecked());

    ASSERT_TRUE(confirmEdit());
    EXPECT_EQ(footprintNames(), (std::vector<std::string>{"羽绒服", "Scarf"}));
    EXPECT_EQ(tileNames(), (std::vector<std::string>{"羽绒服", "Scarf"}));
    // An absent snapshot becomes an empty list, so the size check fails cleanly instead of reading
    // a missing value.
    auto snapshot = UserBrowseCache::shareUserBrowseCache()->getTmpCacheArray().value_or(FootprintsModel::List{});
    ASSERT_EQ(snapshot.size(), 3u) << "the deleted footprints are the snapshot";
    ASSERT_TRUE(waitForRequests(BatchRoute));
    EXPECT_EQ(sentBatch(), (std::vector<SubscribeChange>{{"1", "12", true, "2"}}))
        << "the unpinned shop and the keyword without a server id stay local";
}

TEST_F(SiftNewEditTest, DeletingOnlyUnpinnedFootprintsOrWhileLoggedOutSendsNothing) {
    enterDeleteMode();
    ASSERT_TRUE(tapTile("淘宝"));
    ASSERT_TRUE(confirmEdit());
    EXPECT_EQ(footprintNames().size(), 4u);

    // The uid and sign stay in place and only the active flag is off, and that alone counts as
    // logged out. The footprint deleted next is pinned and has a server id, so it would be sent if
    // the user were logged in.
    MMUserInfoManager::sharedPaser()->storeUserInfo({{"uid", "7"}, {"user_sign", "u-sign-7"}, {"isActived", false}});
    ASSERT_TRUE(host().tap(header().btnDelete()));
    ASSERT_TRUE(tapTile("女装"));
    ASSERT_TRUE(confirmEdit());
    EXPECT_EQ(footprintNames(), (std::vector<std::string>{"羽绒服", "Scarf", "围巾*"}));
    host().settle();
    EXPECT_TRUE(received(BatchRoute).empty());
}

// No logIn() here: the tap must show the message and leave both the screen and the header in their
// normal state.
TEST_F(SiftNewEditTest, PinModeNeedsALogin) {
    open();
    ASSERT_TRUE(host().tap(header().btnSet()));
    EXPECT_TRUE(isShowing("这个功能需要登录才能使用哦"));
    EXPECT_FALSE(screen->editFootmark());
    EXPECT_EQ(header().boxState(), SubBox::StateNormal);
}

// The user is logged in, so it is the empty list and not the login check that stops pin mode.
TEST_F(SiftNewEditTest, EditButtonsDoNothingWithoutFootprints) {
    setFootprints({});
    logIn();
    open();
    // The mall row lies over the footprint bar; its buttons' actions still do nothing.
    header().deleteSomeFootMark();
    header().setSubFootMark();
    EXPECT_FALSE(screen->editFootmark());
    EXPECT_EQ(header().boxState(), SubBox::StateNormal);
}

// The tap only ends the mode: the field does not take the focus, and the pin made just before is
// undone, so the old first entry is in front again.
TEST_F(SiftNewEditTest, TappingTheSearchFieldCancelsAnEditMode) {
    enterPinMode();
    ASSERT_TRUE(tapTile("羽绒服"));
    ASSERT_TRUE(host().tap(header().textField()));
    EXPECT_FALSE(header().textField()->isFirstResponder());
    EXPECT_FALSE(screen->editFootmark());
    EXPECT_EQ(footprintNames().front(), "女装*");
    EXPECT_EQ(header().boxState(), SubBox::StateNormal);
}

// The network is cut after the tap on the tile, so there is a change waiting. Confirming must not
// drop it: the mode stays on and the new pin stays in front, ready for another try.
TEST_F(SiftNewEditTest, ConfirmWithoutANetworkKeepsTheEditMode) {
    enterPinMode();
    ASSERT_TRUE(tapTile("羽绒服"));
    MMNetworkNotifcator::sharedNotifcator()->setNetStatus(0);
    ASSERT_TRUE(confirmEdit());
    EXPECT_TRUE(isShowing("网络不给力"));
    EXPECT_TRUE(screen->editFootmark());
    EXPECT_EQ(screen->navigationItem().title(), "筛选");
    EXPECT_FALSE(screen->btmEditView()->isHidden());
    EXPECT_EQ(footprintNames().front(), "羽绒服*");
    host().settle();
    EXPECT_TRUE(received(BatchRoute).empty());
}

// A save the server did not take is said, and the footprints go back to what the server still has.
TEST_F(SiftNewEditTest, ABatchTheServerRefusesOrNeverGetsIsSaidAndUndone) {
    // Pairs a reply with the message expected for it; `what` only names the round in a failure.
    struct Case {
        const char* what;
        devserver::Reply reply;
        const char* message;
    };
    // A refusal that arrives as a proper envelope shows the server's own words. A 500 with plain
    // text holds no such message, so the general network text appears.
    const Case cases[] = {
        {"refused", devserver::replyOf(200, devserver::envelope(3, "订阅失败")), "订阅失败"},
        {"server error", devserver::replyOf(500, "oops", "text/plain"), "网络不给力"},
    };
    enterPinMode();
    // The server's record grows over both rounds, so the wait needs a running total: one batch in
    // the first round, two in the second.
    size_t sent = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The answer waits at the server until the change shown before it has been read.
        devserver::Reply held = c.reply;
        held.hold = true;
        setReply(BatchRoute, held);
        // The first round is still in the mode entered above the loop. Confirming ends it, so the
        // second round has to enter it again.
        if (!screen->editFootmark()) {
            ASSERT_TRUE(host().tap(header().btnSet()));
        }
        ASSERT_TRUE(tapTile("羽绒服"));
        ASSERT_TRUE(tapTile("女装"));
        ASSERT_TRUE(confirmEdit());
        // The edit shows while the reply is still held, which proves that the change comes first
        // and the undo only with the failure.
        EXPECT_EQ(footprintNames().front(), "羽绒服*");
        ASSERT_TRUE(waitForRequests(BatchRoute, ++sent));
        releaseReplies();
        ASSERT_TRUE(waitUntil([&] { return isShowing(c.message); }));
        // Both rounds must end in the starting order. This also lets the second round tap the same
        // tiles from the same state.
        EXPECT_EQ(footprintNames(), (std::vector<std::string>{"女装*", "淘宝", "羽绒服", "Scarf", "围巾*"}));
        EXPECT_EQ(tileNames(), (std::vector<std::string>{"女装", "淘宝", "羽绒服", "Scarf", "围巾"}));
        advance(3);
    }
}

TEST_F(SiftNewEditTest, ABatchHoldingEveryBase64SignReachesTheServerIntact) {
    logIn();
    open();
    // Keyword names whose batch text encodes to "+" and "/".
    kit::Value changes;
    std::string value;
    // Base64 encodes three bytes at a time, and "?" as the third byte of a group ends in six set
    // bits, written "/"; ">" there gives "+". Each added space shifts the text by one byte, so the
    // loop tries different alignments and stops when both signs appear.
    for (int n = 0; n < 12; ++n) {
        changes = kit::Value::array({{{"type", "4"},
                                      {"content", std::string(size_t(n), ' ') + "?"
                                                                                "??"
                                                                                ">>>围巾"},
                                      {"status", "1"}}});
        value = subscribe_changes::batchValue(changes);
        if (value.find('+') != std::string::npos && value.find('/') != std::string::npos) {
            break;
        }
    }
    ASSERT_NE(value.find('/'), std::string::npos);
    // Sends the built batch directly, since the padded names are not among the footprints on the
    // screen.
    screen->postEditArray(changes);
    ASSERT_TRUE(waitForRequests(BatchRoute));
    EXPECT_TRUE(received(BatchRoute).front().signatureValid);
    // The value must come back character for character. An unescaped "+" in a form body is read as
    // a space, which would change the batch and its signature.
    EXPECT_EQ(received(BatchRoute).front().pair("data"), value);
    ASSERT_EQ(sentBatch().size(), 1u);
    EXPECT_EQ(sentBatch().front().content, changes[0]["content"].get<std::string>());
}

} // namespace

} // namespace sift_new_edit_test
