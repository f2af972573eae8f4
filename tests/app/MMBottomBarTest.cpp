// The bottom bar as a person sees it: which tab shows chosen and which shows the red dot, taps
// that only tell the owner, the index the owner sets back, night mode, the tag-editing cover and
// the new-articles badge fetched from the local server.
#include "MMBottomBar.h"

#include "net/state/ServerAppFixture.h"

#include "kit/base/Settings.h"

#include "kit/base/NotificationCenter.h"
#include "kit/net/HttpClient.h"

#include <vector>

namespace mm_bottom_bar_test {

namespace {

// Takes the bar's calls and only writes them down: the told indexes in order, and the number of
// taps on the tag cover. It switches no page and sets no index back, so a test that expects
// another tab to show chosen must call setSelectIndex itself.
class BarOwner : public MMBottomBarDelegate {
public:
    void didselectControlIndex(int64_t index) override { chosen.push_back(index); }
    void tabEndEditTag() override { ++endEdits; }
    std::vector<int64_t> chosen;
    int endEdits = 0;
};

class MMBottomBarTest : public net_tests::ServerAppFixture {
protected:
    // The bar is 320 wide and 50 high from y 518, which tapTab and the raw tap points count on.
    // Settings the bar should start from, such as bottomIndex, have to be written before this
    // call. A second call lays another bar over the first, with the same owner.
    std::shared_ptr<MMBottomBar> showBar() {
        auto bar = MMBottomBar::initWithFrame({0, 518, 320, 50});
        bar->setDelegate(owner);
        host().window()->addSubview(bar);
        return bar;
    }
    // One flag for each tab, left to right, so a result with no true in it means that no tab shows
    // chosen.
    std::vector<bool> selection(const MMBottomBar& bar) {
        std::vector<bool> selected;
        for (const auto& item : bar.items()) {
            selected.push_back(item->isSelected());
        }
        return selected;
    }
    kit::Settings& settings() { return host().context().settings(); }
    // A finger on a tab's caption.
    void tapTab(int position) { host().tapAt({80 + 160.0 * position, 518 + 40}); }

