// A goods item watched from one list shows watched wherever the app meets it again, as the server
// says in every record: another list loaded after the app is closed and opened again marks it, its
// detail offers to stop watching it, and one tap there stops.
#include "HomeListHost.h"
#include "net/state/ServerAppFixture.h"

#include "home/FeaturelistView.h"

#include "goods/CollectGoodsView.h"
#include "goods/GoodsCell.h"
#include "goods/GoodsDetailScreen.h"
#include "goods/ListStyleSet.h"
#include "goods/LocalDetailViewController.h"
#include "net/state/MMUserInfoManager.h"
#include "store/GoodsModel.h"

#include "kit/base/AppContext.h"
#include "kit/base/Settings.h"
#include "kit/ui/NavigationController.h"

#include <gtest/gtest.h>

namespace watched_everywhere_test {

namespace {

constexpr const char* WatchRoute = "Goods/addCollection";
constexpr const char* UnwatchRoute = "Goods/removeCollection";

class WatchedEverywhereTest : public net_tests::ServerAppFixture {
protected:
    // The home channel of `tag` on the app's stack, once its first page has come.
    void openChannel(int64_t tag, const std::string& name) {
        auto channel = home_testing::channel(tag, name);
        auto screen = std::make_shared<home_testing::ListScreen>([channel](const kit::ui::Rect& frame) {
            kit::AppContext::current().settings().setInteger(ListStyleSet::SettingKey, ListStyleSet::Small);
            return FeaturelistView::initWithFrame(frame, channel);
        });
        appNav()->pushViewController(screen, false);
        screen->view()->layoutIfNeeded();
        list = std::dynamic_pointer_cast<FeaturelistView>(screen->list);
        ASSERT_TRUE(list);
        list->tableViewReloadDataForce(false);
        ASSERT_TRUE(waitUntil([&] { return !list->isRequesting() && !list->goodsArray().empty(); }));
        list->collectionView()->layoutIfNeeded();
    }
    // The row of the goods item, or -1.
    int rowOf(int64_t id) const {
        for (size_t row = 0; row < list->goodsArray().size(); ++row) {
            if (list->goodsArray()[row]->feed_id == id) {
                return int(row);
            }
        }
        return -1;
    }
    std::shared_ptr<GoodsCell> cellAt(int row) {
        auto view = list->collectionView();
        view->scrollToItem({0, row}, false);
        view->layoutIfNeeded();
        return std::dynamic_pointer_cast<GoodsCell>(view->cellForItem({0, row}));
    }

    std::shared_ptr<FeaturelistView> list;
};

TEST_F(WatchedEverywhereTest, AGoodsWatchedInOneListShowsWatchedInAnotherAndInItsDetailAndUnwatchesInOneTap) {
    MMUserInfoManager::sharedPaser()->storeUserInfo({{"uid", "7"}, {"user_sign", "u-sign-7"}, {"isActived", true}});
    openChannel(48, "限时");
    // A goods item of 女装, opened in the app's own detail, nobody watches yet.
    std::shared_ptr<GoodsModel> goods;
    for (const auto& one : list->goodsArray()) {
        bool ofWomensWear = !one->tagArray.empty() && one->tagArray.front()->tag_id == 12;
        if (ofWomensWear && !one->has_wap && one->collection_status == 0) {
            goods = one;
            break;
        }
    }
    ASSERT_TRUE(goods);
    auto cell = cellAt(rowOf(goods->feed_id));
    ASSERT_TRUE(cell);
    ASSERT_TRUE(host().tap(cell->gRightBtn()));
    advance(0.3);
    ASSERT_TRUE(host().tap(cell->collectView()->likeBtn()));
    ASSERT_TRUE(waitForText(GoodsCell::WatchedToast));
    ASSERT_EQ(received(WatchRoute).size(), 1u);

    // Closed and opened again, the app loads the list anew: the server marks the goods watched.
    ASSERT_TRUE(host().relaunch());
    // The channel of its kind lists it too.
    openChannel(12, "女装");
    int row = rowOf(goods->feed_id);
    ASSERT_GE(row, 0);
    EXPECT_EQ(list->goodsArray()[size_t(row)]->collection_status, 1);
    cell = cellAt(row);
    ASSERT_TRUE(cell);
    EXPECT_TRUE(cell->dingImage()->currentImage()) << "the watch mark";

    ASSERT_TRUE(host().tap(cell));
    transition();
    ASSERT_TRUE(std::dynamic_pointer_cast<LocalDetailViewController>(appNav()->topViewController()));
    ASSERT_TRUE(isShowing(GoodsDetailScreen::WatchedTitle));
    ASSERT_TRUE(tapText(GoodsDetailScreen::WatchedTitle));
    ASSERT_TRUE(waitForRequests(UnwatchRoute));
    EXPECT_EQ(received(UnwatchRoute).back().pair("goods_id"), std::to_string(goods->feed_id));
    EXPECT_TRUE(waitUntil([&] { return isShowing(GoodsDetailScreen::UnwatchedTitle); }));
    EXPECT_EQ(received(WatchRoute).size(), 1u) << "one tap stops watching";
}

} // namespace

} // namespace watched_everywhere_test
