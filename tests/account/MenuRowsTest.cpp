// The rows of the Mine page, the settings page and the recommend switches as a person sees and
// uses them: what each row kind draws, day and night, and the three recommend switches that hide
// the home page's blocks, with the one-time question before a block's first hide.
#include "MineViewCell.h"
#include "RecShowViewController.h"
#include "SectionBtmCell.h"
#include "SetModel.h"

#include "ReferencePicture.h"
#include "ScreenTest.h"

#include "net/state/MMUserInfoManager.h"
#include "widgets/BundlePicture.h"
#include "widgets/MMCustomAlertView.h"

#include "kit/base/AppContext.h"
#include "kit/base/Settings.h"
#include "kit/ui/Renderer.h"
#include "kit/ui/TableView.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace menu_rows_test {

namespace {

using kit::ui::Color;

// Looked up on each call and not kept, so a test reads the store of whichever application context
// is current at that moment.
kit::Settings& settings() {
    return kit::AppContext::current().settings();
}

// Puts the recommend switches on screen before each test and records the strings posted under the
// reload notification. Tests reach rows in two ways: row() takes a live one from the screen's
// table, while cellOfKind() makes a loose one for kinds this screen does not list.
class MenuRowsTest : public testing_support::ScreenTest {
protected:
    void SetUp() override {
        // The controller is built inside the factory, when showScreen calls for it, and a second
        // reference stays in the fixture so that tests can query its table.
        showScreen([this] {
            screen = std::make_shared<RecShowViewController>();
            return screen;
        });
        reloads = kit::AppContext::current().notifications().addObserver(
            MineViewCell::ReloadCollectionViewNotification, [this](const kit::Notification& notification) {
                // Only posts that carry a string are recorded. An empty list therefore means that
                // no block was named, not that nothing at all was posted.
                if (const auto* object = notification.objectAs<std::string>()) {
                    posted.push_back(*object);
                }
            });
    }

    // Asks the table afresh each time, so a row that was reloaded after a flip is not confused
    // with an earlier cell. The cast gives null when there is no cell or it is of another type,
    // and most callers dereference the result without a check.
    std::shared_ptr<MineViewCell> row(int index) const {
        return std::dynamic_pointer_cast<MineViewCell>(screen->tableView()->cellForRow({0, index}));
    }
    // Configures a cell with no table or controller around it. Its top is at 0, so a test that
    // stacks several of them must set the frame again.
    static std::shared_ptr<MineViewCell> cellOfKind(int64_t kind, const std::string& title = "行") {
        auto cell = MineViewCell::initWithStyle(kit::ui::TableViewCellStyle::Default, MineViewCell::ReuseIdentifier);
        cell->setFrame({0, 0, 320, MineViewCell::RowHeight});
        cell->setCurSet(SetModel::make(title, kind));
        return cell;
    }
    // Needs an index whose row exists and has a switch, since both pointers are dereferenced. On
    // this screen that is 0 to 2.
    bool flip(int index) { return host().flipSwitch(*row(index)->rowSwitch()); }
    bool alertShows() const { return host().find<MMCustomAlertView>() != nullptr; }