    std::shared_ptr<BarOwner> owner = std::make_shared<BarOwner>();
};

TEST_F(MMBottomBarTest, BuildingOnTheHomePageSelectsItsTabAndTakesItsDotAway) {
    auto bar = showBar();
    EXPECT_TRUE(isShowing("推荐"));
    EXPECT_TRUE(isShowing("我的"));
    ASSERT_EQ(bar->items().size(), 2u);
    // Two tabs share the 320 points, 160 each, which puts their middles at x 80 and 240.
    EXPECT_EQ(bar->items()[0]->frame(), (kit::ui::Rect{0, 0, 160, 50}));
    EXPECT_EQ(bar->items()[1]->frame(), (kit::ui::Rect{160, 0, 160, 50}));
    EXPECT_EQ(selection(*bar), (std::vector<bool>{true, false}));
    EXPECT_EQ(bar->items()[0]->titleLabel()->textColor(), kit::ui::Color::fromRGB(228, 44, 49));
    EXPECT_FALSE(bar->items()[0]->dot());
    // BottomPot is the lasting record that the home tab has been chosen; the next test shows it
    // false while the dot is still up.
    EXPECT_TRUE(settings().boolForKey("BottomPot"));
}

TEST_F(MMBottomBarTest, TheHomeDotShowsUntilTheHomeTabIsFirstChosen) {
    // 6 is the page index of the second tab, not its position; the bar starts from this setting,
    // so it comes before showBar.
    settings().setInteger("bottomIndex", 6);
    auto bar = showBar();
    EXPECT_EQ(selection(*bar), (std::vector<bool>{false, true}));
    ASSERT_TRUE(bar->items()[0]->dot());
    EXPECT_TRUE(host().isVisible(*bar->items()[0]->dot()));
    EXPECT_FALSE(settings().boolForKey("BottomPot"));
    // Building the bar away from the home page also stores the current time, in whole seconds, as
    // the articles' last time.
    EXPECT_EQ(settings().integerForKey("articleLastCTime"), static_cast<int64_t>(host().context().now()));

    bar->setSelectIndex(0);
    EXPECT_FALSE(bar->items()[0]->dot());
    EXPECT_TRUE(settings().boolForKey("BottomPot"));

    // Same starting page as the first bar, so the missing dot can only come from what choosing the
    // home tab left behind.
    settings().setInteger("bottomIndex", 6);
    EXPECT_FALSE(showBar()->items()[0]->dot()) << "once seen, the dot stays away";
}

TEST_F(MMBottomBarTest, TapsOnlyTellTheOwnerAndOnlyTheTabsMiddleTakesThem) {
    auto bar = showBar();
    tapTab(1);
    // The tab at position 1 reports page index 6; positions and page indexes are different
    // numbers.
    EXPECT_EQ(owner->chosen, (std::vector<int64_t>{6}));
    EXPECT_EQ(selection(*bar), (std::vector<bool>{true, false}))
        << "the owner switches the page and sets the index back";
    bar->setSelectIndex(6);
    EXPECT_EQ(selection(*bar), (std::vector<bool>{false, true}));

    owner->chosen.clear();
    // The middles are 80 and 240: the first tap is 30 points off and counts, the other two are 34
    // off and do not, so just one 0 is recorded. The list is cleared first because it still holds
    // the 6 from above.
    host().tapAt({80 + 30, 540});
    host().tapAt({80 - 34, 540});
    host().tapAt({240 + 34, 540});
    EXPECT_EQ(owner->chosen, (std::vector<int64_t>{0})) << "more than 32.5 pt beside a tab's middle does nothing";

    bar->setSelectIndex(3);
    EXPECT_EQ(selection(*bar), (std::vector<bool>{false, false})) << "a page without a tab";
}

TEST_F(MMBottomBarTest, NightModeReskinsAndKeepsTheChosenTab) {
    auto bar = showBar();
    // The setting is written before the notification goes out, so the bar finds the same mode in
    // both when it reskins.
    settings().setBool("nightMode", true);
    host().context().notifications().post("nightMode", true);
    EXPECT_EQ(bar->backgroundColor(), kit::ui::Color::fromRGB(43, 43, 43));
    EXPECT_EQ(selection(*bar), (std::vector<bool>{true, false}));
    EXPECT_EQ(bar->items()[0]->titleLabel()->textColor(), kit::ui::Color::fromRGB(139, 37, 40));
    settings().setBool("nightMode", false);
    host().context().notifications().post("nightMode", false);
    EXPECT_EQ(bar->backgroundColor(), kit::ui::Color::fromRGB(241, 239, 239));

    // No tap here: the notification alone makes the bar tell its owner index 1, which belongs to
    // neither tab.
    host().context().notifications().post("openWeiShangItem");
    EXPECT_EQ(owner->chosen, (std::vector<int64_t>{1}));
}

TEST_F(MMBottomBarTest, TheTagCoverBlocksTheTabsAndATapOnItEndsTagEditing) {
    auto bar = showBar();
    // The cover does not exist until tag editing first asks for it; uncovering later hides it but
    // keeps it, as the check after coverTagBlackView(false) reads it again.
    EXPECT_FALSE(bar->tagCover());
    bar->coverTagBlackView(true);
    ASSERT_TRUE(host().isVisible(*bar->tagCover()));
    tapTab(1);
    EXPECT_TRUE(owner->chosen.empty());
    EXPECT_EQ(owner->endEdits, 1);
    bar->coverTagBlackView(false);
    EXPECT_FALSE(host().isVisible(*bar->tagCover()));
    tapTab(1);
    EXPECT_EQ(owner->chosen, (std::vector<int64_t>{6}));
}

// The articles published after the tab was last opened: each of the four channels publishes one every
// 1.5 h, the first channel's newest at 1797001200 and each other channel's a little before it, so the
// last 1.5 h hold two of the first channel and one of each other.
TEST_F(MMBottomBarTest, TheArticlesTabShowsTheNewArticleCountFromTheServer) {
    // One second before 1.5 h ago, so the first channel's article published exactly at 1797001200
    // - 5400 still counts as new: 2 from that channel and 1 from each of the other three make 5.
    settings().setInteger("articleLastCTime", 1797001200 - 5400 - 1);
    auto tab = MMBottomBarItem::initWithFrame({0, 518, 160, 50});
    host().window()->addSubview(tab);
    tab->setIndex(MMBottomBarItem::ArticlesIndex);
    ASSERT_TRUE(waitUntil([&] { return tab->countBadge() != nullptr; }));
    EXPECT_EQ(tab->countBadge()->text(), "5");
    auto sent = received("Device/getDeviceInfo");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent.back().pair("articleLastCTime"), std::to_string(1797001200 - 5400 - 1));
    EXPECT_TRUE(sent.back().pair("deviceId"));
    EXPECT_TRUE(sent.back().signatureValid);

    setApiReply("Device/getDeviceInfo", devserver::envelope(0, "", R"({"article_new_count": 9})"));
    host().context().notifications().post("GetData");
    ASSERT_TRUE(waitForRequests("Device/getDeviceInfo", 2));
    // The server having the second request does not mean its reply was read; without waiting for
    // the client to finish, the badge check could pass too early.
    ASSERT_TRUE(waitUntil([] { return kit::HttpClient::shared()->runningCount() == 0; }));
    EXPECT_EQ(tab->countBadge()->text(), "5") << "a later count leaves the badge as it was";
}

TEST_F(MMBottomBarTest, WithoutAnArticleTimeTheArticlesTabShowsTheDotEvenOnABadReply) {
    // Status 200 with a body that is no JSON, and no articleLastCTime stored: the dot must come up
    // without a usable count.
    setReply("Device/getDeviceInfo", {200, "<html>", "text/html", {}, false});
    auto tab = MMBottomBarItem::initWithFrame({0, 518, 160, 50});
    host().window()->addSubview(tab);
    tab->setIndex(MMBottomBarItem::ArticlesIndex);
    ASSERT_TRUE(waitUntil([&] { return tab->dot() != nullptr; }));
    EXPECT_FALSE(tab->countBadge());
}

} // namespace

} // namespace mm_bottom_bar_test
