// The shared-article list as a person uses it under its tab: pages of 40 asked for by pulling up,
// page 1 again by pulling down, what a refusal, an empty page and a failure leave showing, the row
// that suits each article, and a tapped article read and opened.
#include "articles/ArticleTesting.h"

#include "articles/DiscoverInfoVC.h"
#include "union/MyShareView.h"

#include "widgets/DreloFooterView.h"
#include "widgets/DreloHeaderView.h"
#include "widgets/MMIndicatorView.h"

#include "kit/ui/NavigationController.h"

namespace my_share_view_test {

namespace {

using nlohmann::json;

constexpr const char* ShareRoute = "Fx/getUserAttention";
// The title of an article that has been read must not have this colour in this list.
const kit::ui::Color ReadGrey = kit::ui::Color::fromRGB(162, 162, 162);

// Numbers are sent as strings, as in "read_num": "7", which the model reads as 7. The attr_id of
// "1" is there to show later that the list drops it. The number of pictures decides which kind of
// row the article gets.
json sharedArticle(int id, int pictures = 0, const std::string& title = {}) {
    json content = json::array();
    for (int i = 0; i < pictures; ++i) {
        content.push_back({{"type", 2}, {"image_min_url", "http://pictures/" + std::to_string(i)}});
    }
    json info = {{"article_id", std::to_string(id)},
                 {"article_title", title.empty() ? "分享的文章" + std::to_string(id) : title},
                 {"read_num", "7"},
                 {"attr_info", {{"attr_id", "1"}}},
                 {"content", content}};
    return {{"object_type", 1}, {"object_id", std::to_string(id)}, {"article_info", info}};
}

// A reply of the shared articles numbered `first` to `first + count - 1`.
std::string sharedPage(int first, int count) {
    // The ids run on without gaps, so sharedPage(41, 40) holds 41 to 80 and follows sharedPage(1,
    // 40) with no article twice.
    json data = json::array();
    for (int id = first; id < first + count; ++id) {
        data.push_back(sharedArticle(id));
    }
    return devserver::envelope(0, "", data.dump());
}

class MyShareViewTest : public article_testing::ArticleScreenTest {
protected:
    void SetUp() override {
        ArticleScreenTest::SetUp();
        // The requests carry the device's UUID, so it has to exist before a list is opened.
        Utils::initUUID();
    }
    // The reply is set first because the new list asks for page 1 by itself. The asserts in these
    // helpers leave just the helper, not the test that called it.
    void open(const std::string& reply) {
        setApiReply(ShareRoute, reply);
        list = addPage<MyShareView>([](kit::ui::Rect frame) { return MyShareView::initWithFrame(frame); });
        ASSERT_TRUE(waitForRequests(ShareRoute));
        settle();
    }
    // Two things have to end: the request, and the movement of header and footer. A pull begun
    // before that could fall into the previous one.
    void settle() {
        ASSERT_TRUE(waitUntil([&] { return !list->isRequesting(); }));
        ASSERT_TRUE(waitForPullsToEnd(*list->header(), *list->footer()));
    }
    // The finger pulls the list past its top (`down`) or its end; the server answers `reply`.
    void pull(bool down, const std::string& reply) {
        setApiReply(ShareRoute, reply);
        // The count is taken before the pull, so the wait below is for the request of this pull
        // and not for an older one.
        size_t before = received(ShareRoute).size();
        (down ? static_cast<DreloBaseView&>(*list->header()) : *list->footer()).beginRefreshing();
        ASSERT_TRUE(waitForRequests(ShareRoute, before + 1));
        settle();
    }
    // This needs at least one request on record, which open() has made sure of.
    std::string lastPageAsked() const { return received(ShareRoute).back().pair("page").value_or(""); }
    std::vector<std::string> ids() const { return idsOf(list->dataSource()); }

