// The shared list's rows on a screen: the shop goods row's collector count, time text and its
// switch when the sale ends, which pictures load on which network, the remove button, the layout
// by price-rate data and the row heights; the article goods row; the picture row's stand-ins for a
// missing picture and title.
#include "ArticleTesting.h"

#include "articles/AttentionGoodCell.h"
#include "articles/AttentionPictureCell.h"
#include "articles/AttentionShopGoodCell.h"

#include "goods/CollectGoodsPriceView.h"
#include "goods/MMDateManager.h"
#include "store/AttentionModel.h"
#include "store/GoodsModel.h"
#include "store/ShopModel.h"
#include "widgets/BundlePicture.h"
#include "widgets/Utils.h"

#include "kit/base/Settings.h"
#include "kit/net/Reachability.h"

namespace attention_cells_test {

namespace {

using namespace kit::ui;

// Each test fills a goods or picture record, gives it to a real row and reads the row's labels and
// frames directly. Rows go on the top controller's view without a table, so nothing here reloads
// or ticks them: a test that needs a new state calls setGoods() or setCountDown() itself.
class AttentionCellsTest : public article_testing::ArticleScreenTest {
protected:
    double now() { return host().clock().now(); }

    // `id` must be a number, since std::stoll throws on other text; it also names the picture
    // file, which lets a test tell one row's request from another's. `secondsLeft` counts from the
    // host's clock, and a negative value gives a sale that is already over.
    std::shared_ptr<GoodsModel> shopGoods(const std::string& id, double secondsLeft) {
        auto goods = std::make_shared<GoodsModel>();
        goods->feed_id = std::stoll(id);
        goods->title = "加厚羊羔绒连帽卫衣";
        goods->goods_image = serverBase() + "/static/goods/" + id + ".png";
        goods->price = 59;
        goods->marketPrice = 128;
        goods->activityname = "聚划算";
        goods->goods_endtime = int64_t(now() + secondsLeft);
        // Two hours back, which is where the "2小时前发布" of the countdown test comes from.
        goods->publish_time = int64_t(now() - 2 * 3600);
        goods->shopModel = ShopModel::initShop();
        goods->shopModel->shopName = "天猫";
        return goods;
    }
    // A row on the screen, at its height, laid out.
    template <class Row> std::shared_ptr<Row> place(std::shared_ptr<Row> row, double height) {
        // The caller gives the height because no table sizes the row. Laying out at once lets the
        // frames be read right after this returns.
        row->setFrame({0, 64, 320, height});
        appNav()->topViewController()->view()->addSubview(row);
        row->layoutIfNeeded();
        return row;
    }
    std::shared_ptr<AttentionShopGoodCell> shopRow(const std::shared_ptr<GoodsModel>& goods) {
        auto row = std::make_shared<AttentionShopGoodCell>();
        row->setGoods(goods);
        return place(row, AttentionShopGoodCell::heightForRowWithGoods(goods.get(), 1));
    }
    // Both halves matter: on Wi-Fi, or with kSwitchStatus on, the shop goods row loads its
    // picture, so a test of the held-back picture has to rule out both.
    void onCellularWithoutBigPictures() {
        kit::Reachability::shared()->setStatusForTesting(kit::NetworkStatus::Cellular);
        kit::AppContext::current().settings().setBool("kSwitchStatus", false);
    }
};

TEST_F(AttentionCellsTest, TheCollectorCountCountsACollectedGoodsItsOwnCollector) {
    // Status 1 means collected. A collected item with count 0 shows "1", while a count of 7 stays
    // 7, so the collector is not added on top. An item not collected with count 0 shows no number
    // at all.
    struct Case {
        int64_t status;
        int64_t count;
        const char* shows;
        int64_t countAfter;
    } cases[] = {{1, 0, "1", 1}, {1, 7, "7", 7}, {0, 0, "", 0}, {0, 3, "3", 3}};
    for (const Case& c : cases) {
        auto goods = shopGoods("1", 3600);
        goods->collection_status = c.status;
        goods->collection_count = c.count;
        auto row = shopRow(goods);
        EXPECT_EQ(row->countLabel()->text(), c.shows) << c.status << "/" << c.count;
        // The raised count is written into the record the caller handed over, not just into the
        // label: {1, 0} leaves the record at 1.
        EXPECT_EQ(goods->collection_count, c.countAfter);
        EXPECT_EQ(row->shopNameLabel()->text(), "天猫 聚划算");
        EXPECT_EQ(row->typeLabel()->text(), "商品");
    }
}

TEST_F(AttentionCellsTest, ARunningSaleCountsDownAndSwitchesOnceToThePublishedTimeWhenItEnds) {
    // 90 seconds left read as 1 minute 30; the two steps of 60 below bring it to 30 seconds and
    // then to 30 seconds past the end.
    auto goods = shopGoods("1", 90);
    auto row = shopRow(goods);
    EXPECT_EQ(row->timeLabel()->text(), "仅剩 1分30秒");
    EXPECT_EQ(row->timeLabel()->textColor(), Color::fromRGB(228, 44, 49));
    EXPECT_FALSE(row->actEnd());

    advance(60);
    // Moving the clock is not enough for a row outside the list; the text is compared only after
    // this tick.
    row->setCountDown();
    EXPECT_EQ(row->timeLabel()->text(), "仅剩 0分30秒");

    advance(60);
    row->setCountDown();
    EXPECT_TRUE(row->actEnd());
    // The first check ties the text to the date manager, the second pins the words. The two
    // minutes that have passed since the record was made still round down to two hours.
    EXPECT_EQ(row->timeLabel()->text(), MMDateManager::dateManager()->startTimeStringWithGoods(*goods));
    EXPECT_EQ(row->timeLabel()->text(), "2小时前发布");
    EXPECT_EQ(row->timeLabel()->textColor(), Color::fromRGB(166, 166, 166));

    // Later ticks leave it, even after the record changed.
    goods->publish_time = int64_t(now());
    // The publish time is now the present, so a text built anew at this tick would no longer say
    // two hours; the unchanged label shows that the switch is made once.
    advance(60);
    row->setCountDown();
    EXPECT_EQ(row->timeLabel()->text(), "2小时前发布");

    // A goods item whose sale was over when the row was filled tells when its price was updated.
    auto ended = shopGoods("2", -3 * 3600);
    // The same row is filled again, as a table does when it reuses one. With the end three hours
    // back it goes straight to the ended state, and its wording differs from that of a sale that
    // ran out on the screen.
    row->setGoods(ended);
    EXPECT_TRUE(row->actEnd());
    EXPECT_EQ(row->timeLabel()->text(), "价格更新于3小时前");
    EXPECT_EQ(row->timeLabel()->textColor(), Color::fromRGB(166, 166, 166));
    row->setGoods(shopGoods("3", 600));
    EXPECT_FALSE(row->actEnd()) << "another goods item starts over";
    EXPECT_EQ(row->timeLabel()->textColor(), Color::fromRGB(228, 44, 49));
}

TEST_F(AttentionCellsTest, OnMobileDataOnlyTheArticleGoodsRowLoadsItsPicture) {
    onCellularWithoutBigPictures();
    auto shop = shopRow(shopGoods("1", 3600));
    auto article = std::make_shared<AttentionGoodCell>();
    article->setAttention(shopGoods("2", 3600));
    place(article, 106);
    // The shop row was filled before the article row, so once the article's picture has been asked
    // for, the shop row has had its chance too and the empty result below means something.
    ASSERT_TRUE(waitForRequests("/static/goods/2.png"));
    EXPECT_TRUE(received("/static/goods/1.png").empty());
    EXPECT_EQ(shop->goodsImageView()->image(), bundlePicture("goods_cell_place.png"));

    // Wi-Fi, or the user's "pictures on every network", bring the shop goods' picture.
    kit::Reachability::shared()->setStatusForTesting(kit::NetworkStatus::WiFi);
    // A fresh id for each step keeps an earlier request from satisfying the wait.
    shop->setGoods(shopGoods("3", 3600));
    ASSERT_TRUE(waitForRequests("/static/goods/3.png"));
    // Back to mobile data first, so that the setting alone can be the reason the fourth picture
    // loads.
    onCellularWithoutBigPictures();
    kit::AppContext::current().settings().setBool("kSwitchStatus", true);
    shop->setGoods(shopGoods("4", 3600));
    EXPECT_TRUE(waitForRequests("/static/goods/4.png"));
}

TEST_F(AttentionCellsTest, TheRemoveButtonHandsItsGoodsToTheList) {
    auto goods = shopGoods("1", 3600);
    auto row = shopRow(goods);
    std::vector<std::shared_ptr<GoodsModel>> removed;
    row->setDeleteBlock([&](const std::shared_ptr<GoodsModel>& item) { removed.push_back(item); });
    ASSERT_TRUE(host().tap(row->rightButton()));
    ASSERT_EQ(removed.size(), 1u);
    // Compares the pointers: the block gets the very record the row was filled with, not an equal
    // one.
    EXPECT_EQ(removed.front(), goods);
}

TEST_F(AttentionCellsTest, TheTimeLineSitsBelowThePriceBlockByItsPriceRateData) {
    // The price block takes 20 points without price-rate data and 55 with it, and the time line
    // follows 6 below, so it starts 26 or 61 points under the top of the price block.
    for (bool rate : {false, true}) {
        auto goods = shopGoods("1", 3600);
        goods->hasPriceRate = rate;
        auto row = shopRow(goods);
        Rect price = row->priceView()->frame();
        Rect time = row->timeLabel()->frame();
        EXPECT_DOUBLE_EQ(price.y(), row->nameLabel()->frame().maxY() + 3);
        EXPECT_DOUBLE_EQ(time.y(), price.y() + (rate ? 55 : 20) + 6) << rate;
        EXPECT_EQ(time.size, Size(90, 20));
        EXPECT_DOUBLE_EQ(row->countLabel()->frame().maxX(), price.maxX() + 5);
        // The count label hangs from the price block's right edge and the button from the count
        // label's left edge, so a change to the price block's width moves both.
        EXPECT_DOUBLE_EQ(row->rightButton()->frame().x(), row->countLabel()->frame().x() - 36);
        EXPECT_LE(time.maxY(), row->frame().height()) << "the row's height holds its time line";
        EXPECT_DOUBLE_EQ(row->goodsImageView()->frame().midY(), row->frame().height() / 2);
    }
}

TEST_F(AttentionCellsTest, RowHeightsFollowTheTitleThePriceRateAndTheStyle) {
    auto goods = shopGoods("1", 3600);
    goods->title = "短";
    // Measured with the same box and font as the row's title, so the expected heights hold
    // whatever the font's real line height is.
    double oneLine = Utils::sizeWithString("短", {178, 60}, Font::system(15)).height;
    EXPECT_DOUBLE_EQ(AttentionShopGoodCell::heightForRowWithGoods(goods.get(), 1), 130 + 8) << "at least 130";
    goods->hasPriceRate = true;
    // Price-rate data adds 60 points, which lifts the sum over the minimum; from here on the
    // title's height counts.
    EXPECT_DOUBLE_EQ(AttentionShopGoodCell::heightForRowWithGoods(goods.get(), 1), oneLine + 65 + 60 + 8);
    // A long run of wide letters fills several lines, while the 60 points of the measuring box cap
    // what the title can add.
    goods->title = std::string(40, 'W');
    double tall = Utils::sizeWithString(goods->title, {178, 60}, Font::system(15)).height;
    EXPECT_LE(tall, 60);
    EXPECT_DOUBLE_EQ(AttentionShopGoodCell::heightForRowWithGoods(goods.get(), 1), tall + 65 + 60 + 8);
    goods->goods_image_width = 640;
    goods->goods_image_height = 320;
    double big = Utils::sizeWithString(goods->title, {296, 60}, Font::system(15)).height;
    // In style 3 the picture stands above a wider title, 296 instead of 178. A picture of 640 by
    // 320 counts 160 points, its height when scaled to a width of 320.
    EXPECT_DOUBLE_EQ(AttentionShopGoodCell::heightForRowWithGoods(goods.get(), 3), 160 + 10 + big + 65 + 60 + 8);
    EXPECT_EQ(AttentionShopGoodCell::heightForRowWithGoods(nullptr, 1), 0);
}

TEST_F(AttentionCellsTest, TheArticleGoodsRowShowsShopTitleAndPrice) {
    auto goods = shopGoods("2", 3600);
    // One decimal in the record, two in the label: 12.3 has to read 12.30.
    goods->price = 12.3;
    auto row = std::make_shared<AttentionGoodCell>();
    row->setAttention(goods);
    place(row, 106);
    EXPECT_EQ(row->shopLabel()->text(), "天猫");
    EXPECT_EQ(row->titleLabel()->text(), "加厚羊羔绒连帽卫衣");
    EXPECT_EQ(row->priceLabel()->text(), "￥12.30");
    EXPECT_EQ(row->typeLabel()->text(), "商品");
    EXPECT_EQ(row->borderColor(), Color::fromRGB(228, 228, 228));
    EXPECT_EQ(row->selectionStyle(), TableViewCellSelectionStyle::None);
}

TEST_F(AttentionCellsTest, APictureWithoutAddressOrTitleShowsThePlacePictureAndTheStockLine) {
    auto picture = std::make_shared<AttentionModel>();
    auto row = std::make_shared<AttentionPictureCell>();
    row->setAttentionModel(picture);
    place(row, 87);
    EXPECT_EQ(row->imgView()->image(), bundlePicture("goods_cell_place.png"));
    EXPECT_EQ(row->titleLabel()->text(), "暂无标题---没有理想的KPI也只是烟花般的绚烂，转瞬即逝.");
    EXPECT_EQ(row->typeLabel()->text(), "图片");

    picture = std::make_shared<AttentionModel>();
    picture->image_url = serverBase() + "/static/goods/5.png";
    picture->article_title = "冬天的第一件羽绒服";
    row->setAttentionModel(picture);
    ASSERT_TRUE(waitForRequests("/static/goods/5.png"));
    EXPECT_EQ(row->titleLabel()->text(), "冬天的第一件羽绒服");
    EXPECT_TRUE(waitUntil([&] { return row->imgView()->image() != nullptr; }));
    EXPECT_NE(row->imgView()->image(), bundlePicture("goods_cell_place.png"));
}

TEST_F(AttentionCellsTest, RowsMadeAtNightTakeTheNightLook) {
    // The setting has to come before the rows are made: they are never filled or placed here, so
    // the colours and alphas read below were taken at construction.
    kit::AppContext::current().settings().setBool("nightMode", true);
    auto row = std::make_shared<AttentionPictureCell>();
    EXPECT_EQ(row->borderColor(), Color::fromRGB(63, 63, 63));
    EXPECT_DOUBLE_EQ(row->typeLabel()->alpha(), 0.7);
    EXPECT_EQ(row->titleLabel()->textColor(), Color::fromRGB(128, 128, 128));
    auto shop = std::make_shared<AttentionShopGoodCell>();
    EXPECT_DOUBLE_EQ(shop->rightButton()->alpha(), 0.7);
    EXPECT_EQ(shop->shopNameLabel()->textColor(), Color::fromRGB(128, 128, 128));
}

} // namespace

} // namespace attention_cells_test
