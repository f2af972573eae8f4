// "我的微商信息" as a seller uses it against the local server: the profile row with its audit band
// by union status and screen width, the prompt for a seller without a profile that leads through
// the form back to the new profile, the row's buttons, and back.
#include "MicroBusinessViewController.h"

#include "PublishBusinessCell.h"
#include "PublishInfoView.h"
#include "PublishViewController.h"
#include "SellerScreenTest.h"

#include "store/WeiXinModel.h"

#include "kit/ui/NavigationController.h"
#include "kit/ui/TableView.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>

namespace micro_business_view_controller_test {

namespace {

constexpr const char* ProfileRoute = "WsApp/getUserWeixin";

using union_tests::NewSellerSign;
using union_tests::SellerSign;

class MicroBusinessViewControllerTest : public union_tests::SellerScreenTest {
protected:
    // This returns when the push has ended, which may be before the profile has arrived. Callers
    // wait with profileShows() or for a text before they look at the row.
    std::shared_ptr<MicroBusinessViewController> open() {
        auto screen = std::make_shared<MicroBusinessViewController>();
        appNav()->pushViewController(screen, true);
        transition();
        return screen;
    }
    // The result is null when the first row is not there or is another kind of cell, so callers
    // assert it before use.
    std::shared_ptr<PublishBusinessCell> row(const std::shared_ptr<MicroBusinessViewController>& screen) {
        return std::dynamic_pointer_cast<PublishBusinessCell>(screen->tableView()->cellForRow({0, 0}));
    }
    // The model is null until a reply with a profile has been read. A seller without one keeps it
    // null, so the same wait also works for the profile that arrives after publishing.
    bool profileShows(const std::shared_ptr<MicroBusinessViewController>& screen) {
        return waitUntil([&] { return screen->weixinModel() != nullptr; });
    }
};

TEST_F(MicroBusinessViewControllerTest, AMemberSeesTheProfileWithItsAuditStateAndOthersTheWayToJoin) {
    // With status 1 the band is there and the row is 152 high; with the other statuses it is 122,
    // so the band accounts for 30. wxStatus picks the band's text, and for "2" the statusWord
    // follows the colon. The join footer belongs to 0 and -1, but not to 3. The leading spaces are
    // part of the texts.
    struct Case {
        int status;
        const char* wxStatus;
        const char* statusWord;
        const char* audit; // nullptr: no audit band
        double height;
        bool joinFooter;
    } cases[] = {
        {1, "1", "", "    审核已完成", 152, false},
        {1, "0", "", "    等待客服审核...预计1个工作日内审核完成", 152, false},
        {1, "2", "头像不清楚", "审核未通过:头像不清楚", 152, false},
        {0, "1", "", nullptr, 122, true},
        {-1, "1", "", nullptr, 122, true},
        {3, "1", "", nullptr, 122, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + " " + c.wxStatus);
        // The status comes from the login and not from the profile reply, so each case logs in
        // again before its screen is opened.
        logIn(SellerSign, c.status);
        setApiReply(ProfileRoute, devserver::envelope(0, "",
                                                      nlohmann::json{{"id", "201"},
                                                                     {"weixin_name", "周末小店"},
                                                                     {"weixin_id", "zhoumo_shop"},
                                                                     {"desc", "好物分享"},
                                                                     {"wx_status", c.wxStatus},
                                                                     {"ws_status_word", c.statusWord}}
                                                          .dump()));
        auto screen = open();
        EXPECT_TRUE(isShowing("我的微商信息"));
        ASSERT_TRUE(profileShows(screen));
        EXPECT_TRUE(waitForText("周末小店"));
        EXPECT_TRUE(isShowing("微信号:zhoumo_shop"));
        EXPECT_EQ(screen->heightForRow(*screen->tableView(), {0, 0}), c.height);
        auto cell = row(screen);
        ASSERT_TRUE(cell);
        // The band's view is not merely hidden but absent when there is no band; code using
        // bgView() has to allow for null.
        EXPECT_EQ(cell->bgView() != nullptr, c.audit != nullptr);
        if (c.audit) {
            EXPECT_TRUE(isShowing(c.audit));
        }
        EXPECT_EQ(isShowing("加入微商联盟"), c.joinFooter);
        // The screen is removed before the next case, so that its texts cannot answer for those of
        // the next one.
        appNav()->popToRootViewController(false);
    }
}

// The band's share changes with the width: 140 - 122 = 18 on Phone47, but about 20.8 on Phone55,
// where both heights are fractions.
TEST_F(MicroBusinessViewControllerTest, RowHeightsFollowTheScreenWidth) {
    struct Case {
        kit::ui::Size screen;
        int status;
        double height;
    } cases[] = {
        {kit::ui::Screen::Phone55, 1, 138.46153846153845},
        {kit::ui::Screen::Phone47, 1, 140},
        {kit::ui::Screen::Phone4, 1, 152},
        {kit::ui::Screen::Phone55, 0, 117.6923076923077},
        {kit::ui::Screen::Phone47, 0, 122},
    };
    for (const Case& c : cases) {
        // The screen size is fixed at launch, so each case starts the app anew. The login has to
        // follow the launch, since the height depends on the status as well.
        headless::HostOptions options;
        options.screenSize = c.screen;
        launchWith([] { return std::make_shared<net_tests::PlainAppDelegate>(); }, options);
        logIn(SellerSign, c.status);
        // rowHeight() is static and works from the current screen and login; no seller screen has
        // to be open.
        EXPECT_EQ(MicroBusinessViewController::rowHeight(), c.height) << c.screen.width << " " << c.status;
    }
}

TEST_F(MicroBusinessViewControllerTest, ASellerWithoutAProfileIsLedThroughTheFormToTheNewProfile) {
    // The login brings the WeChat id and the QQ number. The test itself later enters just the
    // name, the description and the two pictures.
    logIn(NewSellerSign, 1, {{"weixin_id", "xiaoman_wx"}, {"qq_number", "55667788"}});
    auto screen = open();
    ASSERT_TRUE(waitForText("立即完善信息"));
    EXPECT_TRUE(screen->publishView());
    // This is the starting count: the publish below must raise it to 2 and no further.
    EXPECT_EQ(received(ProfileRoute).size(), 1u);

    ASSERT_TRUE(tapText("立即完善信息"));
    transition();
    auto form = std::dynamic_pointer_cast<PublishViewController>(appNav()->topViewController());
    ASSERT_TRUE(form);
    EXPECT_EQ(form->type(), PublishViewController::NewProfile);
    // The pictures are chosen one after the other. The form does not take touches until a pick is
    // finished, so the next tap waits for that.
    for (const auto& picture : {form->avatarImg(), form->qrcodeImg()}) {
        ASSERT_TRUE(host().tap(picture));
        pickAlbumPicture(kit::ui::Color::fromRGB(20, 20, 20));
        ASSERT_TRUE(waitUntil([&] { return form->view()->isUserInteractionEnabled(); }));
    }
    form->weixinNameText()->setText("小满好物");
    form->descText()->setText("只卖正品");
    // The offset is the content height less the visible height, which brings the form's end, with
    // the publish button, into view.
    form->scrollView()->setContentOffset({0, form->scrollHeight() - form->scrollView()->bounds().height()});
    // The profile asked for again waits at the server, answered as the publish left it.
    devserver::Reply published = devserver::replyOf(
        200,
        devserver::envelope(0, "", R"({"id":"301","weixin_name":"小满好物","wx_status":"0","ws_status_word":""})"));
    // A held reply stays at the server until releaseReplies(). That leaves time to look at the
    // screen while its second request is still open.
    published.hold = true;
    // It is set here and not earlier, because the first request had to find no profile for the
    // prompt to appear.
    setReply(ProfileRoute, published);
    ASSERT_TRUE(host().tap(form->publishButton()));
    ASSERT_TRUE(waitUntil([&] { return postsOf("changeWeiXinModel") == 1; }));
    advance(0.5);
    transition();

    EXPECT_EQ(appNav()->topViewController(), screen);
    // The prompt goes as soon as the form has published, before the held reply brings the new
    // profile.
    EXPECT_FALSE(screen->publishView());
    ASSERT_TRUE(waitForRequests(ProfileRoute, 2));
    EXPECT_FALSE(screen->isLoading()) << "the second request shows no loading view";
    releaseReplies();
    ASSERT_TRUE(profileShows(screen));
    EXPECT_TRUE(waitForText("小满好物"));
    EXPECT_TRUE(isShowing("    等待客服审核...预计1个工作日内审核完成"));
    EXPECT_EQ(received(ProfileRoute).size(), 2u);
}

TEST_F(MicroBusinessViewControllerTest, RepliesWithoutAProfileShowThePrompt) {
    logIn(SellerSign, 1);
    // Two codes mean there is no profile, the third reply is accepted but holds a list where an
    // object belongs, and the last is no JSON. All four must end in the prompt and not in an empty
    // screen.
    for (const std::string& body : {devserver::envelope(9001, "没有"), devserver::envelope(9002, "没有"),
                                    devserver::envelope(0, "", "[]"), std::string("<html></html>")}) {
        SCOPED_TRACE(body);
        setApiReply(ProfileRoute, body);
        auto screen = open();
        ASSERT_TRUE(waitForText("立即完善信息"));
        EXPECT_TRUE(isShowing("完善微商信息"));
        appNav()->popToRootViewController(false);
    }
}

TEST_F(MicroBusinessViewControllerTest, TheRowsButtonsEditTheProfileAndAnnounceWhatIsNotOfferedYet) {
    logIn(SellerSign, 1);
    auto screen = open();
    ASSERT_TRUE(profileShows(screen));
    auto cell = row(screen);
    ASSERT_TRUE(cell);

    ASSERT_TRUE(host().tap(cell->topBtn()));
    EXPECT_TRUE(host().findTextContaining("~正在开发中,敬请期待~"));
    // The alert is closed first, so that the next tap reaches the bar button and the next "确定"
    // belongs to the second alert.
    ASSERT_TRUE(tapText("确定"));
    ASSERT_TRUE(host().tap(screen->navigationItem().rightBarButtonItem()->customView()));
    EXPECT_TRUE(isShowing("测试期间只能添加1个微信号"));
    ASSERT_TRUE(tapText("确定"));
    // received() without a route returns everything the server was asked for. Requests with an
    // empty controller are left out, so the rest should be the profile requests alone.
    auto apiCalls = [&] {
        auto all = received();
        return std::count_if(all.begin(), all.end(), [](const auto& request) { return !request.controller.empty(); });
    };
    // count_if gives a signed number and size() an unsigned one; the cast keeps the comparison
    // between like types.
    EXPECT_EQ(apiCalls(), static_cast<std::ptrdiff_t>(received(ProfileRoute).size()))
        << "neither button asks the server anything";

    ASSERT_TRUE(host().tap(cell->modifyBtn()));
    transition();
    auto form = std::dynamic_pointer_cast<PublishViewController>(appNav()->topViewController());
    ASSERT_TRUE(form);
    EXPECT_EQ(form->type(), PublishViewController::ExistingProfile);
    // The form is handed the screen's own model object and not a copy, so changes made to it there
    // are seen here too.
    EXPECT_EQ(form->weixinModel(), screen->weixinModel());
    form->scrollView()->setContentOffset({0, form->scrollHeight() - form->scrollView()->bounds().height()});
    // Nothing was edited, yet publishing still posts the change and leads to a new request for the
    // profile.
    ASSERT_TRUE(host().tap(form->publishButton()));
    ASSERT_TRUE(waitUntil([&] { return postsOf("changeWeiXinModel profile") == 1; }));
    advance(0.5);
    transition();
    EXPECT_EQ(appNav()->topViewController(), screen);
    EXPECT_TRUE(waitForRequests(ProfileRoute, 2)) << "the edited profile is asked for again";
    // Changing an existing profile must not be announced as adding a new one.
    EXPECT_EQ(postsOf("addWeiXin"), 0u);
}

TEST_F(MicroBusinessViewControllerTest, BackTellsTheTaskListAndReturnsOneScreenOrToTheRoot) {
    logIn(SellerSign, 1);
    for (bool first : {false, true}) {
        // The plain screen in between tells the two ways back apart. The stack holds three screens
        // before the back button: going back one leaves 2, going to the root leaves 1.
        appNav()->pushViewController(std::make_shared<kit::ui::ViewController>(), false);
        auto screen = std::make_shared<MicroBusinessViewController>();
        screen->setIsFirst(first);
        appNav()->pushViewController(screen, true);
        transition();
        screen->navLeftButtonAction();
        transition();
        EXPECT_EQ(appNav()->viewControllers().size(), first ? 1u : 2u);
        appNav()->popToRootViewController(false);
    }
    // One post for each round, so the task list is told whichever way back is taken.
    EXPECT_EQ(postsOf("GetUserTaskList"), 2u);
}

} // namespace

} // namespace micro_business_view_controller_test