    std::shared_ptr<MyShareView> list;
};

TEST_F(MyShareViewTest, PagesOfFortyComeByPullingUpAndAnEmptyPageEndsThem) {
    open(sharedPage(1, 40));
    const auto first = received(ShareRoute).front();
    EXPECT_EQ(first.pair("page"), "1");
    EXPECT_EQ(first.pair("limit"), "40");
    EXPECT_EQ(first.pair("qid"), "2");
    EXPECT_EQ(first.pair("only_article"), "1");
    EXPECT_EQ(first.pair("shops"), Utils::configParameter());
    // The two defaults differ on purpose: a request without the parameter gives "-" and a missing
    // UUID gives "", so the two cannot pass as equal when both are absent.
    EXPECT_EQ(first.pair("device_id").value_or("-"), Utils::getUUID().value_or(""));
    EXPECT_EQ(list->dataSource().size(), 40u);
    EXPECT_TRUE(list->indicatorView()->isHidden());

    pull(false, sharedPage(41, 40));
    EXPECT_EQ(lastPageAsked(), "2");
    EXPECT_EQ(list->dataSource().size(), 80u);
    // Index 40 is the first row after the 40 of page 1, so the new page was appended in order.
    EXPECT_EQ(list->dataSource()[40]->article_id, "41");

    pull(false, devserver::envelope(0, "", "[]"));
    EXPECT_EQ(lastPageAsked(), "3");
    EXPECT_TRUE(toastShown(MyShareView::LastPageToast));
    EXPECT_EQ(list->dataSource().size(), 80u);
    size_t asked = received(ShareRoute).size();
    for (int pulls = 0; pulls < 2; ++pulls) {
        // The previous toast has to be gone before the next pull, or it would be taken for that
        // pull's own. The assert below makes sure of it.
        advance(3);
        ASSERT_FALSE(toastShown(MyShareView::LastPageToast));
        // pull() cannot be used here: it waits for a new request, and an ended list sends none.
        list->footer()->beginRefreshing();
        ASSERT_TRUE(waitForPullsToEnd(*list->header(), *list->footer()));
        EXPECT_TRUE(toastShown(MyShareView::LastPageToast)) << "each further pull says so";
    }
    EXPECT_EQ(received(ShareRoute).size(), asked) << "the list has ended";

    pull(true, sharedPage(1, 40));
    // This request also proves that the pull-down lifted the end of the list. The rows are 40 + 1
    // = 41.
    pull(false, sharedPage(41, 1));
    EXPECT_EQ(lastPageAsked(), "2") << "a pull-down starts the pages over";
    EXPECT_EQ(list->dataSource().size(), 41u);
}

TEST_F(MyShareViewTest, APullDownReplacesTheRowsOnlyWithArticles) {
    open(sharedPage(1, 5));
    // The rows carry over from case to case. The one reply that replaces them therefore comes
    // last; placed earlier, it would leave the others without the five rows they expect.
    struct Case {
        const char* name;
        std::string reply;
        std::vector<std::string> ids;
    } cases[] = {
        {"an empty page", devserver::envelope(0, "", "[]"), {"1", "2", "3", "4", "5"}},
        {"a refusal carrying articles",
         devserver::envelope(9001, "没有了", json::array({sharedArticle(99)}).dump()),
         {"1", "2", "3", "4", "5"}},
        {"no JSON", "<html>busy</html>", {"1", "2", "3", "4", "5"}},
        {"a page with an entry whose article is gone",
         devserver::envelope(0, "",
                             json::array({sharedArticle(7), {{"object_type", 1}, {"article_info", nullptr}}}).dump()),
         {"7"}},
    };
    for (const Case& c : cases) {
        // The tip belongs to the shared Utils object and may still be up from the case before, so
        // it is taken down first.
        Utils::shareUtils()->hideTipeAnimated(false);
        pull(true, c.reply);
        EXPECT_EQ(lastPageAsked(), "1") << c.name;
        EXPECT_EQ(ids(), c.ids) << c.name;
        // Five ids mean that the reply was turned down, and then the tip shows. The accepted page
        // leaves one row, its entry without an article being dropped, and brings no tip.
        EXPECT_EQ(Utils::shareUtils()->isShowingTip(), c.ids.size() == 5) << c.name << ": the network tip";
    }
}

TEST_F(MyShareViewTest, AnEmptyFirstPageUnderRowsKeepsThemAndLetsThePullUpAskAgain) {
    open(sharedPage(1, 40));
    pull(false, sharedPage(41, 40));
    // An empty page 1 is treated as a failure and not as the end of the list, so isOver() stays
    // false and pulling up still sends a request.
    pull(true, devserver::envelope(0, "", "[]"));
    EXPECT_TRUE(isShowing(MyShareView::NetworkTip));
    EXPECT_EQ(list->dataSource().size(), 80u) << "the rows stay";
    EXPECT_FALSE(list->isOver());

    pull(false, sharedPage(1, 40));
    EXPECT_EQ(lastPageAsked(), "1") << "page 1 is asked for again";
    // Had page 1 been appended, there would be 80 + 40 = 120 rows with the first 40 repeated. A
    // reply for page 1 replaces the rows even when a pull-up asked for it.
    ASSERT_EQ(list->dataSource().size(), 40u) << "and replaces the rows, so none shows twice";
    pull(false, sharedPage(41, 3));
    EXPECT_EQ(lastPageAsked(), "2");
    EXPECT_EQ(list->dataSource().size(), 43u);
}

TEST_F(MyShareViewTest, AFailedPageIsAskedForAgainByTheNextPull) {
    open(sharedPage(1, 40));
    stopServer();
    // The pull is made by hand because pull() would wait for a request to be recorded, and the
    // stopped server records none.
    list->footer()->beginRefreshing();
    settle();
    EXPECT_EQ(list->curPage(), 1) << "the failed page is taken back";
    EXPECT_TRUE(isShowing(MyShareView::NetworkTip));
    EXPECT_EQ(list->dataSource().size(), 40u);
    restartServer();
    pull(false, sharedPage(41, 2));
    // The page went from 2 back to 1 on the failure, so the next pull asks for 2 again and no
    // articles are left out.
    EXPECT_EQ(lastPageAsked(), "2");
    EXPECT_EQ(list->dataSource().size(), 42u);
}

TEST_F(MyShareViewTest, EachArticleHasTheRowOfItsPicturesWithoutTagsOrReadDimming) {
    open(devserver::envelope(0, "",
                             json::array({sharedArticle(1, 0), sharedArticle(2, 1), sharedArticle(3, 3),
                                          sharedArticle(4, 1, std::string(60, 'x'))})
                                 .dump()));
    auto& table = *list->tableView();
    // No picture gives cellID1, one gives cellID2 and three give cellID3. The cells are reused by
    // these names, so an article under the wrong one would get a row built for another layout.
    EXPECT_EQ(table.cellForRow({0, 0})->reuseIdentifier(), "cellID1");
    EXPECT_EQ(table.cellForRow({0, 1})->reuseIdentifier(), "cellID2");
    EXPECT_EQ(table.cellForRow({0, 2})->reuseIdentifier(), "cellID3");
    // Rows 1 and 3 both have one picture and differ in the title alone, which is 60 characters
    // long in the second.
    EXPECT_DOUBLE_EQ(table.rectForRow({0, 1}).height(), table.rectForRow({0, 3}).height())
        << "beside its pictures the title does not count";
    for (const auto& article : list->dataSource()) {
        // The server sent attr_id 1 for each of them. The list overwrites it with -1 in the model,
        // which is what keeps the tags off the rows.
        EXPECT_EQ(article->attr_info->attr_id, -1) << article->article_id;
    }

    ASSERT_TRUE(tapText("分享的文章1"));
    transition();
    appNav()->popViewController(false);
    transition();
    // The label is looked up after the return, so its colour is the one shown once the article has
    // been read.
    auto title = std::dynamic_pointer_cast<kit::ui::Label>(host().findText("分享的文章1"));
    ASSERT_TRUE(title);
    EXPECT_NE(title->textColor(), ReadGrey) << "a read article is not dimmed";
}

TEST_F(MyShareViewTest, ATappedArticleIsRecordedReadCountedAndOpened) {
    open(devserver::envelope(0, "", json::array({sharedArticle(12), sharedArticle(0, 0, "不打开的文章")}).dump()));
    // The pointer is kept from before the tap, so the checks below see the list's own article
    // being changed and handed on.
    auto article = list->dataSource()[0];
    ASSERT_TRUE(tapText("分享的文章12"));
    transition();
    auto opened = std::dynamic_pointer_cast<DiscoverInfoVC>(appNav()->topViewController());
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->artModel(), article);
    // The article came with 7 reads; the tap adds one in the model without a new page being asked
    // for.
    EXPECT_EQ(article->read_num, 8);
    EXPECT_TRUE(MMDBManager::sharedManager()->articleIsRead(article));
    appNav()->popViewController(false);
    transition();

    auto unopened = list->dataSource()[1];
    ASSERT_TRUE(tapText("不打开的文章"));
    transition();
    EXPECT_FALSE(std::dynamic_pointer_cast<DiscoverInfoVC>(appNav()->topViewController())) << "the id 0 opens nothing";
    // The count and the read mark do not depend on the screen being opened: an article with id 0
    // also goes from 7 to 8 and is recorded as read.
    EXPECT_EQ(unopened->read_num, 8);
    EXPECT_TRUE(MMDBManager::sharedManager()->articleIsRead(unopened));
}

} // namespace

} // namespace my_share_view_test
