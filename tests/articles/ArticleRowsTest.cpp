// The article rows as a list shows them: the row class by picture count, the tag picture, the read
// count, the label line with its channel strip (and its taps), pictures cut to shape, the rows'
// heights per screen width, day and night colours with read articles dimmed, and reference
// pictures of both picture rows.
#include "ArticleTesting.h"
#include "ReferencePicture.h"
#include "TestPictures.h"

#include "articles/ArticleChannelView.h"
#include "articles/ChannelViewController.h"
#include "articles/DiscoverViewCell.h"
#include "articles/DiscoverViewCell3.h"
#include "articles/DiscoverviewCell2.h"

#include "store/MMDBManager.h"
#include "widgets/BundlePicture.h"

#include "kit/base/AppContext.h"
#include "kit/base/Settings.h"
#include "kit/ui/Renderer.h"
#include "kit/ui/Screen.h"

namespace article_rows_test {

namespace {

using namespace kit::ui;
using article_testing::ArticleTable;
using article_testing::channel;
using article_testing::makeArticle;

// Builds articles with chosen pictures, tags, ages and channels and checks what the article rows
// make of them. Two ways lead to a row: showRows puts a real table on the screen, for row classes,
// scrolling and taps, while rowOf makes a single row at the height a list would give it. Pictures,
// read marks and the night setting are put in place before a row gets its article, since they
// decide how it looks. Article ages count back from the host's clock, so age texts and tags don't
// depend on the day of the run.
constexpr double Hour = 3600;

class ArticleRowsTest : public article_testing::ArticleScreenTest {
protected:
    double now() { return host().clock().now(); }

    // The rows of `articles` in a table on the screen, below the bar.
    std::shared_ptr<TableView> showRows(std::vector<std::shared_ptr<ArticleModel>> articles) {
        // One object is both data source and delegate, so the rows and their heights come from the
        // same articles. The fixture keeps it in a member beyond this call, and a second call
        // replaces it.
        m_source = std::make_shared<ArticleTable>(std::move(articles));
        auto screen = appNav()->topViewController()->view();
        // The 400-point height matters: it decides which rows are on the screen without scrolling.
        auto table = std::make_shared<TableView>(Rect{0, 64, 320, 400});
        table->setSeparatorStyle(TableViewCellSeparatorStyle::None);
        table->setDataSource(m_source);
        table->setDelegate(m_source);
        screen->addSubview(table);
        table->layoutIfNeeded();
        return table;
    }
    // Makes a row without a table. The frame takes its height from the rule the lists use, so a
    // test can compare the row's inner layout with its own frame. Row has to be the class that
    // suits the article's picture count, as nothing here picks it.
    template <class Row> std::shared_ptr<Row> rowOf(const std::shared_ptr<ArticleModel>& article) {
        auto row = std::make_shared<Row>();
        row->setArtModel(article);
        row->setFrame({0, 0, 320, ArticleRowRules::heightForRow(*article)});
        row->layoutIfNeeded();
        return row;
    }
    // The labels of a row's channel strip, left to right.
    static std::vector<std::shared_ptr<Label>> channelLabels(const DiscoverArticleCell& row) {
        std::vector<std::shared_ptr<Label>> labels;
        for (const auto& view : row.channelView()->subviews()) {
            // A subview that is not a Label goes in as null instead of being skipped, so the size
            // of the result is the number of subviews in the strip.
            labels.push_back(std::dynamic_pointer_cast<Label>(view));
        }
        return labels;
    }

