// The home tabs a user chooses in the tab editor follow the user: the local server keeps them and
// lists them first, marked top, in that user's tag list, also after a restart on its kept state,
// while every other user and a visitor get the fixture's list.
#include "ShopUser.h"

#include "TempFolder.h"

#include "kit/base/Files.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace home_tab_routes_test {

namespace {

using devserver_tests::ShopUser;
using devserver_tests::Xiaoman;

constexpr const char* TagList = "Subscribe/getTagList_v2/shops/441981,337590";
constexpr const char* OtherUser = "another-user-sign";

// Each tab of a tag list reply as (tag_id, is_top), in reply order.
using Tabs = std::vector<std::pair<std::string, std::string>>;

Tabs tabsOf(const nlohmann::json& reply) {
    Tabs tabs;
    for (const auto& tag : reply["data"]["tag_useful"]) {
        tabs.emplace_back(tag.value("tag_id", ""), tag.value("is_top", ""));
    }
    return tabs;
}

nlohmann::json fixtureTagList() {
    std::optional<std::string> text =
        kit::readFile(std::filesystem::path(DEVSERVER_FIXTURES) / "api/Subscribe/getTagList_v2.json");
    return nlohmann::json::parse(text.value_or(""), nullptr, false);
}

nlohmann::json chooseTabs(ShopUser& shop, const std::string& sign, const std::string& form) {
    return shop.postAs(sign, "User/updateUserTag", form);
}

// 限时, 女装 and 美食 chosen, in that order.
const Tabs ChosenFirst{{"48", "1"}, {"12", "1"}, {"21", "1"}, {"66", "0"}, {"76", "0"}, {"15", "0"},
                       {"27", "0"}, {"33", "0"}, {"39", "0"}, {"52", "0"}, {"55", "0"}};

} // namespace

TEST(HomeTabRoutesTest, AUsersChosenTabsComeFirstAndTopForThatUserAloneAlsoAfterARestart) {
    const Tabs fixtureTabs = tabsOf(fixtureTagList());
    ASSERT_EQ(fixtureTabs.size(), ChosenFirst.size());
    testing_support::TempFolder folder;
    {
        ShopUser shop(folder.path());
        const nlohmann::json asFixture = shop.get(TagList);
        EXPECT_EQ(tabsOf(asFixture), fixtureTabs) << "before any choice";
        nlohmann::json saved = chooseTabs(shop, Xiaoman, "tags=48%2C12%2C21");
        EXPECT_EQ(saved.value("errno", -1), 0) << saved;

        nlohmann::json chosen = shop.get(TagList);
        EXPECT_EQ(tabsOf(chosen), ChosenFirst);
        EXPECT_EQ(chosen["data"]["tag_useful"][0], asFixture["data"]["tag_useful"][2]) << "限时 as the fixture has it";
        EXPECT_EQ(shop.getAs(OtherUser, TagList), asFixture);
        EXPECT_EQ(shop.getAs("", TagList), asFixture);
    }
    ShopUser restarted(folder.path());
    EXPECT_EQ(tabsOf(restarted.get(TagList)), ChosenFirst);
    EXPECT_EQ(tabsOf(restarted.getAs(OtherUser, TagList)), fixtureTabs);
}

TEST(HomeTabRoutesTest, AChoiceOfNoneOfTheShopsTabsLeavesEveryTabOutOfTheTopAndALaterChoiceReplacesIt) {
    ShopUser shop;
    EXPECT_EQ(chooseTabs(shop, Xiaoman, "tags=").value("errno", -1), 0);
    for (const auto& [id, top] : tabsOf(shop.get(TagList))) {
        EXPECT_EQ(top, "0") << id;
    }
    EXPECT_EQ(tabsOf(shop.get(TagList)).size(), ChosenFirst.size());

    chooseTabs(shop, Xiaoman, "tags=48%2C12%2C21");
    EXPECT_EQ(tabsOf(shop.get(TagList)), ChosenFirst);
}

TEST(HomeTabRoutesTest, AValueThatIsNoListOfTheShopsTabsIsRefusedAndTheEarlierChoiceStays) {
    ShopUser shop;
    ASSERT_EQ(chooseTabs(shop, Xiaoman, "tags=48%2C12%2C21").value("errno", -1), 0);
    const char* forms[] = {
        "",                        // no "tags" at all
        "tags=999",                // no tag of the list
        "tags=12%2C%2C15",         // an empty id
        "tags=12%2C",              // a trailing comma
        "tags=12%2C12",            // a tab twice
        "tags=-99%2C12",           // the search tab is the phone's own
        "tags=%E5%A5%B3%E8%A3%85", // a name, not an id
    };
    for (const char* form : forms) {
        SCOPED_TRACE(form);
        nlohmann::json reply = chooseTabs(shop, Xiaoman, form);
        EXPECT_EQ(reply.value("errno", -1), 1) << reply;
        EXPECT_EQ(tabsOf(shop.get(TagList)), ChosenFirst);
    }
    nlohmann::json visitor = chooseTabs(shop, "", "tags=12");
    EXPECT_EQ(visitor.value("errno", -1), 2001) << visitor;
}

} // namespace home_tab_routes_test
