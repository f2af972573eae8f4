// The preference wizard's three pages as a person answers them: the list style with its stored
// start, the malls and the kinds of goods ticked on their grids, and what "下一步" hands on.
#include "ChannelsCollectionViewCell.h"
#include "FirstCustomView.h"
#include "SecondCustomView.h"
#include "ShopCollectionViewCell.h"
#include "ThirdCustomView.h"

#include "net/state/ServerAppFixture.h"

#include "kit/base/Settings.h"

#include "kit/ui/AlertView.h"

#include <nlohmann/json.hpp>

#include <optional>

namespace wizard_pages_test {

namespace {

// Each test makes one page with this frame, adds it to the host window through show, taps it by
// its visible texts, and then compares the page's own state with what its next block received. The
// style page takes its start from the settings, while the other two are filled through
// setDataSource, the malls from the fixture reply and the kinds from a literal list. The block
// writes into an optional declared in the test, so an empty optional means that nothing was handed
// on.
const kit::ui::Rect Page{0, 64, 320, 504};

// Entries keep the order of the names, so the nth name sits at item n - 1 of the grid; "a" under
// "channel_name" becomes {"channel_name": "a", "avatar": {"big": ""}}.
std::vector<kit::Value> entries(const char* key, std::initializer_list<const char*> names) {
    std::vector<kit::Value> list;
    for (const char* name : names) {
        list.push_back({{key, name}, {"avatar", {{"big", ""}}}});
    }
    return list;
}

class WizardPagesTest : public net_tests::ServerAppFixture {
protected:
    template <class P> std::shared_ptr<P> show(std::shared_ptr<P> page) {
        host().window()->addSubview(page);
        host().settle();
        return page;
    }
    kit::Settings& settings() { return host().context().settings(); }
    // An alert view alone is not enough: its text has to be on screen as well, so an alert about
    // something else does not count.
    bool alertShows() { return host().find<kit::ui::AlertView>() && isShowing("请先选择一个咩"); }
};

TEST_F(WizardPagesTest, TheStylePageStartsOnTheStoredStyleAndHandsOnTheChoice) {
    struct Case {
        // Empty means the setting is not written. That case has to come first, because the later
        // ones leave ListStyle set for the rest of the test.
        std::optional<int64_t> stored;
        int64_t shown;
    } cases[] = {{std::nullopt, 1}, {0, 1}, {2, 2}, {3, 3}};
    for (const Case& c : cases) {
        if (c.stored) {
            settings().setInteger("ListStyle", *c.stored);
        }
        auto page = show(FirstCustomView::initWithFrame(Page));
        EXPECT_EQ(page->index(), c.shown);
        for (int style = 1; style <= 3; ++style) {
            // Exactly one caption may carry the red. With 0 stored the page shows style 1, so
            // caption 1 is red and captions 2 and 3 are grey.
            bool chosen = style == c.shown;
            EXPECT_EQ(page->caption(style)->textColor(),
                      chosen ? kit::ui::Color::fromRGB(238, 88, 88) : kit::ui::Color::fromRGB(170, 170, 170));
        }
        page->removeFromSuperview();
    }

    // Starting on 3 and choosing 2 shows both halves of the change: caption 2 gains the red and
    // caption 3 loses it.
    settings().setInteger("ListStyle", 3);
    auto page = show(FirstCustomView::initWithFrame(Page));
    std::optional<int64_t> handed;
    page->setNextBlock([&](int64_t index) { handed = index; });
    ASSERT_TRUE(tapText("中视图(看得多)"));
    EXPECT_EQ(page->caption(2)->textColor(), kit::ui::Color::fromRGB(238, 88, 88));
    EXPECT_EQ(page->caption(3)->textColor(), kit::ui::Color::fromRGB(170, 170, 170));
    ASSERT_TRUE(tapText("下一步"));
    // An empty optional never equals 2, so this also fails if the block was not called.
    EXPECT_EQ(handed, 2);
    EXPECT_EQ(settings().integerForKey("ListStyleIndex"), 2);
    EXPECT_TRUE(isShowing("1/2"));
}

TEST_F(WizardPagesTest, TheMallPageTicksShopsInOrderAndAsksForOneFirst) {
    auto page = SecondCustomView::initWithFrame(Page);
    // The page is not in the window yet, so making it is enough to send the request.
    ASSERT_TRUE(waitForRequests("Subscribe/getAllUserFollowList"));
    EXPECT_TRUE(received("Subscribe/getAllUserFollowList").back().signatureValid);
    std::string fixture = fixtureReply("Subscribe/getAllUserFollowList");
    // The fixture names its pictures relative to a placeholder of 8 characters. It is replaced by
    // the running server's address, or the picture address compared below could not match.
    for (size_t at = fixture.find("{{BASE}}"); at != std::string::npos; at = fixture.find("{{BASE}}")) {
        fixture.replace(at, 8, serverBase());
    }
    auto reply = nlohmann::json::parse(fixture);
    page->setDataSource(reply["data"]["shop"].get<std::vector<kit::Value>>());
    page->grid()->reloadData();
    show(page);
    EXPECT_TRUE(isShowing("2/4"));
    std::optional<std::vector<std::string>> handed;
    page->setNextBlock([&](const std::vector<std::string>& shops) { handed = shops; });

    ASSERT_TRUE(tapText("下一步"));
    EXPECT_TRUE(alertShows());
    // The alert takes the place of the hand-on: with nothing ticked the block must not run, not
    // even with an empty list.
    EXPECT_FALSE(handed);
    ASSERT_TRUE(tapText("好吧"));

    // Looks the cell up anew on each call and gives null if there is no such cell or it is of
    // another class, hence the assertion before the first use.
    auto tile = [&](int item) {
        return std::dynamic_pointer_cast<ShopCollectionViewCell>(
            page->grid()->cellForItem(kit::ui::IndexPath::forItem(item, 0)));
    };
    ASSERT_TRUE(tile(2));
    EXPECT_EQ(tile(2)->imageUrl(), serverBase() + "/static/tags/food.png");
    // The taps go to items 2, 0, 1 and 1. Item 1 is ticked and unticked again, which leaves "京东"
    // (item 2) before "天猫" (item 0): the order of the taps, not of the grid.
    host().tap(tile(2));
    host().tap(tile(0));
    host().tap(tile(1));
    host().tap(tile(1));
    EXPECT_TRUE(tile(0)->isSelected());
    EXPECT_FALSE(tile(1)->isSelected()) << "tapped twice";
    EXPECT_EQ(page->selectArray(), (std::vector<std::string>{"京东", "天猫"}));
    ASSERT_TRUE(tapText("下一步"));
    EXPECT_EQ(handed, (std::vector<std::string>{"京东", "天猫"}));
}

TEST_F(WizardPagesTest, TheKindsPageHandsOnPositionsAndMarksFollowTheirEntries) {
    auto page = ThirdCustomView::initWithFrame(Page);
    page->setDataSource(entries("channel_name", {"数码", "美妆", "服饰", "轻奢", "图书", "母婴", "百货", "其他"}));
    show(page);
    EXPECT_TRUE(isShowing("3/4"));
    EXPECT_TRUE(isShowing("美妆"));
    std::optional<std::vector<int64_t>> handed;
    page->setNextBlock([&](const std::vector<int64_t>& kinds) { handed = kinds; });
    ASSERT_TRUE(tapText("下一步"));
    EXPECT_TRUE(alertShows());
    ASSERT_TRUE(tapText("好吧"));

    // Kinds are kept as positions counted from 1: "图书" is the fifth name and "美妆" the second, so
    // these taps give {5, 2}, again in tap order.
    ASSERT_TRUE(tapText("图书"));
    ASSERT_TRUE(tapText("美妆"));
    EXPECT_EQ(page->selectArray(), (std::vector<int64_t>{5, 2}));

    // Fresh entries on the reused tiles: no tile keeps an earlier entry's mark.
    page->setDataSource(entries("channel_name", {"a", "b", "c", "d", "e", "f", "g", "h"}));
    page->grid()->reloadData();
    host().settle();
    // Items count from 0 and positions from 1, so item 1 is the chosen position 2, and item 2
    // below is position 3, which was not chosen.
    auto second = std::dynamic_pointer_cast<ChannelsCollectionViewCell>(
        page->grid()->cellForItem(kit::ui::IndexPath::forItem(1, 0)));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->titleLabel()->text(), "b");
    EXPECT_TRUE(second->isSelected()) << "position 2 is still chosen";
    auto third = std::dynamic_pointer_cast<ChannelsCollectionViewCell>(
        page->grid()->cellForItem(kit::ui::IndexPath::forItem(2, 0)));
    EXPECT_FALSE(third->isSelected());

    ASSERT_TRUE(tapText("下一步"));
    // The choice outlives the change of entries, since it holds positions and not names.
    EXPECT_EQ(handed, (std::vector<int64_t>{5, 2}));
}

} // namespace

} // namespace wizard_pages_test
