// A goods list of forty remote pictures, scrolled down to its end and back in each list style, as a
// shopper does: every cell reads its picture once, at the size its own row shows it (a reused cell
// never reads at the row it showed before), and back at the top, with every picture still in memory,
// nothing is read again, neither from the server nor from the copies on disk.
#include "FileOpens.h"
#include "GoodsListHost.h"
#include "ScreenTest.h"
#include "TestPictures.h"

#include "goods/ListStyleSet.h"
#include "store/ShopModel.h"

#include "kit/base/AppContext.h"
#include "kit/net/ImageLoader.h"
#include "kit/ui/CollectionView.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace goods_list_pictures_test {

namespace {

using namespace kit::ui;

constexpr int GoodsCount = 40;
// Wide, tall, square, long and small pictures, so that rows of the big style differ in height and
// a reused cell comes to rows both larger and smaller than the one it left.
constexpr std::pair<int, int> PictureSizes[] = {{1600, 1200}, {1200, 1600}, {1200, 1200}, {1600, 800}, {300, 200}};
// A drag moves the list less than a screen, so that every row rests on screen once on the way.
constexpr double DragStep = 250;

std::pair<int, int> pictureSize(int row) {
    return PictureSizes[row % std::size(PictureSizes)];
}

std::string picturePath(int row) {
    return "/pictures/goods" + std::to_string(row) + ".png";
}

// Each row's shop has a logo, three shops in turn; one row's shop names a logo the server lacks.
constexpr int RowWithoutItsLogo = 1;
constexpr int Shops = 3;

std::string logoPath(int row) {
    return row == RowWithoutItsLogo ? "/pictures/no-such-logo.png"
                                    : "/pictures/shop" + std::to_string(row % Shops) + ".png";
}

// Rows as high as the app's lists make them: the big style's follow their pictures.
class PictureList : public goods_testing::GoodsList {
public:
    using GoodsList::GoodsList;
    Size sizeForItem(CollectionView& view, const IndexPath& path) override {
        double width = ListStyleSet::itemWidthWithCellStyle(style, view.bounds().width());
        switch (style) {
        case ListStyleSet::Small:
            return {width, 130};
        case ListStyleSet::Middle:
            return {width, width + 110};
        default:
            return {width, GoodsCell::bigPictureFrame(*goods[path.item()], width).height() + 100};
        }
    }
};

class GoodsListPicturesTest : public testing_support::ScreenTest, public testing::WithParamInterface<int64_t> {
protected:
    void SetUp() override {
        for (int row = 0; row < GoodsCount; ++row) {
            auto [width, height] = pictureSize(row);
            setReply(picturePath(row),
                     devserver::Reply{200, testing_support::blankPng(width, height), "image/png", {}, false});
        }
        for (int shop = 0; shop < Shops; ++shop) {
            setReply(logoPath(shop + Shops),
                     devserver::Reply{200, testing_support::blankPng(40, 40), "image/png", {}, false});
        }
        showScreen([this] {
            goods_testing::setNetwork(kit::NetworkStatus::WiFi);
            // Room for every picture of the list at once.
            kit::ImageLoader::shared()->setMemoryLimit(512LL * 1024 * 1024);
            return std::make_shared<goods_testing::GoodsListScreen>(makeList());
        });
        screen = std::dynamic_pointer_cast<goods_testing::GoodsListScreen>(nav()->topViewController());
        ASSERT_TRUE(screen);
        copies = std::make_unique<testing_support::FileOpens>(kit::ImageLoader::shared()->folder());
        ASSERT_TRUE(copies->isWatching());
    }
    std::shared_ptr<PictureList> makeList() const {
        goods_testing::GoodsItems goods;
        for (int row = 0; row < GoodsCount; ++row) {
            auto [width, height] = pictureSize(row);
            auto item = goods_testing::makeGoods(row + 1, "商品" + std::to_string(row), now());
            item->goods_image = item->goods_min_image = serverBase() + picturePath(row);
            item->goods_image_width = width;
            item->goods_image_height = height;
            item->shopModel = ShopModel::initShop();
            item->shopModel->tinyLogo = serverBase() + logoPath(row);
            goods.push_back(item);
        }
        return std::make_shared<PictureList>(std::move(goods), GetParam());
    }

    double now() const { return kit::AppContext::current().now(); }
    const std::shared_ptr<CollectionView>& collection() const { return screen->collection; }
    double bottomOffset() const {
        return std::max(0.0, collection()->contentSize().height - collection()->bounds().height());
    }

