// The steps the goods feed screens share through their base, over the feed screens themselves: the
// rows' countdowns take the shared timer back each time the screen appears (a tip bar or another
// list may have taken it meanwhile), and a memory warning empties the picture memory cache and the
// URL cache.
#include "net/state/ServerAppFixture.h"

#include "feeds/SiftFeedListViewController.h"
#include "feeds/search/SearchListViewController.h"
#include "feeds/sift/FreeListViewController.h"
#include "feeds/sift/TagListController.h"
#include "goods/TagListViewController.h"
#include "watch/notices/NoticeFeedListViewController.h"

#include "store/NoticeModel.h"
#include "store/TagModel.h"
#include "widgets/MMTimer.h"

#include "kit/net/HttpClient.h"
#include "kit/net/ImageLoader.h"
#include "kit/net/UrlCache.h"
#include "kit/ui/NavigationController.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace mm_feed_view_controller_test {

namespace {

// A feed screen that counts the ticks its countdowns receive.
struct TickCount {
    virtual ~TickCount() = default;
    int ticks = 0;
};

// Joins a real feed screen with the counter, so one object can go on the stack as a feed screen
// and be read as a TickCount. The override does not call the screen's own refresh: ticks are
// counted and the rows' countdowns are not redrawn.
template <class Screen> class Counted : public Screen, public TickCount {
public:
    void refreshCountDownAction() override { ++ticks; }
};

// One test parameter: the name that ends the test's name, and a maker, so that each test gets a
// new screen.
struct FeedScreen {
    const char* name;
    std::function<std::shared_ptr<MMFeedViewController>()> make;
};

// For screens that can be shown as constructed; those that need a tag, type or slot first have
// their own maker in the table.
template <class Screen> FeedScreen feed(const char* name) {
    return {name, [] {
                return std::make_shared<Counted<Screen>>();
            }};
}

// The table holds makers and no screens: it is filled before main, when no app is running yet, and
// a screen is built only when SetUp calls its maker.
const FeedScreen Screens[] = {
    feed<SiftFeedListViewController>("tagFeed"),
    feed<SearchListViewController>("search"),
    feed<FreeListViewController>("freeGoods"),
    {"tagList",
     [] {
         auto screen = std::make_shared<Counted<TagListController>>();
         auto tag = TagModel::initTag();
         tag->tag_id = 15;
         tag->tagName = "鞋包";
         screen->setTagModel(tag);
         return screen;
     }},
    {"bestSellers",
     [] {
         auto screen = std::make_shared<Counted<TagListViewController>>();
         screen->setType(TagListViewController::BestSellers);
         return screen;
     }},
    {"saleSlot",
     [] {
         auto screen = std::make_shared<Counted<NoticeFeedListViewController>>();
         auto slot = std::make_shared<NoticeModel>();
         slot->hour = 10;
         screen->setCurNotice(slot);
         return screen;
     }},
};

class FeedScreenSteps : public net_tests::ServerAppFixture, public testing::WithParamInterface<FeedScreen> {
protected:
    // When a test body starts, the screen is already on the stack and its first loads have ended,
    // so later ticks and cache changes come from the test's own steps.
    void SetUp() override {
        ServerAppFixture::SetUp();
        screen = GetParam().make();
        appNav()->pushViewController(screen, false);
        transition();
        ASSERT_TRUE(waitForQuiet());
    }
    // MMFeedViewController knows nothing of TickCount, so this casts across the two bases of
    // Counted. A table entry made without Counted would throw std::bad_cast here.
    int ticks() const { return dynamic_cast<TickCount&>(*screen).ticks; }

    std::shared_ptr<MMFeedViewController> screen;
};

TEST_P(FeedScreenSteps, TheCountdownsTakeTheSharedTimerBackWhenTheScreenAppearsAgain) {
    advance(60);
    EXPECT_GE(ticks(), 1);

    auto other = std::make_shared<int>(0);
    // Takes the timer away from the feed screen, as a tip bar would; the plain screen pushed next
    // only covers the list.
    MMTimer::sharedTimer()->setTargetAction(other, [other] { ++*other; });
    appNav()->pushViewController(std::make_shared<kit::ui::ViewController>(), false);
    transition();
    // Read after the transition, so a tick during the slide is not taken for one received while
    // covered.
    int covered = ticks();
    advance(60);
    EXPECT_EQ(ticks(), covered) << "another target holds the timer";

    appNav()->popViewController(false);
    transition();
    advance(60);
    // Nothing in the test gives the timer back, so this tick is owed to the screen appearing
    // again; exactly one is due in 60 seconds.
    EXPECT_EQ(ticks(), covered + 1);
}

TEST_P(FeedScreenSteps, AMemoryWarningEmptiesThePictureAndURLCaches) {
    auto pictures = kit::ImageLoader::shared();
    auto picture = std::make_shared<kit::DecodedImage>();
    picture->width = picture->height = 1;
    // One pixel of four bytes: width, height, stride and the length of the pixel string have to
    // agree.
    picture->stride = 4;
    picture->pixels = std::string(4, '\xff');
    pictures->storeImage(picture, "http://example.com/goods.png", false);
    kit::HttpRequest request;
    request.url = serverBase() + "/static/a.json";
    kit::HttpResponse response;
    response.statusCode = 200;
    response.headers = {{"Cache-Control", "max-age=600"}};
    // max-age lets the cache keep the reply, and the assertion proves it was kept, so the miss
    // after the warning is the warning's doing.
    ASSERT_TRUE(kit::UrlCache::shared()->storeResponse(request, response, "{}"));

    host().memoryWarning();
    EXPECT_FALSE(pictures->imageFromMemory("http://example.com/goods.png"));
    EXPECT_FALSE(kit::UrlCache::shared()->cachedResponse(request));
}

// The name becomes the last part of the test's name, so it must be unique in the table and hold no
// spaces or dashes. Six screens and two tests give twelve runs.
INSTANTIATE_TEST_SUITE_P(FeedScreens, FeedScreenSteps, testing::ValuesIn(Screens),
                         [](const testing::TestParamInfo<FeedScreen>& info) { return std::string(info.param.name); });

} // namespace

} // namespace mm_feed_view_controller_test
