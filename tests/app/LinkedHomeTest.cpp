// A home copied through links ("cp -al", a link-based backup restored), used beside the home it was
// copied from while that one's program still runs: the app on the copy keeps every change it makes in
// files of the copy's own, and leaves every byte of the other home as it was.
#include "GoodsModel.h"
#include "MMDBManager.h"
#include "MMLocalNotificationManager.h"
#include "MMUserInfoManager.h"
#include "SearchHistory.h"

#include "RunningAppTest.h"
#include "TempFolder.h"

#include "kit/base/AppContext.h"
#include "kit/base/Files.h"
#include "kit/base/HomeLock.h"
#include "kit/base/Settings.h"
#include "kit/services/NotificationService.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <unordered_set>

namespace linked_home_test {

namespace {

// What one home's app has done, in the changes it makes to each kind of state the app keeps.
struct Use {
    int64_t remind;
    int64_t cancel;
    std::string search;
    std::string account;
    std::string password;
    bool nightMode;
};

class LinkedHomeTest : public RunningAppTest {
protected:
    void launchAt(const std::filesystem::path& home) {
        headless::HostOptions options;
        options.home = home;
        options.packageInfo[kit::PackageInfo::ShortVersionKey] = "3.7.1";
        launchWith([] { return std::make_shared<AppDelegate>(); }, options);
        ASSERT_TRUE(host().waitForQuiet());
    }

    std::shared_ptr<GoodsModel> comingGoods(int64_t id) const {
        auto goods = std::make_shared<GoodsModel>();
        goods->feed_id = id;
        goods->title = "羊毛围巾 " + std::to_string(id);
        goods->publish_time = int64_t(host().clock().now()) + 7200;
        return goods;
    }

    // Changes each kind of state as the screens change it: a reminder set and one cancelled, a setting,
    // a stored row, the search history, a login; the root screen's pictures come from the disk cache
    // on a home used before.
    void use(const Use& changes) {
        EXPECT_TRUE(MMLocalNotificationManager::addNotifiOfGoods(comingGoods(changes.remind)));
        MMLocalNotificationManager::removeNotifiOfGoods(comingGoods(changes.cancel));
        kit::AppContext::current().settings().setBool("nightMode", changes.nightMode);
        kit::AppContext::current().settings().synchronize();
        MMDBManager::sharedManager()->insertOneDislikeOfGoods(comingGoods(changes.remind), "不喜欢");
        SearchHistory::recordTypedSearch(changes.search);
        auto users = MMUserInfoManager::sharedPaser();
        if (changes.account.find('@') != std::string::npos) {
            users->zorvaLoginWithEmail(changes.account, changes.password, false);
        } else {
            users->zorvaLoginWithTel(changes.account, changes.password, false);
        }
        ASSERT_TRUE(waitUntil([] { return MMUserInfoManager::sharedPaser()->userIsLogin(); }));
        ASSERT_TRUE(host().waitForQuiet());
    }

    // The goods reminded of, as the notifications and the store both have them.
    static std::pair<std::set<int64_t>, std::set<int64_t>> reminded() {
        std::set<int64_t> scheduled;
        for (const auto& notification : kit::NotificationService::shared()->scheduled()) {
            scheduled.insert(kit::readInteger(notification.userInfo, "goodsID"));
        }
        std::set<int64_t> rows;
        for (const auto& row : MMDBManager::sharedManager()->getNoticesOfGoods()) {
            rows.insert(kit::readInteger(row, "goodsID"));
        }
        return {scheduled, rows};
    }

    static std::string latestSearch() {
        auto entries = SearchHistory::entries();
        return entries.empty() ? std::string() : entries.front()->fpName;
    }
};

// Every file below `home`, by its path there, with its bytes.
std::map<std::string, std::string> filesOf(const std::filesystem::path& home) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home)) {
        if (entry.is_regular_file()) {
            files[entry.path().lexically_relative(home).string()] = kit::readFile(entry.path()).value_or("?");
        }
    }
    return files;
}

TEST_F(LinkedHomeTest, TheAppOnACopyMadeThroughLinksChangesNoByteOfTheOriginalAndBothHomesRunAtOnce) {
    testing_support::TempFolder folder;
    const std::filesystem::path first = folder.path() / "first";
    const std::filesystem::path copy = folder.path() / "copy";
    kit::HomeLock firstProgram(first);
    ASSERT_TRUE(firstProgram.held());
    launchAt(first);
    ASSERT_TRUE(host().relaunch() && host().waitForQuiet()) << "past the first-run pages";
    use({.remind = 1,
         .cancel = 9,
         .search = "羽绒服",
         .account = "xiaoman@example.com",
         .password = "secret88",
         .nightMode = true});
    ASSERT_TRUE(MMLocalNotificationManager::addNotifiOfGoods(comingGoods(2)));
    host().terminate();
    const std::map<std::string, std::string> before = filesOf(first);
    ASSERT_TRUE(before.contains("Library/Preferences/LocalNotifications.journal")) << "changes not yet folded";

    testing_support::copyThroughLinks(first, copy);
    kit::HomeLock copyProgram(copy);
    EXPECT_TRUE(copyProgram.held()) << copyProgram.refusal();
    launchAt(copy);
    EXPECT_TRUE(host().launchedOnUsedHome());
    use({.remind = 3,
         .cancel = 1,
         .search = "围巾",
         .account = "13800138000",
         .password = "secret88",
         .nightMode = false});
    host().terminate();

    const std::map<std::string, std::string> after = filesOf(first);
    for (const auto& [path, bytes] : before) {
        EXPECT_TRUE(after.contains(path) && after.at(path) == bytes) << "not a byte of " << path << " changes";
    }
    EXPECT_EQ(after.size(), before.size());

    // Each home goes on as its own app left it, both while the other's program holds its home.
    launchAt(copy);
    EXPECT_EQ(reminded(), (std::pair<std::set<int64_t>, std::set<int64_t>>{{2, 3}, {2, 3}}));
    EXPECT_EQ(latestSearch(), "围巾");
    EXPECT_FALSE(kit::AppContext::current().settings().boolForKey("nightMode"));
    EXPECT_EQ(MMDBManager::sharedManager()->dislikedGoodsIDs(), (std::unordered_set<std::string>{"1", "3"}));
    launchAt(first);
    EXPECT_EQ(reminded(), (std::pair<std::set<int64_t>, std::set<int64_t>>{{1, 2}, {1, 2}}));
    EXPECT_EQ(latestSearch(), "羽绒服");
    EXPECT_TRUE(kit::AppContext::current().settings().boolForKey("nightMode"));
    EXPECT_EQ(MMDBManager::sharedManager()->dislikedGoodsIDs(), (std::unordered_set<std::string>{"1"}));
}

} // namespace

} // namespace linked_home_test