    // The pictures of the rows on screen have landed; each shows at the size its row's bound asks of
    // it, or the row is named in `wrong`.
    void checkRowsOnScreen() {
        ASSERT_TRUE(waitForQuiet());
        for (const auto& visible : collection()->visibleCells()) {
            auto cell = std::static_pointer_cast<GoodsCell>(visible);
            int row = int(cell->goodsModel()->index);
            ASSERT_TRUE(cell->showsGoodsPicture()) << "row " << row;
            auto [width, height] = pictureSize(row);
            auto wanted = cell->gImageView()->decodeBound().sizeFor(width, height);
            auto image = cell->gImageView()->image();
            if (std::pair{image->pixelWidth(), image->pixelHeight()} != wanted) {
                wrong.insert(row);
            }
            seen.insert(row);
        }
    }
    // Drags the list by `step` points at a time until it reaches `offset`, looking at every rest.
    void scrollTo(double offset, double step) {
        for (int drags = 0; drags < 200 && std::abs(collection()->contentOffset().y - offset) > 1; ++drags) {
            ASSERT_TRUE(host().drag(collection(), {0, step}, 2));
            advance(2);
            checkRowsOnScreen();
        }
        ASSERT_NEAR(collection()->contentOffset().y, offset, 1);
    }
    // Rows whose picture the server was asked for more than once.
    std::vector<int> askedAgain() const {
        std::vector<int> rows;
        for (int row = 0; row < GoodsCount; ++row) {
            if (received(picturePath(row)).size() != 1) {
                rows.push_back(row);
            }
        }
        return rows;
    }
    // Opens of the pictures' disk copies: a download is written beside its copy and renamed into
    // place, so only a read opens the copy itself.
    int copyReads() {
        auto loader = kit::ImageLoader::shared();
        int reads = 0;
        for (int row = 0; row < GoodsCount; ++row) {
            reads += copies->of(loader->diskPath(serverBase() + picturePath(row)).filename());
        }
        return reads;
    }

    std::shared_ptr<goods_testing::GoodsListScreen> screen;
    std::unique_ptr<testing_support::FileOpens> copies;
    std::set<int> wrong;
    std::set<int> seen;
};

TEST_P(GoodsListPicturesTest, EveryCellReadsItsPictureOnceAtItsOwnSizeAndNothingAgainOnTheWayBack) {
    checkRowsOnScreen();
    scrollTo(bottomOffset(), -DragStep);
    EXPECT_EQ(seen.size(), size_t(GoodsCount)) << "every row rested on screen";
    EXPECT_EQ(wrong, std::set<int>{}) << "rows read at another size than their own";
    EXPECT_EQ(askedAgain(), std::vector<int>{}) << "rows whose picture was fetched again";
    EXPECT_EQ(copyReads(), 0) << "pictures read again from their disk copies on the way down";

    scrollTo(0, DragStep);
    EXPECT_EQ(wrong, std::set<int>{});
    EXPECT_EQ(askedAgain(), std::vector<int>{});
    EXPECT_EQ(copyReads(), 0) << "pictures read again from their disk copies on the way back";
}

// What a list waits for before it counts as shown (the walk's pictures of the lists): a row shows its
// pictures once its goods picture and its shop's logo have both come.
TEST_P(GoodsListPicturesTest, ARowShowsItsPicturesOnceItsShopsLogoHasComeToo) {
    ASSERT_TRUE(waitForQuiet());
    std::set<int> rows;
    for (const auto& visible : collection()->visibleCells()) {
        auto cell = std::static_pointer_cast<GoodsCell>(visible);
        int row = int(cell->goodsModel()->index);
        rows.insert(row);
        EXPECT_TRUE(cell->showsGoodsPicture()) << "row " << row;
        EXPECT_EQ(cell->showsItsPictures(), row != RowWithoutItsLogo) << "row " << row;
    }
    EXPECT_TRUE(rows.contains(RowWithoutItsLogo));
}

INSTANTIATE_TEST_SUITE_P(ListStyles, GoodsListPicturesTest,
                         testing::Values(ListStyleSet::Small, ListStyleSet::Middle, ListStyleSet::Big),
                         [](const testing::TestParamInfo<int64_t>& info) {
                             return std::string(info.param == ListStyleSet::Small    ? "Small"
                                                : info.param == ListStyleSet::Middle ? "TwoColumns"
                                                                                     : "Big");
                         });

} // namespace

} // namespace goods_list_pictures_test
