// The free goods feed of tag 45 against the local API server: the pairs its pages send (a channel
// footprint's sub-channels, the kind-7 second is_recommend, no is_yugao or sex), the price choice
// of its sort pop-up walking the sorted stages to the end with the button's picture, and coming
// sales drawn in the coming-sale cell whatever their template.
#include "net/state/ServerAppFixture.h"

#include "feeds/sift/FreeListViewController.h"
#include "feeds/sift/SiftView.h"
#include "goods/GoodsCell.h"
#include "goods/ListStyleSet.h"
#include "store/FootprintsModel.h"
#include "store/GoodsModel.h"
#include "widgets/BundlePicture.h"
#include "widgets/MMIndicatorView.h"

#include "kit/base/AppContext.h"
#include "kit/base/Settings.h"
#include "kit/ui/CollectionView.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace free_list_view_controller_test {

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Used both to set the reply and to read back what the screen sent, so the two cannot drift apart.
constexpr const char* Route = "Goods/getTagGoodsList_v1";

// `count` goods; those listed in `coming` start an hour after `now`, all in `cellTemplate`.
std::string goodsReply(int count, double now, const std::vector<int>& coming = {},
                       const std::string& cellTemplate = "8") {
    // Ids depend only on the position: the good at 0 is 900 in feed 800, the next 901 in feed 801.
    // Two replies of the same count therefore hold the same goods, which lets the tests see that
    // repeats are dropped. The paging value falls from 5000 as the position rises.
    nlohmann::json list = nlohmann::json::array();
    for (int at = 0; at < count; ++at) {
        // A listed position starts 3600 seconds after `now`, the others 3600 seconds before it,
        // and all of them end a day later. Only the start time sets a coming sale apart.
        bool later = std::find(coming.begin(), coming.end(), at) != coming.end();
        list.push_back({{"goods_id", std::to_string(900 + at)},
                        {"feed_id", std::to_string(800 + at)},
                        {"goods_name", "免单好货" + std::to_string(at)},
                        {"price", "9.90"},
                        {"start_time", std::to_string(int64_t(now) + (later ? 3600 : -3600))},
                        {"goods_endtime", std::to_string(int64_t(now) + 86400)},
                        {"last_create_time_gid", std::to_string(5000 - at)},
                        {"template", {{"45", cellTemplate}}}});
    }
    return nlohmann::json({{"errno", 0}, {"errmsg", ""}, {"data", list}}).dump();
}

// Without `subs` the footprint has no sub-channels, so only the test that passes them expects a
// channels pair.
std::shared_ptr<FootprintsModel> footprint(int64_t kind, int64_t id, std::string name, std::string subs = {}) {
    auto entry = FootprintsModel::initFootprintsModel();
    entry->fpCat = kind;
    entry->fpID = id;
    entry->fpName = std::move(name);
    entry->subChannels = std::move(subs);
    return entry;
}

class FreeListViewControllerTest : public net_tests::ServerAppFixture {
protected:
    // Puts the list style at a known value before each test, after the base fixture has set up the
    // app context that holds the settings.
    void SetUp() override {
        net_tests::ServerAppFixture::SetUp();
        kit::AppContext::current().settings().setInteger(ListStyleSet::SettingKey, ListStyleSet::Middle);
    }
    // The footprint, entrance and optional button are set before the push, so they are in place
    // when the view loads and asks for its first page. Replies and settings a test depends on must
    // be set before this call.
    void open(std::shared_ptr<FootprintsModel> entry, std::shared_ptr<kit::ui::Button> siftBtn = nullptr) {
        list = std::make_shared<FreeListViewController>();
        list->setFpModel(std::move(entry));
        list->setEntrance("免单");
        if (siftBtn) {
            list->setSiftBtn(siftBtn);
        }
        appNav()->pushViewController(list, false);
        transition();
    }
    // Until the feed has ended and its goods show.
    void waitForEnd() {
        // The feed moves through its stages by itself when pages are short, so waiting for the end
        // covers every request of the current order. The layout pass then creates the cells a test
        // may look up.
        ASSERT_TRUE(waitUntil([&] { return list->isOver(); }));
        list->collectionView()->layoutIfNeeded();
    }
    // The pairs of a page as sent, without the signature's own.
    Pairs sent(size_t at) const { return received(Route).at(at).pairs; }

