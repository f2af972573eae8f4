// The window's back (the desktop's Esc) leaves a screen as its back button does: what the screen
// hands back and what it posts on leaving are the same either way.
#include "MMViewController.h"

#include "account/LoginViewController.h"
#include "account/SetUpViewController.h"
#include "goods/GoodsListHost.h"
#include "goods/LocalDetailViewController.h"
#include "goods/NavUniPush.h"
#include "net/state/ServerAppFixture.h"
#include "store/GoodsModel.h"
#include "store/NoticeModel.h"
#include "store/ShopModel.h"
#include "watch/notices/NoticeFeedListViewController.h"
#include "watch/reminders/RemindDetailViewController.h"

#include "kit/base/AppContext.h"
#include "kit/base/NotificationCenter.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Window.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace screen_back_test {

namespace {

// Runs one table of screens twice, once through each screen's back button and once through the
// window's back, and holds both outcomes against the same expected record. The fixture collects
// two named statistics notifications in `posts`, while Opener is the delegate that collects the
// goods screens hand back. Each row's `open` puts a fresh screen on the navigation stack. The loop
// clears both collections first, leaves the screen, then measures stack depth, goods and posts
// together. A pop to the root ends each run, so every count starts from the same stack.
class Opener : public GoodsLinkDelegate, public LocalDetailVCDelegate, public RemindDetailVCDelegate {
public:
    void goodsChanged(const std::shared_ptr<GoodsModel>& goods) override { handedBack.push_back(goods); }
    std::vector<std::shared_ptr<GoodsModel>> handedBack;
};

// Adds nothing to MMViewController, so its row shows what the base class alone does on back: one
// screen goes, nothing is handed back and nothing is posted.
class PlainScreen : public MMViewController {};

class ScreenBackTest : public net_tests::ServerAppFixture {
protected:
    void SetUp() override {
        ServerAppFixture::SetUp();
        goods_testing::setNetwork(kit::NetworkStatus::WiFi);
        for (const char* name : {"MineViewStatPV", "AdvanceNoticeViewStatPV"}) {
            // The callback keeps the bare pointer `name`, which stays valid because it points to a
            // string literal; `posts` stores a std::string copy.
            m_observers.push_back(kit::AppContext::current().notifications().addObserver(
                name, [this, name](const kit::Notification&) { posts.push_back(name); }));
        }
    }
    std::shared_ptr<GoodsModel> goods(int64_t id) const {
        auto item = std::make_shared<GoodsModel>();
        item->feed_id = id;
        item->title = "韩版宽松加厚羊羔绒连帽卫衣";
        item->price = 59;
        // The sale began an hour ago and ends in an hour by the host's clock, so it is running
        // whatever date the clock shows.
        item->publish_time = int64_t(host().clock().now()) - 3600;
        item->goods_endtime = int64_t(host().clock().now()) + 3600;
        item->has_wap = false;
        item->shopModel = ShopModel::initShop();
        item->shopModel->shopName = "小鹿家";
        return item;
    }
    std::shared_ptr<kit::ui::ViewController> push(std::shared_ptr<kit::ui::ViewController> screen) {
        appNav()->pushViewController(screen, false);
        transition();
        return screen;
    }