    std::shared_ptr<ArticleTable> m_source;
};

TEST_F(ArticleRowsTest, TheRowClassFollowsThePictureCountAndShowsAtMostThreePictures) {
    // The widths run from 100 to 104 pixels, so a picture's width tells which address it came
    // from. At 60 pixels high even the narrowest is flatter than 1.43 to 1 (100 / 60 is about
    // 1.67), so no cut interferes.
    for (int i = 0; i < 5; ++i) {
        article_testing::storePicture("http://pictures/" + std::to_string(i), 100 + i, 60, Color::fromRGB(200, 90, 40));
    }
    auto pictures = [](int count) {
        std::vector<std::string> urls;
        for (int i = 0; i < count; ++i) {
            urls.push_back("http://pictures/" + std::to_string(i));
        }
        return urls;
    };
    auto table =
        showRows({makeArticle("1", "没有图", 0, now(), pictures(0)), makeArticle("2", "一张图", 0, now(), pictures(1)),
                  makeArticle("3", "两张图", 0, now(), pictures(2)), makeArticle("4", "三张图", 0, now(), pictures(3)),
                  makeArticle("5", "五张图", 0, now(), pictures(5))});
    EXPECT_TRUE(std::dynamic_pointer_cast<DiscoverViewCell>(table->cellForRow({0, 0})));
    // The row at index 2 has two pictures and still gets the one-picture class; the three-picture
    // row starts at a count of three.
    auto two = std::dynamic_pointer_cast<DiscoverviewCell2>(table->cellForRow({0, 2}));
    ASSERT_TRUE(two);
    EXPECT_EQ(two->reuseIdentifier(), "cellID2");
    ASSERT_TRUE(two->imgView()->image());
    EXPECT_EQ(two->imgView()->image()->pixelWidth(), 100) << "only the first picture shows";
    EXPECT_TRUE(std::dynamic_pointer_cast<DiscoverviewCell2>(table->cellForRow({0, 1})));
    EXPECT_TRUE(std::dynamic_pointer_cast<DiscoverViewCell3>(table->cellForRow({0, 3})));
    // The fifth row begins below the table's 400 points: the first four take about 404 points (51
    // + 115 + 115 + 122) plus two title lines. It has to be scrolled in and laid out before the
    // table can hand out its cell.
    table->scrollToRow({0, 4}, TableViewScrollPosition::Bottom, false);
    table->layoutIfNeeded();
    auto five = std::dynamic_pointer_cast<DiscoverViewCell3>(table->cellForRow({0, 4}));
    ASSERT_TRUE(five);
    // Five pictures are given, and the three views have to hold the first three in order: widths
    // 100, 101 and 102.
    const std::shared_ptr<ImageView> shown[] = {five->imgView1(), five->imgView2(), five->imgView3()};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(shown[i]->image());
        EXPECT_EQ(shown[i]->image()->pixelWidth(), 100 + i);
    }
}

TEST_F(ArticleRowsTest, PicturesAreCutToTheirCentralBandAndFlatOnesShowWhole) {
    article_testing::storePicture("http://pictures/square", 1000, 1000, Color::white());
    article_testing::storePicture("http://pictures/flat", 1000, 500, Color::white());
    auto square = rowOf<DiscoverviewCell2>(makeArticle("1", "方图", 0, now(), {"http://pictures/square"}));
    auto flat = rowOf<DiscoverviewCell2>(makeArticle("2", "扁图", 0, now(), {"http://pictures/flat"}));
    ASSERT_TRUE(square->imgView()->image() && flat->imgView()->image());
    EXPECT_EQ(square->imgView()->image()->pixelWidth(), 1000);
    // The band is as wide as the picture and width / 1.43 high: 1000 / 1.43 is about 699 pixels.
    // The tolerance of 1 leaves room for rounding to whole pixels. The flat picture, at 2 to 1, is
    // already lower than such a band and keeps its 500.
    EXPECT_NEAR(square->imgView()->image()->pixelHeight(), 1000 / 1.43, 1);
    EXPECT_EQ(flat->imgView()->image()->pixelHeight(), 500);
}

// A server's photo is read at the row picture's pixels (93 × 65 pt on this screen): wide enough to
// cover the view once cut to its band, whatever its shape.
TEST_F(ArticleRowsTest, APhotoIsReadAtTheRowPicturesPixels) {
    struct Case {
        const char* path;
        uint32_t width, height;
    };
    // Both shapes are taller than the band's 1.43 to 1 (4000 / 3000 is about 1.33), so both are
    // cut. The second one is far taller than wide, where fitting the whole photo into the view
    // would leave too few pixels across.
    for (const Case& c : {Case{"/static/wide.png", 4000, 3000}, Case{"/static/tall.png", 1000, 3000}}) {
        SCOPED_TRACE(c.path);
        devserver::Reply photo{200, testing_support::blankPng(c.width, c.height), "image/png", {}, false};
        // The reply has to be set before the row exists, because giving the row its article is
        // what starts the loading.
        setReply(c.path, photo);
        auto row = rowOf<DiscoverviewCell2>(makeArticle("1", "大图", 0, now(), {serverBase() + c.path}));
        // This photo comes from the server and not from memory, so the row has no picture at first
        // and the test waits for it.
        ASSERT_TRUE(waitUntil([&] { return row->imgView()->image() != nullptr; }));
        // At two pixels per point, 93.33 points make about 187 pixels and 65.27 points about 131.
        EXPECT_NEAR(row->imgView()->image()->pixelWidth(), 187, 1);
        EXPECT_NEAR(row->imgView()->image()->pixelHeight(), 131, 1);
    }
}

TEST_F(ArticleRowsTest, TheTagPictureFollowsTheAttributeAndTheArticlesAge) {
    struct Case {
        int64_t attrId;
        double age;
        const char* picture;
    };
    // Ids 1 and 2 have their own tag even at 30 hours. With id 0 the age decides: 2 hours gives
    // the new tag, 25 hours gives none. Id 7 behaves like 0 at 2 hours, while -1 has no tag even
    // after one hour.
    const Case cases[] = {{1, 30 * Hour, "tag_hot.png"}, {2, 30 * Hour, "tag_rec.png"}, {-1, Hour, nullptr},
                          {0, 2 * Hour, "tag_new.png"},  {0, 25 * Hour, nullptr},       {7, 2 * Hour, "tag_new.png"}};
    for (const auto& c : cases) {
        auto row = rowOf<DiscoverviewCell2>(makeArticle("1", "标题", c.attrId, now() - c.age));
        EXPECT_EQ(row->typeImgVIew()->image(), c.picture ? bundlePicture(c.picture) : nullptr)
            << c.attrId << " " << c.age;
        // The comparison above would also hold if both sides were null, as with a picture that
        // could not be loaded. This check rules that out.
        if (c.picture) {
            EXPECT_TRUE(row->typeImgVIew()->image()) << c.picture << " is in the bundle";
        }
    }
    // A reused row shows the tag of the article it holds now.
    auto row = rowOf<DiscoverViewCell>(makeArticle("1", "无标签", -1, now()));
    row->setArtModel(makeArticle("2", "热门", 1, now()));
    EXPECT_EQ(row->typeImgVIew()->image(), bundlePicture("tag_hot.png"));
}

TEST_F(ArticleRowsTest, TheReadCountTurnsIntoTenThousandsFromTenThousandOn) {
    // The count is divided by 10000 and shown with one decimal. 9999 is the last plain number;
    // 99999 gives 9.9999, which rounds up to 10.0, and 123456 gives 12.3456, shown as 12.3.
    const std::pair<int64_t, const char*> cases[] = {{0, "阅读  0"},
                                                     {9999, "阅读  9999"},
                                                     {10000, "阅读  1.0万"},
                                                     {99999, "阅读  10.0万"},
                                                     {123456, "阅读  12.3万"}};
    for (const auto& [count, text] : cases) {
        auto article = makeArticle("1", "标题", 0, now() - 2 * Hour);
        article->read_num = count;
        auto row = rowOf<DiscoverViewCell>(article);
        EXPECT_EQ(row->readLabel()->text(), text);
        // Despite its name, readNum holds the article's age; the read count is in readLabel.
        EXPECT_EQ(row->readNum()->text(), "2小时前");
    }
}

TEST_F(ArticleRowsTest, TheLabelLineStartsAfterTheAuthorAndEndsWithTheTimeAtTheRightEdge) {
    auto article = makeArticle("1", "标题", 0, now() - 2 * Hour);
    article->user_name = "";
    article->channel_list = kit::Value::array({channel("12", "美食")});
    auto row = rowOf<DiscoverViewCell>(article);
    // With an empty author name the strip starts at 5, and its first label sits 10 further in,
    // which makes the 15 checked below.
    EXPECT_EQ(row->channelView()->frame().x(), 5);
    auto labels = channelLabels(*row);
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0]->frame().x() + row->channelView()->frame().x(), 15) << "in line with the title";

    article->user_name = "小编";
    // The same article object was changed, so the row has to be given it again to lay out its
    // label line with the author.
    row->setArtModel(article);
    double author = row->fromlabel()->frame().width();
    EXPECT_GT(author, 0);
    EXPECT_EQ(row->channelView()->frame().x(), author + 15);
    // The line is built from the right: the time ends 15 points before the edge of the 320-point
    // row, and the read count ends 8 points before the time starts.
    EXPECT_EQ(row->readNum()->frame().maxX(), 320 - 15);
    EXPECT_EQ(row->readLabel()->frame().maxX(), row->readNum()->frame().x() - 8);
    EXPECT_DOUBLE_EQ(row->readNum()->frame().maxY() + 10, row->frame().height()) << "the list's height fits the row";
}