    std::shared_ptr<FreeListViewController> list;
};

TEST_F(FreeListViewControllerTest, PagesAskForTagFortyFiveWithTheFootprintAndNoSaleStatusOrSex) {
    setApiReply(Route, goodsReply(3, kit::AppContext::current().now()));
    // A choice other than 0 is stored first, so that the later check can tell a reset from a
    // setting that was never written.
    kit::AppContext::current().settings().setInteger(SiftView::ListSetting, 4);
    open(footprint(FootprintsModel::KindChannel, 12, "女装", "12,15"));
    waitForEnd();
    EXPECT_EQ(list->title(), "女装");
    EXPECT_EQ(kit::AppContext::current().settings().integerForKey(SiftView::ListSetting), 0)
        << "the pop-up's remembered choice starts afresh";
    // Pairs compare in order, so a pair that is missing, extra or out of place fails the test. The
    // sub-channels are expected after the common pairs.
    Pairs head{{"tag_id", "45"},
               {"status", "1"},
               {"sort_type", "1"},
               {"sort_rule", "1"},
               {"page", "1"},
               {"limit", "40"},
               {"shops", "441981,337590"},
               {"is_total", "1"},
               {"is_recommend", "1"},
               {"last_create_time_gid", "0"}};
    Pairs expected = head;
    expected.emplace_back("channels", "12,15");
    EXPECT_EQ(sent(0), expected);
    EXPECT_TRUE(received(Route)[0].signatureValid);

    // Three goods are a short page: the four stages of the default order follow one another.
    std::vector<std::string> stages;
    // Each request becomes "status/is_recommend". The second number runs from 1 to 2 within a
    // status before the status itself goes from 1 to 2, giving four requests.
    for (const auto& request : received(Route)) {
        stages.push_back(request.pair("status").value_or("") + "/" + request.pair("is_recommend").value_or(""));
    }
    EXPECT_EQ(stages, (std::vector<std::string>{"1/1", "1/2", "2/1", "2/2"}));
    EXPECT_EQ(list->goodsArray().size(), 3u) << "every stage answers the same three goods, listed once";
    EXPECT_TRUE(list->indicatior()->isHidden());
}

// The reply is held so that the feed stays at its first page while the pairs are read. The extra
// is_recommend must come last, right after the paging value, and not replace the one among the
// common pairs.
TEST_F(FreeListViewControllerTest, RecommendedGoodsFootprintSendsASecondIsRecommend) {
    holdReply(Route);
    open(footprint(7, 0, "推荐"));
    ASSERT_TRUE(waitForRequests(Route));
    Pairs pairs = sent(0);
    // Guards the index below: the size is unsigned, so subtracting 2 from a shorter list would
    // wrap around to a huge position.
    ASSERT_GE(pairs.size(), 2u);
    EXPECT_EQ(pairs[pairs.size() - 2], (std::pair<std::string, std::string>{"last_create_time_gid", "0"}));
    EXPECT_EQ(pairs.back(), (std::pair<std::string, std::string>{"is_recommend", "1"}));
    EXPECT_EQ(std::count_if(pairs.begin(), pairs.end(), [](const auto& pair) { return pair.first == "is_recommend"; }),
              2);
    releaseReplies();
}

