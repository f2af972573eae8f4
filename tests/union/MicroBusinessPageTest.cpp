// The micro-business page as a person uses it: the menu from the local server laid into the
// customer and agent groups (and swapped by "menuChange"), rows, heights and headings by screen,
// what a tile shows and opens for members and for users outside the union, the head's name,
// badges and taps, and what a failed or unreadable menu reply leaves.
#include "union/ActivityConfig.h"
#include "union/CheckViewController.h"
#include "union/FGFGetFansController.h"
#include "union/GetFansNewController.h"
#include "union/GetFansViewController.h"
#include "union/ItemView.h"
#include "union/MenuHeadView.h"
#include "union/MicroBusinessViewController.h"
#include "union/WsGetFansCell.h"
#include "union/WsGetFansView.h"

#include "articles/ChannelViewController.h"
#include "net/state/MMUserInfoManager.h"
#include "net/state/ServerAppFixture.h"
#include "store/WsMenuModel.h"
#include "widgets/BundlePicture.h"
#include "widgets/MMIndicatorView.h"

#include "kit/base/Settings.h"
#include "kit/net/ImageLoader.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"

#include <nlohmann/json.hpp>

namespace micro_business_page_test {

namespace {

using namespace kit::ui;

// The details here are what the head test reads back: status 2, the code "100023" and the shop
// name.
const kit::Value Member = {
    {"uid", "10002"},
    {"user_sign", "7b52e0aa91cd3f48"},
    {"isActived", true},
    {"is_weishang", 1},
    {"weishang_info", {{"weishang_status", 2}, {"code", "100023"}, {"weixin_name", "周末小店"}}}};
// The details are null and not an empty object, so the page and its head also have to cope with a
// user who has none; the head then reports status 0.
const kit::Value Outsider = {{"uid", "10001"},
                             {"user_sign", "a3f1c9d27e4b8f60"},
                             {"isActived", true},
                             {"is_weishang", 0},
                             {"weishang_info", nullptr}};

class MicroBusinessPageTest : public net_tests::ServerAppFixture {
protected:
    // A member is the default user; the tests about users outside the union store another one
    // before they build the page.
    void SetUp() override {
        ServerAppFixture::SetUp();
        MMUserInfoManager::sharedPaser()->storeUserInfo(Member);
    }
    // The user is stored again after the launch, so the page finds a member whatever the newly
    // started app begins with.
    void launchOn(Size screen) {
        headless::HostOptions options;
        options.screenSize = screen;
        launchWith([] { return std::make_shared<net_tests::PlainAppDelegate>(); }, options);
        MMUserInfoManager::sharedPaser()->storeUserInfo(Member);
    }
    // The page as the root screen makes it, once its menu reply is in.
    std::shared_ptr<WsGetFansView> showPage() {
        auto root = appNav()->viewControllers().front();
        appNav()->setNavigationBarHidden(true, false);
        // Requests from earlier pages are still counted, so the wait below is for one more than
        // before; waiting for just one request could end on an old one.
        size_t asked = received(WsGetFansView::MenuPath).size();
        auto page = WsGetFansView::initWithFrame(root->view()->bounds());
        root->view()->addSubview(page);
        EXPECT_TRUE(waitForRequests(WsGetFansView::MenuPath, asked + 1));
        // A request that has reached the server is not yet a reply taken in. The indicator goes
        // away when the page is done with the reply, and only then are the groups worth reading.
        EXPECT_TRUE(waitUntil([&] { return !page->indicatorView(); }));
        host().settle();
        return page;
    }
    static std::vector<std::string> ids(const WsGetFansView::MenuList& menus) {
        std::vector<std::string> result;
        for (const auto& menu : menus) {
            result.push_back(menu->menu_id);
        }
        return result;
    }
    // Builds the reply with its menus as JSON text. An errnoValue other than 0 makes a refusal
    // that still carries the menus, which one of the cases below needs.
    static std::string menuReply(const std::vector<std::string>& menuIds, int errnoValue = 0) {
        nlohmann::json data = nlohmann::json::array();
        for (const std::string& id : menuIds) {
            data.push_back({{"id", id}, {"title", "菜单" + id}, {"desc", "说明" + id}, {"tzlj_url", "http://m/" + id}});
        }
        return devserver::envelope(errnoValue, "", data.dump());
    }
    // Walks the tree depth first: a label comes before its own children, and children come in
    // subview order. The heading checks lean on this order, taking front() as the heading and
    // back() as the badge.
    static std::vector<std::string> labelTexts(const std::shared_ptr<View>& view) {
        std::vector<std::string> texts;
        if (auto label = std::dynamic_pointer_cast<Label>(view)) {
            texts.push_back(label->text());
        }
        for (const auto& child : view->subviews()) {
            for (const std::string& text : labelTexts(child)) {
                texts.push_back(text);
            }
        }
        return texts;
    }
    // `index` counts rows of up to two menus, not single menus. The result is null if the table
    // gives no cell or one of another class.
    std::shared_ptr<WsGetFansCell> row(WsGetFansView& page, int section, int index) {
        return std::dynamic_pointer_cast<WsGetFansCell>(page.tableView()->cellForRow({section, index}));
    }
    std::shared_ptr<ViewController> top() const { return appNav()->topViewController(); }
    static kit::Settings& settings() { return kit::AppContext::current().settings(); }
};

TEST_F(MicroBusinessPageTest, TheMenuIsLaidIntoTheCustomerAndAgentGroupsUnderTheirHeadings) {
    struct Case {
        const char* name;
        // Empty means that no reply is set, so the local server answers with its own menus.
        std::string reply;
        bool menuChange;
        std::vector<std::string> first;
        std::vector<std::string> second;
        const char* firstHeading;
    };
    const std::vector<std::string> all{"7", "8", "9", "10", "11", "12"};
    // Out of 7 to 12 the customers get 9, 11 and 12, shown as 9, 12, 11: the last two change
    // places. That takes three menus, so 9 and 11 alone keep their order. In the case with a null
    // id, the null and the empty id together leave a single agents' entry, whose id is "".
    const Case cases[] = {
        {"the server's menus", "", false, {"9", "12", "11"}, {"7", "8", "10"}, WsGetFansView::CustomerHeading},
        {"agents first", "", true, {"7", "8", "10"}, {"9", "12", "11"}, WsGetFansView::AgentHeading},
        {"two customer menus keep their order",
         menuReply({"9", "11"}),
         false,
         {"9", "11"},
         {},
         WsGetFansView::CustomerHeading},
        {"a refusal that carries menus",
         menuReply(all, 1),
         false,
         {"9", "12", "11"},
         {"7", "8", "10"},
         WsGetFansView::CustomerHeading},
        {"a null id goes to the agents",
         devserver::envelope(0, "", R"([{"id": null}, {"id": ""}, {"id": "9"}])"),
         false,
         {"9"},
         {""},
         WsGetFansView::CustomerHeading},
        {"no data", devserver::envelope(0, ""), false, {}, {}, WsGetFansView::CustomerHeading},
        {"not JSON", "<html>busy</html>", false, {}, {}, WsGetFansView::CustomerHeading},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the reply set by the case before, so a case with an empty reply gets the server's
        // own menus wherever it stands in the table.
        server().clearReplies();
        if (!c.reply.empty()) {
            setApiReply(WsGetFansView::MenuPath, c.reply);
        }
        // Written for each case, false included, so a swap does not carry over, and before the
        // page is made, which sorts the menus into groups when its reply arrives.
        settings().setBool(WsGetFansView::MenuChangeSetting, c.menuChange);
        auto page = showPage();
        EXPECT_EQ(received(WsGetFansView::MenuPath).back().pair("ids"), "7,8,9,10,11,12");
        EXPECT_EQ(ids(page->firstArray()), c.first);
        EXPECT_EQ(ids(page->secondArray()), c.second);
        auto table = page->tableView();
        ASSERT_EQ(table->numberOfSections(), 2);
        // Two tiles make a row, and an odd one gets a row of its own: 3 menus give (3 + 1) / 2 = 2
        // rows, 2 give 1, and none give 0.
        EXPECT_EQ(table->numberOfRows(0), int(c.first.size() + 1) / 2);
        EXPECT_EQ(table->numberOfRows(1), int(c.second.size() + 1) / 2);
        // Both headings always show, each with its group; the customers' carries the badge.
        for (int section : {0, 1}) {
            EXPECT_DOUBLE_EQ(table->rectForHeader(section).height(), WsGetFansView::SectionHeadHeight);
        }
        std::vector<std::string> first = labelTexts(table->headerView(0));
        std::vector<std::string> second = labelTexts(table->headerView(1));
        ASSERT_FALSE(first.empty());
        ASSERT_FALSE(second.empty());
        EXPECT_EQ(first.front(), c.firstHeading);
        // Making one side a std::string compares the texts; two plain character pointers would be
        // compared by address.
        bool customersFirst = std::string(c.firstHeading) == WsGetFansView::CustomerHeading;
        EXPECT_EQ(second.front(), customersFirst ? WsGetFansView::AgentHeading : WsGetFansView::CustomerHeading);
        // The badge goes with the customers' heading whichever section that is in, as the header's
        // last label. The agents' header holds a single label, its heading.
        EXPECT_EQ((customersFirst ? first : second).back(), "独家");
        EXPECT_EQ((customersFirst ? second : first).size(), 1u);
        // Takes this case's page off the root view, which the next case fills with a new one.
        page->removeFromSuperview();
    }
}

TEST_F(MicroBusinessPageTest, RowsPutTheLaterMenuOnTheLeftAndTilesShowTheirBadges) {
    auto page = showPage();
    // Section 0 is [9, 12, 11]: row 0 holds 9 and 12, row 1 holds 11 alone.
    auto pair = row(*page, 0, 0);
    ASSERT_TRUE(pair);
    // The first menu of a pair fills the right tile and the second the left, so of 9 and 12 the
    // left tile shows 12. A menu alone in its row goes to the left, and the right tile is hidden
    // and closed to touches.
    EXPECT_EQ(pair->leftItem()->titleLabel()->text(), "朋友圈素材");
    EXPECT_EQ(pair->rightItem()->titleLabel()->text(), "文章加粉");
    EXPECT_TRUE(host().isVisible(*pair->rightItem()));
    auto single = row(*page, 0, 1);
    EXPECT_EQ(single->leftItem()->titleLabel()->text(), "红包加粉");
    EXPECT_EQ(single->leftItem()->reclabel()->superview(), single->leftItem());
    EXPECT_TRUE(single->rightItem()->isHidden());
    EXPECT_FALSE(single->rightItem()->isUserInteractionEnabled());

    // The same row object filled again, as a reused row is. Whether the row below has fetched menu
    // 8's icon by now is a matter of timing: the row is filled with none of it in memory.
    kit::ImageLoader::shared()->clearMemory();
    auto agents = page->secondArray();
    // The agents are 7, 8, 10, so this pair is 7 and 8: 8 lands on the left and 7 on the right.
    // The row showed menu 11 alone before, so the right tile has to come back and the left one has
    // to drop its old badge.
    single->setDataSource({agents[0], agents[1]});
    EXPECT_EQ(single->leftItem()->titleLabel()->text(), "互粉联盟");
    EXPECT_EQ(single->rightItem()->titleLabel()->text(), "高效加群");
    EXPECT_FALSE(single->rightItem()->isHidden());
    EXPECT_FALSE(single->leftItem()->reclabel()->superview()) << "badges follow the record shown";

    // Menu 8 for a member: "独家" and "已加入", no lock; "测试" never shows.
    auto eight = single->leftItem();
    EXPECT_EQ(eight->uniqueLabel()->superview(), eight);
    ASSERT_TRUE(eight->joinLabel());
    EXPECT_EQ(eight->joinLabel()->superview(), eight);
    // For a member the lock is not made at all, so its pointer is null; the test label does exist
    // and merely has no superview.
    EXPECT_FALSE(eight->lock_img());
    EXPECT_FALSE(eight->testLabel()->superview());
    EXPECT_EQ(eight->icon_img()->image(), bundlePicture("wsMenu_load.png")) << "until the icon arrives";
}

TEST_F(MicroBusinessPageTest, AMembersTapOpensTheMenusScreen) {
    auto page = showPage();
    auto agents = row(*page, 1, 0); // [7, 8]: 8 on the left, 7 on the right
    ASSERT_TRUE(host().tap(agents->rightItem()));
    transition();
    // The cast gives null for a screen of another class, which is how the test tells the two kinds
    // apart: menus 7 and 10 open this one, menu 8 the hub.
    auto menuPage = std::dynamic_pointer_cast<GetFansNewController>(top());
    ASSERT_TRUE(menuPage);
    ASSERT_TRUE(menuPage->wsMenu());
    EXPECT_EQ(menuPage->wsMenu()->menu_id, "7");
    EXPECT_EQ(menuPage->title(), "高效加群");
    appNav()->popViewController(false);
    // Lets the return to the page finish before the next tile is tapped.
    host().settle();

    auto last = row(*page, 1, 1); // [10] alone
    ASSERT_TRUE(host().tap(last->leftItem()));
    transition();
    menuPage = std::dynamic_pointer_cast<GetFansNewController>(top());
    ASSERT_TRUE(menuPage);
    EXPECT_EQ(menuPage->wsMenu()->menu_id, "10");
    appNav()->popViewController(false);
    host().settle();

    // Every other menu opens the get-fans hub with its record.
    ASSERT_TRUE(host().tap(agents->leftItem()));
    transition();
    auto hub = std::dynamic_pointer_cast<GetFansViewController>(top());
    ASSERT_TRUE(hub);
    ASSERT_TRUE(hub->wsMenu());
    EXPECT_EQ(hub->wsMenu()->menu_id, "8");
}

TEST_F(MicroBusinessPageTest, TheBareGetFansScreenKeepsItsMenuAndShowsOnlyTheNavigationBar) {
    // The record is made from the server's field names, where the menu's id is called "id" and not
    // "menu_id".
    auto menu = WsMenuModel::initWithDictionary({{"id", "8"}, {"title", "认证加友"}});
    ASSERT_TRUE(menu);
    auto screen = std::make_shared<FGFGetFansController>();
    screen->setWsMenu(menu);
    // Taken before the push, so that the left button's effect can be checked as a return to the
    // same depth.
    size_t depth = appNav()->viewControllers().size();
    appNav()->pushViewController(screen, false);
    transition();
    EXPECT_EQ(top(), screen);
    EXPECT_EQ(screen->wsMenu(), menu);
    EXPECT_TRUE(screen->view()->subviews().empty()) << "it builds nothing of its own";
    EXPECT_FALSE(isShowing("认证加友"));
    screen->navLeftButtonAction();
    transition();
    EXPECT_EQ(appNav()->viewControllers().size(), depth);
}

TEST_F(MicroBusinessPageTest, AUserOutsideTheUnionIsInvitedToJoinAndLedToTheJoinPage) {
    // The user must be stored before the page is made, because a tile decides on its lock when it
    // is filled. A tap looks the user up afresh, which is why the end of this test finds a lock on
    // a page that already opens its screens.
    MMUserInfoManager::sharedPaser()->storeUserInfo(Outsider);
    auto page = showPage();
    // The row holds 7 and 8, so the left tile is menu 8, the one with a badge to keep.
    auto tile = row(*page, 1, 0)->leftItem();
    ASSERT_TRUE(tile->lock_img());
    EXPECT_EQ(tile->lock_img()->frame().origin, (Point{0, 0}));
    EXPECT_EQ(tile->uniqueLabel()->superview(), tile) << "menu 8 keeps its badge";
    EXPECT_FALSE(tile->joinLabel());

    ASSERT_TRUE(host().tap(tile));
    ASSERT_TRUE(isShowing("请先加入微商联盟"));
    EXPECT_TRUE(isShowing("加入微商联盟后,就能拥有【露米】独家推出的6种加友方式。\n\n每天获得大量主动关注你的粉丝\n"
                          "测试期加入联盟的用户，永久免费！"));
    // The close button leaves the page as it was.
    auto alert = host().find<MMCustomAlertView>();
    ASSERT_TRUE(alert && alert->closeBtn());
    ASSERT_TRUE(host().tap(alert->closeBtn()));
    EXPECT_FALSE(isShowing("请先加入微商联盟"));
    // One controller on the stack means that neither the tap nor the close button opened a screen.
    EXPECT_EQ(appNav()->viewControllers().size(), 1u);

    // The invitation comes up again on the next tap; closing it once does not silence it.
    ASSERT_TRUE(host().tap(tile));
    ASSERT_TRUE(tapText("立即加入微商联盟"));
    transition();
    auto join = std::dynamic_pointer_cast<CheckViewController>(top());
    ASSERT_TRUE(join);
    // The join page opens with status 0, the same value the head reports for a user outside the
    // union.
    EXPECT_EQ(join->cerStatus(), 0);
    appNav()->popViewController(false);
    host().settle();

    // Joining while the page shows: the next tap opens the screens, the old tiles keep the lock.
    MMUserInfoManager::sharedPaser()->storeUserInfo(Member);
    ASSERT_TRUE(host().tap(row(*page, 1, 0)->rightItem()));
    transition();
    EXPECT_TRUE(std::dynamic_pointer_cast<GetFansNewController>(top()));
    EXPECT_TRUE(tile->lock_img()->superview());
}

TEST_F(MicroBusinessPageTest, RowAndHeadSizesFollowTheScreen) {
    struct Case {
        Size screen;
        double row;
        double head;
        double tile;
    };
    // The last screen stretches lengths by 15/13: a row of 100 points becomes 1500/13, about
    // 115.4, and an icon of 40 becomes 600/13, about 46.2. The tile's own frame is still expected
    // to be 100 high there.
    for (const Case& c : {Case{Screen::Phone35, 110, 100, 110}, Case{Screen::Phone47, 100, 100, 100},
                          Case{Screen::Phone55, 1500.0 / 13, 120, 100}}) {
        SCOPED_TRACE(c.screen.width);
        launchOn(c.screen);
        auto page = showPage();
        EXPECT_DOUBLE_EQ(page->tableView()->rectForRow({0, 0}).height(), c.row);
        EXPECT_DOUBLE_EQ(page->headView()->frame().height(), c.head);
        EXPECT_DOUBLE_EQ(row(*page, 0, 0)->leftItem()->frame().height(), c.tile);
        EXPECT_DOUBLE_EQ(page->tableView()->frame().y(), WsGetFansView::TitleBarHeight);
        if (c.screen.width == 414) {
            auto tile = row(*page, 0, 0)->leftItem();
            // Forces a layout pass first, so that the frames read below are those for the tile's
            // present size.
            tile->layoutIfNeeded();
            EXPECT_DOUBLE_EQ(tile->icon_img()->frame().width(), 600.0 / 13);
            // 99.5 × 15/13 is about 114.8, which puts the line just inside the bottom of the
            // 115.4-point row.
            EXPECT_DOUBLE_EQ(tile->line()->frame().y(), 99.5 * 15 / 13);
            EXPECT_DOUBLE_EQ(page->headView()->avatar()->frame().width(), 600.0 / 13);
        }
    }
}

TEST_F(MicroBusinessPageTest, AFailedMenuRequestLeavesTheEmptyGroupsWithoutARetry) {
    stopServer();
    auto root = appNav()->viewControllers().front();
    // The page is put up by hand because showPage() waits for the server to receive a request,
    // which a stopped server cannot do.
    auto page = WsGetFansView::initWithFrame(root->view()->bounds());
    root->view()->addSubview(page);
    ASSERT_TRUE(waitUntil([&] { return !page->indicatorView(); }));
    EXPECT_EQ(page->tableView()->numberOfRows(0), 0);
    EXPECT_EQ(page->tableView()->numberOfRows(1), 0);
    EXPECT_FALSE(page->indicatorView());
}

TEST_F(MicroBusinessPageTest, TheHeadShowsTheSellerAndOpensTheCodeAndAnnouncements) {
    auto page = showPage();
    auto head = page->headView();
    // The 2 is the member's weishang_status; a user without details gets 0.
    EXPECT_EQ(head->cer_status(), 2);
    EXPECT_EQ(head->nameLabel()->text(), "周末小店");
    EXPECT_EQ(head->codeLabel()->text(), "露米码  100023");
    // The whole code shows in the label's 100 × 40 points, under "露米码" when the line is full.
    std::string shown;
    // The text may wrap, so the visible lines are joined before the search. An ellipsis in them
    // would mean that part of the code is cut off.
    for (const std::string& line : head->codeLabel()->visibleLines()) {
        shown += line;
    }
    EXPECT_EQ(shown.find("…"), std::string::npos) << shown;
    EXPECT_NE(shown.find("100023"), std::string::npos) << shown;
    EXPECT_EQ(head->groupBadge()->image(), bundlePicture("wsGroup_icon.png"));
    EXPECT_DOUBLE_EQ(head->sellerBadge()->frame().x(), head->nameLabel()->frame().maxX() + 6);

    // A member's union badge does nothing.
    ASSERT_TRUE(host().tap(head->groupBadge()));
    EXPECT_FALSE(host().find<MMCustomAlertView>());

    ASSERT_TRUE(host().tap(head->codeHalf()));
    ASSERT_TRUE(isShowing("你的露米码"));
    EXPECT_TRUE(isShowing("100023"));
    ASSERT_TRUE(tapText("确定"));

    EXPECT_FALSE(settings().boolForKey(MenuHeadView::AnnouncementSetting));
    // The first visit finds the announcement setting off and turns it on; the second shows that
    // the channel opens just the same with it already on.
    for (int visit = 0; visit < 2; ++visit) {
        ASSERT_TRUE(host().tap(head->announceHalf()));
        transition();
        auto channel = std::dynamic_pointer_cast<ChannelViewController>(top());
        ASSERT_TRUE(channel);
        EXPECT_EQ(channel->channel_id(), 41);
        EXPECT_EQ(channel->channel_name(), "微商公告");
        EXPECT_TRUE(settings().boolForKey(MenuHeadView::AnnouncementSetting));
        appNav()->popViewController(false);
        host().settle();
    }

    // "更多" and the name open the seller's own micro-business screen.
    for (const auto& target :
         {std::static_pointer_cast<View>(head->moreButton()), std::static_pointer_cast<View>(head->nameLabel())}) {
        ASSERT_TRUE(host().tap(target));
        transition();
        EXPECT_TRUE(std::dynamic_pointer_cast<MicroBusinessViewController>(top()));
        appNav()->popViewController(false);
        host().settle();
    }
}

TEST_F(MicroBusinessPageTest, TheHeadOfAUserOutsideTheUnionInvitesThroughItsGreyBadge) {
    struct Case {
        kit::Value user;
        const char* code;
    };
    // A user with null details and one with no fields at all must give the same head. The code
    // label then keeps its caption and the two spaces, with nothing after them.
    const Case cases[] = {{Outsider, "露米码  "}, {kit::Value::object(), "露米码  "}};
    for (const Case& c : cases) {
        MMUserInfoManager::sharedPaser()->storeUserInfo(c.user);
        // The head is built anew in each pass, after the user is stored, and needs no page around
        // it for these checks.
        auto head = MenuHeadView::initWithFrame({0, 0, 320, 100});
        EXPECT_EQ(head->cer_status(), 0);
        EXPECT_EQ(head->groupBadge()->image(), bundlePicture("wsGroup_grayIcon.png"));
        EXPECT_EQ(head->codeLabel()->text(), c.code);
        EXPECT_EQ(head->nameLabel()->text(), "");
        EXPECT_EQ(head->avatar()->image(), bundlePicture("goods_cell_place.png"));
    }
    // The loop leaves the user without any fields stored, so the invitation below is checked for
    // that one.
    auto page = showPage();
    ASSERT_TRUE(host().tap(page->headView()->groupBadge()));
    ASSERT_TRUE(isShowing("你还没有加入露米微商联盟"));
    EXPECT_EQ(appNav()->viewControllers().size(), 1u) << "the badge does not open the seller's own screen";
    ASSERT_TRUE(tapText("立即加入微商联盟"));
    transition();
    auto join = std::dynamic_pointer_cast<CheckViewController>(top());
    ASSERT_TRUE(join);
    EXPECT_EQ(join->cerStatus(), 0);
}

TEST_F(MicroBusinessPageTest, ALongWeChatNameIsCutAndTheBadgesFollowIt) {
    // Works on a copy, as Member is a constant shared by the tests here.
    kit::Value user = Member;
    user["weishang_info"]["weixin_name"] = std::string(30, 'W');
    MMUserInfoManager::sharedPaser()->storeUserInfo(user);
    auto head = MenuHeadView::initWithFrame({0, 0, 320, 100});
    // The name's width stops at 132 points and 5 are added, which makes 137. The badges follow
    // from there: the seller's 6 points after the name's right edge, the union's 8 points after
    // the seller's.
    EXPECT_DOUBLE_EQ(head->nameLabel()->frame().width(), 132 + 5);
    EXPECT_DOUBLE_EQ(head->sellerBadge()->frame().x(), head->nameLabel()->frame().maxX() + 6);
    EXPECT_DOUBLE_EQ(head->groupBadge()->frame().x(), head->sellerBadge()->frame().maxX() + 8);
}

} // namespace

namespace {

TEST_F(MicroBusinessPageTest, TheConfigurationRequestKeepsOnlyAnAcceptedList) {
    auto page = showPage();
    struct Case {
        std::string reply;
        std::string kept; // entry 0's title afterwards
    };
    // The order matters, as each case starts from what the one before left. The first list is
    // stored, the refusal and the unreadable reply must leave it alone, and the last shows that an
    // accepted list still replaces it.
    const Case cases[] = {
        {devserver::envelope(0, "", R"([{"title": "活动说明"}])"), "活动说明"},
        {devserver::envelope(1, "忙", R"([{"title": "错的"}])"), "活动说明"},
        {"not JSON at all", "活动说明"},
        {devserver::envelope(0, "", R"([{"title": "新说明"}])"), "新说明"},
    };
    // The page may have sent this request before, so counting starts from the present number;
    // ++asked then expects one more in each pass.
    size_t asked = received("WsApp/getActivityConfig").size();
    for (const Case& c : cases) {
        setApiReply("WsApp/getActivityConfig", c.reply);
        page->getActivityConfig();
        ASSERT_TRUE(waitForRequests("WsApp/getActivityConfig", ++asked));
        // The server has the request before the page has the reply, so the stored title is read
        // only after the page reports that it is done.
        ASSERT_TRUE(waitUntil([&] { return !page->isRequesting(); }));
        EXPECT_EQ(ActivityConfig::text(0, "title"), c.kept) << c.reply;
    }
}

} // namespace

} // namespace micro_business_page_test