TEST_F(ArticleRowsTest, OneOrTwoChannelsAreTappableLabelsAndMoreAreShortenedNames) {
    auto article = makeArticle("1", "标题", 0, now());
    // One id is a string and the other a number, and both have to end up as the label's integer
    // tag.
    article->channel_list = kit::Value::array({channel("12", "美食"), channel(5, "旅游")});
    auto row = rowOf<DiscoverViewCell>(article);
    auto labels = channelLabels(*row);
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0]->text(), "美食");
    EXPECT_EQ(labels[0]->tag(), 12);
    EXPECT_EQ(labels[1]->tag(), 5);
    EXPECT_EQ(labels[0]->frame().x(), 10);
    EXPECT_EQ(labels[1]->frame().x(), labels[0]->frame().maxX() + 9);
    EXPECT_TRUE(labels[0]->isUserInteractionEnabled());

    kit::Value nullName = channel("3", "");
    // The name becomes a JSON null here, which is a different case from the empty string passed
    // above. The list still has two entries, so the remaining name is a full label and not a
    // shortened one.
    nullName["channel_name"] = nullptr;
    article->channel_list = kit::Value::array({nullName, channel("4", "数码")});
    row->setArtModel(article);
    labels = channelLabels(*row);
    ASSERT_EQ(labels.size(), 1u) << "a channel without a name has no label";
    EXPECT_EQ(labels[0]->text(), "数码");

    article->channel_list = kit::Value::array(
        {channel("1", "生活用品推荐"), channel("2", "美食"), channel("3", "旅游"), channel("4", "数码")});
    row->setArtModel(article);
    labels = channelLabels(*row);
    ASSERT_EQ(labels.size(), 3u);
    // The name has six characters; the first five stay and three dots follow. The fourth channel
    // gets no label.
    EXPECT_EQ(labels[0]->text(), "生活用品推...");
    EXPECT_EQ(labels[1]->text(), "美食");
    EXPECT_EQ(labels[2]->text(), "旅游");
    // These labels take no taps and keep tag 0, so none of them stands for a channel id.
    for (const auto& label : labels) {
        EXPECT_FALSE(label->isUserInteractionEnabled());
        EXPECT_EQ(label->tag(), 0);
    }
}

