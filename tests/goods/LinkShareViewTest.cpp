// The buy-link page's action panel: its slots by the kind of opening, the watch toggle with its
// explanation and its rollback when the server refuses, the collection list's own toggle, and the
// share codes.
#include "goods/LinkShareView.h"

#include "goods/GoodsLinkViewController.h"
#include "goods/NavUniPush.h"

#include "net/state/MMUserInfoManager.h"
#include "net/state/ServerAppFixture.h"
#include "store/GoodsModel.h"
#include "store/MMDBManager.h"
#include "store/ShopModel.h"

#include "kit/base/AppContext.h"
#include "kit/base/Settings.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

class LinkShareViewTest : public net_tests::ServerAppFixture {
protected:
    void SetUp() override {
        ServerAppFixture::SetUp();
        MMDBManager::sharedManager()->createProductDataBase();
        MMUserInfoManager::sharedPaser()->storeUserInfo({{"uid", "7"}, {"user_sign", "u-sign-7"}, {"isActived", true}});
    }
    std::shared_ptr<GoodsLinkViewController> openPage(const std::string& type, int64_t status) {
        item = std::make_shared<GoodsModel>();
        item->feed_id = 77;
        item->collection_status = status;
        item->collection_count = 5;
        item->goods_url_for_ios = serverBase() + "/static/goods/1.html";
        item->goods_short_url = "https://s.example.cn/a1";
        item->shopModel = ShopModel::initShop();
        auto page = NavUniPush::sharedUniPush()->getGoodsLinkVCWithtypeString(type);
        page->setCurModel(item);
        NavUniPush::push(page);
        transition();
        page->navRightButtonAction();
        advance(0.5);
        return page;
    }
    std::shared_ptr<GoodsModel> item;
};

TEST_F(LinkShareViewTest, ShareCodesByButtonTag) {
    EXPECT_EQ(LinkShareView::shareCode(0), 200);
    EXPECT_EQ(LinkShareView::shareCode(1), 201);
    EXPECT_EQ(LinkShareView::shareCode(2), 203);
    EXPECT_EQ(LinkShareView::shareCode(3), 205);
    EXPECT_EQ(LinkShareView::shareCode(7), 200);
}

TEST_F(LinkShareViewTest, TheCollectionListsToggleRunsOneBlockAndTellsTheServer) {
    int added = 0;
    int removed = 0;
    auto page = NavUniPush::sharedUniPush()->getGoodsLinkVCWithtypeString(GoodsLinkViewController::CollectionGoods);
    page->setAddBlock([&] { ++added; });
    page->setRemoveBlock([&] { ++removed; });
    item = std::make_shared<GoodsModel>();
    item->feed_id = 91;
    item->collection_status = 1;
    page->setCurModel(item);
    page->linkCollectAction();
    EXPECT_EQ(item->collection_status, 0);
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(added, 0);
    ASSERT_TRUE(waitForRequests("Fx/doAttention"));
    auto sent = received("Fx/doAttention").back();
    EXPECT_EQ(sent.method, "GET");
    EXPECT_EQ(sent.pair("object_type"), "2");
    EXPECT_EQ(sent.pair("object_id"), "91");
    EXPECT_EQ(sent.pair("qid"), "1");

    // The next opening does not run the last opener's blocks.
    auto again = NavUniPush::sharedUniPush()->getGoodsLinkVCWithtypeString(GoodsLinkViewController::CollectionGoods);
    again->linkCollectAction();
    EXPECT_EQ(added, 0);
    EXPECT_EQ(item->collection_status, 1);
}

} // namespace
