// The back button stands out from every bar it sits on, as the window shows it: the light bar of
// the article pages by day and under the night overlay, and the app's common bars of a screen
// opened over an article page.
#include "ArticleTesting.h"

#include "app/MMViewController.h"
#include "articles/DisWebViewController.h"
#include "articles/DiscoverInfoVC.h"

#include "SeenContrast.h"

#include "kit/base/AppContext.h"
#include "kit/base/Settings.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/NavigationController.h"

#include <algorithm>

namespace article_bar_skin_test {

namespace {

using namespace kit::ui;

using testing_support::contrast;
using testing_support::SeenContrast;

enum class Opened { SourcePage, Article, OverAnArticle };

class ArticleBarSkinTest : public article_testing::ArticleScreenTest {
protected:
    std::shared_ptr<MMViewController> open(Opened kind) {
        if (kind == Opened::SourcePage) {
            // A page that loads nothing: the bar is what is looked at.
            return push(std::make_shared<DisWebViewController>());
        }
        auto item = std::make_shared<ArticleModel>();
        item->article_id = "77";
        item->article_title = "夏日穿搭";
        item->article_url = DiscoverInfoVC::articleDetailURL();
        auto article = std::make_shared<DiscoverInfoVC>();
        article->setArtModel(item);
        article->setArticleChannel(1);
        push(article);
        return kind == Opened::Article ? article : push(std::make_shared<MMViewController>());
    }
    std::shared_ptr<MMViewController> push(std::shared_ptr<MMViewController> screen) {
        appNav()->pushViewController(screen, false);
        transition();
        return screen;
    }
    // The strongest contrast between a pixel of the back button and the bar beside it, row by row.
    double backButtonContrast(const MMViewController& screen) {
        auto item = screen.navigationItem().leftBarButtonItem();
        if (!item || !item->customView()) {
            ADD_FAILURE() << "no back button";
            return 0;
        }
        const View& back = *item->customView();
        Rect area = back.convertRectTo(back.bounds(), host().window().get());
        auto drawn = host().snapshot();
        if (!drawn) {
            ADD_FAILURE() << "nothing drawn";
            return 0;
        }
        constexpr double Scale = 2;
        double strongest = 1;
        for (int y = int(area.minY() * Scale); y < int(area.maxY() * Scale); ++y) {
            Color bar = drawn->pixel(int((area.maxX() + 4) * Scale), y);
            for (int x = int(area.minX() * Scale); x < int(area.maxX() * Scale); ++x) {
                strongest = std::max(strongest, contrast(drawn->pixel(x, y), bar));
            }
        }
        return strongest;
    }
};

TEST_F(ArticleBarSkinTest, TheBackButtonIsSeenAgainstEveryBarItSitsOn) {
    struct Case {
        Opened screen;
        bool night;
        const char* what;
    };
    const Case cases[] = {
        {Opened::SourcePage, false, "the source page by day"},
        {Opened::SourcePage, true, "the source page at night"},
        {Opened::Article, false, "the article by day"},
        {Opened::Article, true, "the article at night"},
        {Opened::OverAnArticle, false, "a screen over an article by day"},
        {Opened::OverAnArticle, true, "a screen over an article at night"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        kit::AppContext::current().settings().setBool("nightMode", c.night);
        auto screen = open(c.screen);
        EXPECT_GE(backButtonContrast(*screen), SeenContrast);
        ASSERT_TRUE(host().tap(screen->navigationItem().leftBarButtonItem()->customView()));
        transition();
        EXPECT_NE(appNav()->topViewController(), screen) << "the back button takes the screen away";
        while (appNav()->viewControllers().size() > 1) {
            appNav()->popViewController(false);
            transition();
        }
    }
}

} // namespace

} // namespace article_bar_skin_test