TEST_F(ArticleRowsTest, TappingAChannelLabelOpensThatChannelsList) {
    auto article = makeArticle("1", "标题", 0, now());
    article->channel_list = kit::Value::array({channel("12", "美食")});
    // The row has to be in a table on the navigation stack's top screen, so that the tap can reach
    // it and the new screen can be found on that stack.
    showRows({article});
    ASSERT_TRUE(tapText("美食"));
    transition();
    auto screen = std::dynamic_pointer_cast<ChannelViewController>(appNav()->topViewController());
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->channel_name(), "美食");
    EXPECT_EQ(screen->title(), "美食");
    EXPECT_EQ(screen->channel_id(), 12);
}

TEST_F(ArticleRowsTest, ATitleIsCutAfterThreeLines) {
    std::string longTitle;
    // Twelve times ten characters make 120, far more than three lines hold at this width.
    for (int i = 0; i < 12; ++i) {
        longTitle += "春夏秋冬衣服搭配指南";
    }
    auto row = rowOf<DiscoverViewCell3>(makeArticle("1", longTitle, 0, now(), {"a", "b", "c"}));
    EXPECT_LE(row->titleLabel()->frame().height(), 70);
    EXPECT_LE(row->titleLabel()->visibleLines().size(), 3u);
    // The pictures start 19 points below the title's actual height, the same 19 that the height
    // rule adds, so a title cut at three lines also limits where they begin.
    EXPECT_EQ(row->imgView1()->frame().y(), row->titleLabel()->frame().height() + 19);
}