// The default order takes four requests with two goods a page. The price choice starts the feed
// over and adds two more, so the new ones sit at indexes 4 and 5 of the six.
TEST_F(FreeListViewControllerTest, PriceChoiceWalksTheSortedStagesAndShowsOnTheButton) {
    setApiReply(Route, goodsReply(2, kit::AppContext::current().now()));
    auto siftBtn = kit::ui::Button::make(kit::ui::ButtonType::Custom, {260, 460, 44, 44});
    open(footprint(FootprintsModel::KindShop, 337590, "天猫"), siftBtn);
    waitForEnd();
    ASSERT_EQ(received(Route).size(), 4u);

    ASSERT_TRUE(host().tap(siftBtn));
    ASSERT_TRUE(list->siftView());
    advance(FreeListViewController::PopUpFade);
    EXPECT_FALSE(list->siftView()->isHidden());
    EXPECT_EQ(list->siftView()->frame().maxX(), list->view()->bounds().maxX() - 11);
    // The button spans y 460 to 504, so its center is at 482 and the pop-up has to end at 492.
    EXPECT_EQ(list->siftView()->frame().maxY(), siftBtn->center().y + 10);
    ASSERT_TRUE(tapText("价格\n从低到高"));
    advance(FreeListViewController::PopUpFade);
    EXPECT_TRUE(list->siftView()->isHidden());
    EXPECT_EQ(list->sorType(), 1);
    EXPECT_EQ(siftBtn->currentImage(), bundlePicture("sift_price.png"));

    // This wait belongs to the new order: the choice restarts the feed, and it is over again only
    // after both sorted stages have answered.
    waitForEnd();
    const auto requests = received(Route);
    ASSERT_EQ(requests.size(), 6u);
    // Both requests ask for page 1 because the second is a new stage, not the next page of the
    // first. Only the status differs, 1 and then 2.
    for (size_t at : {4u, 5u}) {
        const auto& request = requests[at];
        EXPECT_EQ(request.pair("sort_type"), "2");
        EXPECT_EQ(request.pair("sort_rule"), "2");
        EXPECT_EQ(request.pair("is_recommend"), "0");
        EXPECT_EQ(request.pair("page"), "1");
        EXPECT_EQ(request.pair("status"), at == 4 ? "1" : "2") << "a short page moves on to the advance notices";
    }
    // Gives the feed time to ask again if it were going to; the count staying at six shows that it
    // has stopped.
    advance(1);
    EXPECT_EQ(received(Route).size(), 6u) << "the next short page ends the feed";
    EXPECT_EQ(list->goodsArray().size(), 2u) << "both stages answer the same two goods, listed once";

    // The remaining choices are called directly instead of through the pop-up. 4 has a picture of
    // its own, while 6 and 0 share the general one.
    for (auto [choice, picture] : std::vector<std::pair<int64_t, const char*>>{
             {4, "sift_salesvolume.png"}, {6, "sift_sorting.png"}, {0, "sift_sorting.png"}}) {
        list->sortingGoodsList(choice);
        EXPECT_EQ(siftBtn->currentImage(), bundlePicture(picture)) << choice;
    }
}

// The three goods carry the same template and differ only in their start time, with position 1 an
// hour ahead. The cells on either side show that the change of class stays with that one good.
TEST_F(FreeListViewControllerTest, ComingSaleIsDrawnInTheComingSaleCellWhateverItsTemplate) {
    setApiReply(Route, goodsReply(3, kit::AppContext::current().now(), {1}, "8"));
    open(footprint(FootprintsModel::KindChannel, 3, "美食"));
    waitForEnd();
    // A row without a cell gives "none", so the comparison fails with a readable name instead of
    // dereferencing null.
    auto classAt = [&](int row) {
        auto cell = list->collectionView()->cellForItem({0, row});
        return cell ? cell->className() : std::string("none");
    };
    EXPECT_EQ(classAt(0), "GoodsCell08");
    EXPECT_EQ(classAt(1), "GoodsCell06");
    EXPECT_EQ(classAt(2), "GoodsCell08");
}

} // namespace

} // namespace free_list_view_controller_test
