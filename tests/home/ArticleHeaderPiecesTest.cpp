// The pieces of the recommend header: the best-seller strip's countdowns, prices, taps and link,
// the article row's channel tag and read colours, the date head, and the hide pop-up's note.
#include "ArticleHeaderHost.h"

#include "articles/ChannelViewController.h"
#include "goods/NavUniPush.h"
#include "goods/TagListViewController.h"
#include "home/ArticleHiddenView.h"
#include "home/ArticleHotView.h"
#include "home/ArticleViewCell.h"
#include "home/HomeDateView.h"
#include "store/ArticleModel.h"
#include "store/GoodsModel.h"
#include "store/TagModel.h"

#include "kit/base/Settings.h"
#include "kit/services/AnalyticsClient.h"
#include "kit/ui/Screen.h"

#include <gtest/gtest.h>

namespace article_header_pieces_test {

namespace {

using kit::ui::Color;
using kit::ui::Screen;

// Makes an item whose sale ends `endsIn` seconds from the app's current time; a negative value
// gives a sale that is already over. The end is cut to whole seconds. The tag's description
// matters as well: it becomes part of the entrance string when a picture is tapped.
std::shared_ptr<GoodsModel> goods(int64_t feedId, double endsIn, double price, const std::string& tagDesc) {
    auto item = std::make_shared<GoodsModel>();
    item->feed_id = feedId;
    item->title = "畅销" + std::to_string(feedId);
    item->goods_endtime = int64_t(kit::AppContext::current().now() + endsIn);
    item->price = price;
    item->tagModel = TagModel::initTag();
    item->tagModel->tagDesc = tagDesc;
    return item;
}

class ArticleHeaderPiecesTest : public home_testing::HeaderTest {
protected:
    // Below the navigation bar, which lies over the top of the root screen.
    std::shared_ptr<ArticleHotView> showStrip(ArticleHotView::GoodsList items) {
        // The strip takes its height from the class itself, and its goods are set before it joins
        // the screen.
        auto strip = ArticleHotView::initWithFrame({0, 100, 320, ArticleHotView::stripHeight()});
        strip->setHotArray(std::move(items));
        appNav()->topViewController()->view()->addSubview(strip);
        return strip;
    }
    // Lays the row out at once, so that callers can compare the labels' frames without waiting for
    // a layout pass.
    std::shared_ptr<ArticleViewCell> showRow(const std::shared_ptr<ArticleModel>& article) {
        auto row = std::make_shared<ArticleViewCell>();
        row->setFrame({0, 100, 320, ArticleViewCell::RowHeight});
        row->setArticle(article);
        appNav()->topViewController()->view()->addSubview(row);
        row->layoutIfNeeded();
        return row;
    }
    // The channel name is a JSON value and not a string, so that a test can pass null, as a reply
    // without a name would have it. The channel id is text here, while the opened page is expected
    // to hold the number 12.
    static std::shared_ptr<ArticleModel> article(const std::string& id, const kit::Value& channelName) {
        auto item = std::make_shared<ArticleModel>();
        item->article_id = id;
        item->article_title = "文章" + id;
        item->read_num = 41;
        item->channel_list = kit::Value::array({{{"channel_id", "12"}, {"channel_name", channelName}}});
        return item;
    }
};

// From an hour upwards the label shows hours and two-digit minutes, below that minutes and
// seconds. Item 2 has 2 * 3600 + 300 = 7500 s left, shown as 2时05分; item 3 has 90 s, shown as
// 1分30秒; item 1 ended 5 s ago.
TEST_F(ArticleHeaderPiecesTest, TheStripShowsRanksPricesAndCountdownsThatTickWithTheSharedTimer) {
    auto strip =
        showStrip({goods(1, -5, 9.9, "女装"), goods(2, 2 * 3600 + 5 * 60, 59, "男装"), goods(3, 90, 0.5, "鞋")});
    EXPECT_TRUE(isShowing("已结束"));
    EXPECT_TRUE(isShowing("仅剩 2时05分"));
    EXPECT_TRUE(isShowing("仅剩 1分30秒"));
    EXPECT_TRUE(isShowing("￥ 9.90"));
    EXPECT_TRUE(isShowing("￥ 59.00"));
    for (const char* rank : {"1", "2", "3"}) {
        EXPECT_TRUE(isShowing(rank));
    }
    EXPECT_TRUE(isShowing(ArticleHotView::MoreLinkText));

    // After 60 s item 2 has 7440 s left, 2时04分, and item 3 has 30 s, which keeps its zero minutes
    // as 0分30秒. The next 60 s take item 3 past its end, and the label must switch to the ended
    // text and not show a negative time.
    advance(60);
    EXPECT_EQ(strip->timeLabelArray()[0]->text(), "已结束");
    EXPECT_EQ(strip->timeLabelArray()[1]->text(), "仅剩 2时04分");
    EXPECT_EQ(strip->timeLabelArray()[2]->text(), "仅剩 0分30秒");
    advance(60);
    EXPECT_EQ(strip->timeLabelArray()[2]->text(), "已结束");

    // Taken off the header (the user hides the block), the strip goes: its ticks keep nothing alive.
    std::weak_ptr<ArticleHotView> gone = strip;
    // The superview and the local pointer must be the only owners left. If the shared timer held
    // the strip strongly, `gone` would not expire. The last advance lets the timer tick once more
    // with the strip destroyed.
    strip->removeFromSuperview();
    strip.reset();
    EXPECT_TRUE(gone.expired());
    advance(60);
}

// Picture tags count from 0, so PictureTagBase + 2 is the third item. The entrance is put together
// from "home", that item's tagDesc and the same index: "home_鞋包_2".
TEST_F(ArticleHeaderPiecesTest, ATappedPictureOpensItsGoodsWithThePageViewIdOfTheStrip) {
    auto items =
        ArticleHotView::GoodsList{goods(1, 600, 9.9, "女装"), goods(2, 600, 59, "男装"), goods(3, 600, 19, "鞋包")};
    auto strip = showStrip(items);
    ASSERT_TRUE(host().tap(host().findTag(ArticleHotView::PictureTagBase + 2)));
    auto router = NavUniPush::sharedUniPush();
    EXPECT_EQ(router->pvID(), "001");
    EXPECT_EQ(router->entrance(), "home_鞋包_2");
    // The router's target is held as a GoodsLinkDelegate, so the strip is cast to that base before
    // the two pointers are compared.
    EXPECT_EQ(router->target(), std::static_pointer_cast<GoodsLinkDelegate>(strip));
}

TEST_F(ArticleHeaderPiecesTest, TheStripsLinkOpensTheBestSellerList) {
    showStrip({goods(1, 600, 9.9, "a"), goods(2, 600, 9.9, "b"), goods(3, 600, 9.9, "c")});
    ASSERT_TRUE(tapText(ArticleHotView::MoreLinkText));
    transition();
    auto list = std::dynamic_pointer_cast<TagListViewController>(appNav()->topViewController());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->type(), TagListViewController::BestSellers);
    bool logged = false;
    // Opening the page may leave other records too, so the test looks through the whole list for
    // the event and does not rely on its position.
    for (const auto& record : kit::AnalyticsClient::shared()->records()) {
        logged = logged || (record.kind == kit::AnalyticsRecord::Kind::Event && record.name == "moreHotSale");
    }
    EXPECT_TRUE(logged);
}

// With a null channel name the tag is hidden and the read count takes its place, 15 pt right of
// the picture. With a name the tag stands there and the count follows 10 pt after the tag's right
// edge. The same row is used for both, so hiding the tag must be undone when the next article is
// set.
TEST_F(ArticleHeaderPiecesTest, ARowWithoutAChannelNameMovesTheReadCountAndAReusedRowShowsTheTagAgain) {
    auto row = showRow(article("1", nullptr));
    double pictureRight = row->imgView()->frame().maxX();
    EXPECT_TRUE(row->channelLabel()->isHidden());
    EXPECT_EQ(row->readLabel()->frame().x(), pictureRight + 15);
    EXPECT_EQ(row->readLabel()->text(), "阅读 41");
    EXPECT_FALSE(row->imgView()->image()) << "no pictures: the background colour only";

    row->setArticle(article("2", "美食"));
    row->layoutIfNeeded();
    EXPECT_FALSE(row->channelLabel()->isHidden());
    EXPECT_EQ(row->channelLabel()->frame().x(), pictureRight + 15);
    EXPECT_EQ(row->readLabel()->frame().x(), row->channelLabel()->frame().maxX() + 10);
    ASSERT_TRUE(tapText("美食"));
    transition();
    auto channel = std::dynamic_pointer_cast<ChannelViewController>(appNav()->topViewController());
    ASSERT_TRUE(channel);
    EXPECT_EQ(channel->channel_name(), "美食");
    EXPECT_EQ(channel->channel_id(), 12);
}

// Read state and night mode are combined in all four ways. An unread title is 69 by day and 128 at
// night, a read one 195 and 92. The picture's alpha depends on night mode alone.
TEST_F(ArticleHeaderPiecesTest, ARowTakesItsColoursFromTheReadTableAndNightMode) {
    struct Case {
        bool night;
        bool read;
        int title;
        int small;
        double alpha;
    };
    const Case cases[] = {{false, false, 69, 116, 1},
                          {false, true, 195, 184, 1},
                          {true, false, 128, 128, 0.7},
                          {true, true, 92, 92, 0.7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "night " << c.night << ", read " << c.read);
        kit::AppContext::current().settings().setBool("nightMode", c.night);
        // Read and unread cases use different ids because the read table keeps its entries from
        // one case to the next. With a shared id, the unread night case would find the mark left
        // by the read day case.
        auto item = article(c.read ? "31" : "32", "美食");
        if (c.read) {
            // The article is marked before the row is made, since the row gets its article, and
            // with it its colours, inside showRow.
            MMDBManager::sharedManager()->insertOneReadArticle(item);
        }
        auto row = showRow(item);
        EXPECT_EQ(row->titleLabel()->textColor(), Color::fromRGB(c.title, c.title, c.title));
        EXPECT_EQ(row->readLabel()->textColor(), Color::fromRGB(c.small, c.small, c.small));
        EXPECT_EQ(row->channelLabel()->textColor(), Color::fromRGB(c.small, c.small, c.small));
        EXPECT_EQ(row->imgView()->alpha(), c.alpha);
        // Takes the row away so that the next case's row, which has the same frame, does not lie
        // on top of it.
        row->removeFromSuperview();
    }
}

TEST_F(ArticleHeaderPiecesTest, TheDateHeadShowsTodayOnce) {
    auto head = HomeDateView::initWithFrame({0, 0, 320, HomeDateView::Height});
    appNav()->topViewController()->view()->addSubview(head);
    EXPECT_TRUE(isShowing(Utils::getDateString(0)));
    EXPECT_TRUE(isShowing(HomeDateView::TodayText));
    // A full day later the head still shows the text it was made with, while
    // Utils::getDateString(0) has moved on to the new day.
    advance(24 * 3600);
    EXPECT_TRUE(isShowing(head->dateLabel()->text()));
    EXPECT_NE(head->dateLabel()->text(), Utils::getDateString(0)) << "the date is the one of the head's making";
}

// The screen size is a start option of the host, so each case launches its own app. The host is
// destroyed at the end of the loop body, before the next one starts. The note is 12 pt on the
// small screen and 13 pt on the larger one.
TEST(ArticleHiddenViewNoteTest, TheNoteIsSmallerOnShortScreens) {
    struct Case {
        kit::ui::Size screen;
        double size;
    };
    const Case cases[] = {{Screen::Phone4, 12}, {Screen::Phone47, 13}};
    for (const auto& c : cases) {
        headless::HostOptions options;
        options.screenSize = c.screen;
        headless::Host host([] { return std::make_shared<net_tests::PlainAppDelegate>(); }, options);
        ASSERT_TRUE(host.launch());
        auto popup = ArticleHiddenView::initWithFrame(Screen::current().bounds(), 100);
        EXPECT_EQ(popup->noteLabel()->font().pointSize(), c.size);
    }
}

} // namespace

} // namespace article_header_pieces_test