    std::shared_ptr<Opener> opener = std::make_shared<Opener>();
    std::vector<std::string> posts;

private:
    // Declared after `posts`, so the tokens are destroyed before the vector their callbacks write
    // to.
    std::vector<kit::ObserverToken> m_observers;
};

// What leaving a screen did.
struct Left {
    // Screens still on the stack after leaving, the root included: 1 means that only the root is
    // left.
    size_t screens = 0;
    size_t handedBack = 0;
    std::vector<std::string> posts;
    // Compares all three members, and `posts` in order, so a post sent twice fails just as a
    // missing one does.
    bool operator==(const Left&) const = default;
};

// gtest finds this through the argument's namespace, so it has to stay beside Left; without it a
// failure would not print the record in readable form.
void PrintTo(const Left& left, std::ostream* out) {
    *out << left.screens << " screens, " << left.handedBack << " handed back, posts:";
    for (const auto& post : left.posts) {
        *out << " " << post;
    }
}

struct Screen {
    const char* name;
    // Called once per run, so each way of leaving gets a newly built screen. A null result stops
    // the test.
    std::function<std::shared_ptr<kit::ui::ViewController>()> open;
    // What leaving it does, by its back button.
    Left expected;
};

TEST_F(ScreenBackTest, TheWindowsBackLeavesEachScreenAsItsBackButtonDoes) {
    const std::vector<Screen> screens{
        {"goods detail",
         [this] {
             // This call pushes the detail screen itself, so the row takes whatever is on top
             // afterwards; the cast gives null if that is another kind of screen.
             NavUniPush::sharedUniPush()->goodsListSelectGoods(goods(10), opener, "A0461", "首页_热门_3");
             transition();
             return std::dynamic_pointer_cast<LocalDetailViewController>(appNav()->topViewController());
         },
         {1, 1, {}}},
        {"reminder detail",
         [this] {
             auto detail = std::make_shared<RemindDetailViewController>();
             detail->setCurGoods(goods(31));
             detail->setDelegate(opener);
             return push(detail);
         },
         {1, 1, {}}},
        {"notice feed",
         [this] {
             auto slot = std::make_shared<NoticeModel>();
             slot->hour = 10;
             slot->nAnnounceTime = "10:10";
             auto feed = std::make_shared<NoticeFeedListViewController>();
             feed->setCurNotice(slot);
             // The slot's goods are on their way: no hint of an empty slot lies over the screen.
             holdReply("Goods/getPridictionGoodsList");
             return push(feed);
         },
         {1, 0, {"AdvanceNoticeViewStatPV"}}},
        {"login",
         [this] {
             auto login = std::make_shared<LoginViewController>();
             login->setCpl(0);
             login->setType(0);
             return push(login);
         },
         {1, 0, {"MineViewStatPV"}}},
        {"settings", [this] { return push(std::make_shared<SetUpViewController>()); }, {1, 0, {"MineViewStatPV"}}},
        {"plain screen", [this] { return push(std::make_shared<PlainScreen>()); }, {1, 0, {}}},
    };
    for (const auto& screen : screens) {
        for (bool byWindow : {false, true}) {
            SCOPED_TRACE(std::string(screen.name) + (byWindow ? ", the window's back" : ", the back button"));
            opener->handedBack.clear();
            posts.clear();
            auto shown = screen.open();
            ASSERT_TRUE(shown);
            ASSERT_EQ(appNav()->topViewController(), shown);
            if (byWindow) {
                EXPECT_TRUE(host().window()->sendBack());
            } else {
                // An assertion, unlike the check on the window's back: a screen without a tappable
                // back button ends the whole test, not just this row.
                ASSERT_TRUE(host().tap(shown->navigationItem().leftBarButtonItem()->customView()));
            }
            transition();
            // Read before the clean-up below, which would bring the stack down to the root and
            // hide a back that did nothing.
            EXPECT_EQ((Left{appNav()->viewControllers().size(), opener->handedBack.size(), posts}), screen.expected);
            // Changes nothing after a successful back; after a failed one it removes the leftover
            // screen so the next run still counts from the root.
            appNav()->popToRootViewController(false);
            releaseReplies();
        }
    }

    // At the root with nothing open the back does nothing.
    auto root = appNav()->topViewController();
    // `posts` was last cleared before the plain screen's second run, which is expected to post
    // nothing, so it has to be still empty after this back.
    EXPECT_FALSE(host().window()->sendBack());
    transition();
    EXPECT_EQ(appNav()->topViewController(), root);
    EXPECT_TRUE(posts.empty());
}

} // namespace

} // namespace screen_back_test