TEST_F(ArticleRowsTest, DayAndNightColoursWithOpenedArticlesDimmed) {
    auto opened = makeArticle("1", "看过的", 0, now());
    auto untagged = makeArticle("2", "看过的无标签", -1, now());
    auto fresh = makeArticle("3", "没看过", 0, now(), {"http://pictures/none"});
    // Two articles are marked as read and the third is not. The one with attribute -1 is marked
    // too, which shows that a read mark alone doesn't dim a title.
    MMDBManager::sharedManager()->insertOneReadArticle(opened);
    MMDBManager::sharedManager()->insertOneReadArticle(untagged);
    struct Case {
        bool night;
        Color background, border, dimmed, title, author;
        double alpha;
    };
    const Case cases[] = {
        {false, Color::white(), Color::fromRGB(228, 228, 228), Color::fromRGB(162, 162, 162),
         Color::fromRGB(69, 69, 69), Color::fromRGB(116, 116, 116), 1},
        {true, Color::fromRGB(43, 43, 43), Color::fromRGB(63, 63, 63), Color::fromRGB(92, 92, 92),
         Color::fromRGB(128, 128, 128), Color::fromRGB(128, 128, 128), 0.7},
    };
    for (const auto& c : cases) {
        // The rows are made anew in each round, after the setting has changed, so this covers rows
        // built in a mode and not rows that are already showing when it switches.
        kit::AppContext::current().settings().setBool("nightMode", c.night);
        auto read = rowOf<DiscoverviewCell2>(opened);
        auto kept = rowOf<DiscoverviewCell2>(untagged);
        auto unread = rowOf<DiscoverviewCell2>(fresh);
        EXPECT_EQ(read->backgroundColor(), c.background);
        EXPECT_EQ(read->borderColor(), c.border);
        EXPECT_EQ(read->borderWidth(), 0.25);
        EXPECT_EQ(read->titleLabel()->textColor(), c.dimmed);
        EXPECT_EQ(kept->titleLabel()->textColor(), c.title) << "an untagged article is never dimmed";
        EXPECT_EQ(unread->titleLabel()->textColor(), c.title);
        EXPECT_EQ(unread->fromlabel()->textColor(), c.author);
        EXPECT_EQ(unread->imgView()->alpha(), c.alpha);
        EXPECT_EQ(unread->typeImgVIew()->alpha(), c.alpha);
    }
}