    std::shared_ptr<RecShowViewController> screen;
    kit::ObserverToken reloads;
    std::vector<std::string> posted;
};

// Runs through the kinds 0 to 26 except 14, by number and not by constant, so renumbering a kind
// shows up here as a wrong icon, text, switch or arrow.
TEST_F(MenuRowsTest, EachKindDrawsItsIconRightSideAndArrow) {
    struct Case {
        int64_t kind;
        const char* icon;  // empty: none
        const char* right; // empty: no right-hand text
        bool hasSwitch;
        bool arrow;
    };
    // Has to come before the cells are made, because cellOfKind configures the row at once. With
    // the flag on, kind 10 offers the upgrade; the test below, which does not set it, gets the
    // up-to-date text.
    settings().setBool("Update", true);
    const Case cases[] = {
        {0, "mineView_points_record.png", "未登录", false, true},
        {1, "mineView_creditshop.png", "", false, true},
        {2, "mineView_notice.png", "", false, true},
        {3, "mineView_orders.png", "", false, true},
        {4, "mineView_tryout.png", "", false, true},
        {5, "mineView_share.png", "", false, true},
        {6, "mineView_stare.png", "", false, true},
        {7, "mineView_alert.png", "", false, true},
        {8, "mineView_style.png", "", false, true},
        {9, "", "", false, true},
        {10, "", "有新版本，去升级", false, false},
        {11, "", "", false, true},
        {12, "mineView_suggestion.png", "", false, true},
        {13, "", "", false, true},
        {15, "", "", true, false},
        {16, "", "", true, false},
        {17, "mineView_join.png", "", false, true},
        {18, "", "", false, true},
        {19, "night.png", "", true, false},
        {20, "mineView_shopcart.png", "", false, true},
        {21, "mineView_recApp.png", "", false, true},
        {22, "mineView_show.png", "", false, true},
        {23, "mineView_fuli.png", "", true, false},
        {24, "mineView_hot.png", "", true, false},
        {25, "mineView_search.png", "", true, false},
        {26, "", "", false, true},
    };
    for (const Case& c : cases) {
        // A new cell for each kind, so nothing drawn for the previous case can leak into this one.
        auto cell = cellOfKind(c.kind, "标题");
        EXPECT_EQ(cell->titleLabel()->text(), "标题") << c.kind;
        // An empty string starts with its terminating zero, so this is false for the kinds without
        // an icon.
        if (*c.icon) {
            // Without this check a picture missing from the bundle would compare null with null
            // and the next line would pass.
            ASSERT_TRUE(bundlePicture(c.icon)) << c.icon;
            EXPECT_EQ(cell->leftImageView()->image(), bundlePicture(c.icon)) << c.kind;
        } else {
            EXPECT_FALSE(cell->leftImageView()->image()) << c.kind;
        }
        // A row with no label and a row with an empty label count as the same thing here.
        EXPECT_EQ(cell->rightLabel() ? cell->rightLabel()->text() : "", c.right) << c.kind;
        EXPECT_EQ(cell->rowSwitch() != nullptr, c.hasSwitch) << c.kind;
        EXPECT_EQ(!cell->rightImage()->isHidden(), c.arrow) << c.kind;
    }
}

// Configures one cell three times, from a switch to a text to neither, as happens when a table
// reuses it. Each step must remove what the one before added.
TEST_F(MenuRowsTest, ARowConfiguredAgainDropsTheSwitchAndTextOfItsOldKind) {
    auto cell = cellOfKind(SetModel::PicturesOnCellular);
    // Held separately so that the switch outlives the cell's own reference and can still be asked
    // whether it left the view tree.
    auto oldSwitch = cell->rowSwitch();
    ASSERT_TRUE(oldSwitch);
    cell->setCurSet(SetModel::make("版本", SetModel::Version));
    EXPECT_FALSE(cell->rowSwitch());
    EXPECT_FALSE(oldSwitch->superview());
    EXPECT_EQ(cell->rightLabel()->text(), "已是最新版本");
    cell->setCurSet(SetModel::make("关于我们", SetModel::About));
    EXPECT_FALSE(cell->rightLabel());
    // A reused row no longer follows the data-saving prompt.
    kit::AppContext::current().notifications().post("changeimagePattern", false);
    EXPECT_FALSE(cell->rowSwitch());
}

// The score is accepted as a number or as a string, and null reads as 0. The last case has a uid
// and a score of 120 but is not activated, so it shows the logged-out text instead of the points.
TEST_F(MenuRowsTest, ThePointsRowShowsTheScoreOfALoggedInUser) {
    struct Case {
        kit::Value record;
        const char* shown;
    };
    const Case cases[] = {
        {kit::Value{{"uid", "8"}, {"isActived", true}, {"score", 120}}, "  120分"},
        {kit::Value{{"uid", "8"}, {"isActived", true}, {"score", "35"}}, "  35分"},
        {kit::Value{{"uid", "8"}, {"isActived", true}, {"score", nullptr}}, "  0分"},
        {kit::Value{{"uid", "8"}, {"isActived", false}, {"score", 120}}, "未登录"},
    };
    for (const Case& c : cases) {
        // Stored before the cell is made, since the text is read from the row as it is first
        // configured.
        MMUserInfoManager::sharedPaser()->storeUserInfo(c.record);
        EXPECT_EQ(cellOfKind(SetModel::PointsRecord)->rightLabel()->text(), c.shown) << c.record.dump();
    }
}

// Both cells are made by day and stay alive through the change, so the new colours must come from
// the notification and not from a fresh configuration.
TEST_F(MenuRowsTest, RowsTakeTheNightColoursWhenNightModeIsPosted) {
    auto cell = cellOfKind(SetModel::Stare);
    auto gap = SectionBtmCell::initWithStyle(kit::ui::TableViewCellStyle::Default, "SectionBtmCell");
    EXPECT_EQ(cell->bgview()->backgroundColor(), Color::white());
    EXPECT_EQ(cell->titleLabel()->textColor(), Color::fromRGB(51, 51, 51));
    EXPECT_EQ(gap->backgroundColor(), Color::fromRGB(239, 239, 244));

    // The setting is stored before the post, so the stored mode and the posted value agree when
    // the rows react.
    settings().setBool("nightMode", true);
    kit::AppContext::current().notifications().post("nightMode", true);
    EXPECT_EQ(cell->bgview()->backgroundColor(), Color::fromRGB(43, 43, 43));
    EXPECT_EQ(cell->titleLabel()->textColor(), Color::fromRGB(128, 128, 128));
    EXPECT_EQ(cell->line()->backgroundColor(), Color::fromRGB(63, 63, 63));
    EXPECT_DOUBLE_EQ(cell->leftImageView()->alpha(), 0.7);
    EXPECT_EQ(cell->rightImage()->image(), bundlePicture("night_gray_arrpo.png"));
    EXPECT_EQ(gap->backgroundColor(), Color::fromRGB(32, 32, 32));
}

TEST_F(MenuRowsTest, TheNightSwitchStoresAndAnnouncesTheModeAndLeavesTheRow) {
    auto cell = cellOfKind(SetModel::NightMode);
    // Left empty until a post arrives, which keeps "nothing announced" apart from "announced
    // false".
    std::optional<bool> announced;
    auto token = kit::AppContext::current().notifications().addObserver(
        "nightMode", [&](const kit::Notification& notification) { announced = notification.boolObject(); });
    // A loose cell is not on the screen; it joins the view tree so that the host can flip its
    // switch.
    screen->view()->addSubview(cell);
    ASSERT_TRUE(host().flipSwitch(*cell->rowSwitch()));
    EXPECT_TRUE(settings().boolForKey("nightMode"));
    EXPECT_EQ(announced, true);
    EXPECT_FALSE(cell->rowSwitch()) << "the host reloads the row";
}

// Covers four kinds of row in one picture: a text on the right, a plain arrow, a switch without an
// icon and a switch with one.
TEST_F(MenuRowsTest, RowKindsMatchTheirReferencePicture) {
    // With an activated user the first row draws its score, 260, and not the logged-out text.
    MMUserInfoManager::sharedPaser()->storeUserInfo({{"uid", "8"}, {"isActived", true}, {"score", 260}});
    auto sheet = std::make_shared<kit::ui::View>(kit::ui::Rect{0, 0, 320, 4 * MineViewCell::RowHeight});
    sheet->setBackgroundColor(Color::fromRGB(239, 239, 244));
    const std::pair<const char*, int64_t> rows[] = {
        {"我的积分", SetModel::PointsRecord},
        {"收藏的文章", SetModel::SharedArticles},
        {"2G/3G网络下载图片", SetModel::PicturesOnCellular},
        {"推荐中显示“热搜宝贝”", SetModel::ShowSearch},
    };
    double y = 0;
    for (const auto& [title, kind] : rows) {
        auto cell = cellOfKind(kind, title);
        // Replaces the frame from cellOfKind, which would put all four rows on top of each other.
        // The tops are 0, 1, 2 and 3 row heights, which fills the sheet exactly.
        cell->setFrame({0, y, 320, MineViewCell::RowHeight});
        sheet->addSubview(cell);
        y += MineViewCell::RowHeight;
    }
    EXPECT_TRUE(testing_support::matchesReference(
        kit::ui::Renderer::snapshot(*sheet),
        testing_support::referencePath("tests/account/reference/MineViewCellKinds.png", __FILE__), 0.01, 2.0));
}

TEST_F(MenuRowsTest, TheRecommendSwitchesShowThreeRowsAllOnAtFirst) {
    EXPECT_TRUE(isShowing(RecShowViewController::Title));
    ASSERT_EQ(screen->tableView()->numberOfRows(0), 3);
    const char* titles[] = {"推荐中显示“福利信息”", "推荐中显示“24小时畅销”", "推荐中显示“热搜宝贝”"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(isShowing(titles[i]));
        ASSERT_TRUE(row(i)->rowSwitch());
        EXPECT_TRUE(row(i)->rowSwitch()->isOn()) << i;
    }
    // A tap beside the switch changes nothing.
    ASSERT_TRUE(host().tap(row(0)));
    EXPECT_TRUE(row(0)->rowSwitch()->isOn());
    EXPECT_FALSE(alertShows());
    EXPECT_TRUE(posted.empty());
}

// Flips the same switch three times. The first only asks, and cancelling stores no hide; the
// second hides at once because the question is spent; the third shows the block again.
TEST_F(MenuRowsTest, TheFirstHideAsksOnceAndCancelTurnsTheSwitchBackOn) {
    ASSERT_TRUE(flip(0));
    ASSERT_TRUE(alertShows());
    EXPECT_TRUE(isShowing("确定隐藏首页推荐中“福利信息”吗？"));
    EXPECT_TRUE(settings().boolForKey("firstHiddenFuli")) << "asked once, whatever the answer";
    // Tests for the key and not its value, because an unset key and a stored false both read as
    // false. After the third flip below the key must exist and hold false.
    EXPECT_FALSE(settings().hasKey(MineViewCell::HiddenFuLiSetting));
    EXPECT_TRUE(posted.empty());

    ASSERT_TRUE(tapText("取消"));
    EXPECT_FALSE(alertShows());
    EXPECT_TRUE(row(0)->rowSwitch()->isOn());
    EXPECT_FALSE(settings().hasKey(MineViewCell::HiddenFuLiSetting));
    EXPECT_TRUE(posted.empty());

    ASSERT_TRUE(flip(0));
    EXPECT_FALSE(alertShows());
    EXPECT_TRUE(settings().boolForKey(MineViewCell::HiddenFuLiSetting));
    // One post for each stored change, so the cancelled flip adds nothing.
    EXPECT_EQ(posted, std::vector<std::string>{"mineView_fuli"});

    ASSERT_TRUE(flip(0));
    EXPECT_TRUE(settings().hasKey(MineViewCell::HiddenFuLiSetting));
    EXPECT_FALSE(settings().boolForKey(MineViewCell::HiddenFuLiSetting));
    // Hiding and showing post the same string, so the list alone does not tell which happened; the
    // stored setting does.
    EXPECT_EQ(posted, (std::vector<std::string>{"mineView_fuli", "mineView_fuli"}));
}

// Each block keeps its own asked-once flag, so the second and third rows still ask after the first
// has been confirmed. The keys are spelled out here, which pins the stored names as well as the
// behaviour.
TEST_F(MenuRowsTest, ConfirmingTheFirstHideHidesEachBlock) {
    struct Case {
        int row;
        const char* question;
        const char* firstHide;
        const char* hidden;
        const char* object;
    };
    const Case cases[] = {
        {0, "确定隐藏首页推荐中“福利信息”吗？", "firstHiddenFuli", "hiddenFuLiInfo", "mineView_fuli"},
        {1, "确定隐藏首页推荐中“24小时畅销”吗？", "firstHiddenHot", "hiddenHotGoods", "mineView_hot"},
        {2, "确定隐藏首页推荐中“热搜宝贝”吗？", "firstHiddenSearch", "hiddenHotSearch", "mineView_search"},
    };
    for (const Case& c : cases) {
        // Drops the posts of the previous block so that the comparison at the end sees this one's
        // alone.
        posted.clear();
        ASSERT_TRUE(flip(c.row));
        ASSERT_TRUE(isShowing(c.question)) << c.row;
        ASSERT_TRUE(tapText("确定"));
        EXPECT_FALSE(alertShows());
        EXPECT_TRUE(settings().boolForKey(c.firstHide)) << c.row;
        EXPECT_TRUE(settings().boolForKey(c.hidden)) << c.row;
        EXPECT_FALSE(row(c.row)->rowSwitch()->isOn());
        EXPECT_EQ(posted, std::vector<std::string>{c.object});
    }
}

TEST_F(MenuRowsTest, TurningABlockOnStoresNoAndAnnouncesIt) {
    settings().setBool(MineViewCell::HiddenHotSetting, true);
    // The setting was written after the table had drawn its rows, so they must be loaded again to
    // show the switch off.
    screen->tableView()->reloadData();
    ASSERT_FALSE(row(1)->rowSwitch()->isOn());
    // Turning a block on takes effect without a question, even though this block was never asked
    // about.
    ASSERT_TRUE(flip(1));
    EXPECT_FALSE(settings().boolForKey(MineViewCell::HiddenHotSetting));
    EXPECT_EQ(posted, std::vector<std::string>{"mineView_hot"});

    posted.clear();
    ASSERT_TRUE(flip(2)); // first hide: asks
    ASSERT_TRUE(tapText("取消"));
    ASSERT_TRUE(flip(2));
    // Of the three flips the first is cancelled, the second stores true and the third stores
    // false, which leaves two posts and a final false.
    ASSERT_TRUE(flip(2));
    EXPECT_FALSE(settings().boolForKey(MineViewCell::HiddenSearchSetting));
    EXPECT_EQ(posted, (std::vector<std::string>{"mineView_search", "mineView_search"}));
}

} // namespace

} // namespace menu_rows_test