// Needs no app fixture: the screen size has to be in the options before the host launches, so each
// width gets its own host and an app without a window.
TEST(ArticleRowHeightTest, ThreeRowKindsOnThreeScreenWidths) {
    for (double width : {320.0, 375.0, 414.0}) {
        headless::HostOptions options;
        options.screenSize = {width, 736};
        headless::Host host([] { return std::make_shared<article_testing::NoWindow>(); }, options);
        ASSERT_TRUE(host.launch());
        // A row dims an article the user has read, as the store the app makes at start-up tells.
        MMDBManager::sharedManager()->createProductDataBase();
        double line = TextLayout::measureLine("夏日穿搭", Font::boldSystem(15)).height;
        // Three pictures share the width left after 40 points, each 1.43 times as wide as high. At
        // 320 that is 93.33 wide and 65.27 high, at 414 it is 124.67 and 87.18.
        double picture = (width - 40) / 3 / 1.43;
        auto article = makeArticle("1", "夏日穿搭", 0, host.clock().now());
        EXPECT_DOUBLE_EQ(ArticleRowRules::heightForRow(*article), line + 13 + 38) << width;
        article->image_list = {"a"};
        // With one picture the title's height plays no part: at 320 points the row is 65.27 + 12 +
        // 38 = 115.27 high. With three, title and pictures stand one above the other and both
        // count.
        EXPECT_DOUBLE_EQ(ArticleRowRules::heightForRow(*article), picture + 12 + 38) << width;
        article->image_list = {"a", "b", "c"};
        EXPECT_DOUBLE_EQ(ArticleRowRules::heightForRow(*article), line + 19 + picture + 38) << width;
        // Each row's label line ends 10 points above the height the list gives it.
        for (auto pictures : {0, 1, 3}) {
            article->image_list.assign(size_t(pictures), "a");
            std::shared_ptr<DiscoverArticleCell> row;
            if (pictures == 0) {
                row = std::make_shared<DiscoverViewCell>();
            } else if (pictures == 1) {
                row = std::make_shared<DiscoverviewCell2>();
            } else {
                row = std::make_shared<DiscoverViewCell3>();
            }
            // No frame is set here, so the position of the label line has to follow from the
            // article and the screen's width alone.
            row->setArtModel(article);
            EXPECT_NEAR(row->readNum()->frame().maxY() + 10, ArticleRowRules::heightForRow(*article), 1)
                << width << " " << pictures;
        }
    }
}

TEST_F(ArticleRowsTest, BothPictureRowsMatchTheirReferencePictures) {
    // The three shapes differ on purpose: the square is cut to about 400 × 280, the flat one stays
    // whole, and the upright one is cut to about 300 × 210.
    article_testing::storePicture("http://pictures/1", 400, 400, Color::fromRGB(230, 120, 60));
    article_testing::storePicture("http://pictures/2", 400, 200, Color::fromRGB(80, 150, 220));
    article_testing::storePicture("http://pictures/3", 300, 400, Color::fromRGB(90, 190, 110));
    auto article = makeArticle("1", "夏日清爽穿搭：十件白T恤的二十种搭配方法", 1, now() - 3 * Hour,
                               {"http://pictures/1", "http://pictures/2", "http://pictures/3"});
    article->read_num = 23456;
    article->channel_list = kit::Value::array({channel("12", "美食"), channel("5", "旅游")});
    auto check = [](const std::shared_ptr<DiscoverArticleCell>& row, const std::string& name) {
        auto picture = Renderer::snapshot(*row);
        EXPECT_TRUE(testing_support::matchesReference(
            picture, testing_support::referencePath("tests/articles/reference/" + name + ".png", __FILE__), 0.01, 2.0))
            << name;
    };
    check(rowOf<DiscoverViewCell3>(article), "DiscoverViewCell3");
    // The same article with one picture left belongs to the other row class, so tag, title, count
    // and channels are the same in both reference pictures.
    article->image_list.resize(1);
    check(rowOf<DiscoverviewCell2>(article), "DiscoverviewCell2");
}

} // namespace

} // namespace article_rows_test
