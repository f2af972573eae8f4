// The channel editor of the running app's home page, worked with real touches: it opens from the
// stored lists, tiles are tapped, long-pressed and dragged on a 320-pt screen, applying it changes
// the tabs for good (also after a relaunch), and swiping it away changes nothing.
#include "app/RunningAppTest.h"

#include "home/FirstTopScrollView.h"
#include "home/FirstView.h"
#include "home/TagEditView.h"
#include "home/TagTouchView.h"

#include "app/AppDelegate.h"
#include "app/MainView.h"
#include "app/MainViewController.h"
#include "feeds/NewTagView.h"
#include "store/ChannelManager.h"
#include "store/TagModel.h"
#include "widgets/BundlePicture.h"

#include "kit/base/AppContext.h"
#include "kit/base/Files.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/Settings.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace tag_edit_view_test {

namespace {

using Names = std::vector<std::string>;
using kit::ui::Point;

const Names Mine{"搜索", "推荐", "热门", "女装", "鞋包", "美食", "足迹"};
const Names More{"限时", "美妆", "母婴", "数码", "家居"};

std::vector<std::shared_ptr<TagModel>> tagsNamed(const Names& names) {
    static const std::vector<std::pair<std::string, int64_t>> ids{
        {"搜索", -99}, {"推荐", 66}, {"热门", 76}, {"女装", 12}, {"鞋包", 15}, {"美食", 21},
        {"足迹", -10}, {"限时", 48}, {"美妆", 27}, {"母婴", 33}, {"数码", 39}, {"家居", 52}};
    std::vector<std::shared_ptr<TagModel>> tags;
    for (const auto& name : names) {
        auto tag = TagModel::initTag();
        tag->tagName = name;
        for (const auto& [known, id] : ids) {
            if (known == name) {
                tag->tag_id = id;
            }
        }
        // The server's top channels.
        tag->isTop = tag->tag_id == 66 || tag->tag_id == 76 || tag->tag_id == 48 || tag->tag_id == 12;
        tags.push_back(tag);
    }
    return tags;
}

Names namesOf(const TagTouchView::Tiles& tiles) {
    Names names;
    for (const auto& tile : tiles) {
        names.push_back(tile->tagModel()->tagName);
    }
    return names;
}

Names namesOf(const std::vector<std::shared_ptr<TagModel>>& tags) {
    Names names;
    for (const auto& tag : tags) {
        names.push_back(tag->tagName);
    }
    return names;
}

class TagEditViewTest : public RunningAppTest {
protected:
    void SetUp() override {
        launchPastFirstRun();
        findPage();
        // The app's own tag requests come first (the launch's, and the login's when it lands after
        // it), each answered; then the user's earlier choice is what is stored.
        ASSERT_TRUE(waitForRequests("Subscribe/getTagList_v2"));
        ASSERT_TRUE(waitUntil([&] { return page->subViewArray().size() > 1 && !page->isRequestingTags(); }));
        ASSERT_TRUE(waitForQuiet());
        advance(1);
        // The root screen announces a new remind tag over everything; the user closes it.
        if (auto announced = host().find<NewTagView>()) {
            announced->closeAction();
            advance(1);
        }
        ASSERT_TRUE(waitForQuiet());
        store(Mine, More);
        page->reloadListsWithTagArray(tagsNamed(Mine));
        advance(0.5);
    }
    void findPage() {
        page = homePage();
        ASSERT_TRUE(page);
    }
    // As the home page stores an applied editor (限时 is a top channel the user left out), so that
    // a later tag list from the server keeps the choice.
    static void store(const Names& mine, const Names& more) {
        ChannelManager::sharedManager()->keyedArchiverMarkedTags(tagsNamed(mine));
        ChannelManager::sharedManager()->keyedArchiverUnmarkedTags(tagsNamed(more));
        kit::AppContext::current().settings().setObject("Blacklist", kit::Value{{"48", true}});
    }
    static Names stored() {
        return namesOf(ChannelManager::sharedManager()->getMarkedTagsArray().value_or(FirstView::Tags{}));
    }
    Names tabs() const { return namesOf(page->topScrollView()->tagsArray()); }

    // The strip's more button, as a person taps it: opens (or applies and closes) the editor.
    void tapMore() {
        ASSERT_TRUE(host().tap(page->topScrollView()->moreBtn()));
        advance(0.5);
    }
    void openEditor() {
        tapMore();
        editor = page->tagEditView();
        ASSERT_TRUE(editor);
    }
    // The strip's edit button switches edit mode on or off.
    void toggleEditing() {
        ASSERT_TRUE(host().tap(page->topScrollView()->editBtn()));
        advance(0.1);
    }
    std::shared_ptr<TagTouchView> tile(const std::string& name) const {
        for (const auto* tiles : {&editor->viewArr1(), &editor->viewArr2()}) {
            for (const auto& found : *tiles) {
                if (found->tagModel()->tagName == name) {
                    return found;
                }
            }
        }
        return nullptr;
    }
    Point inWindow(Point inContent) const {
        return editor->contentView()->convertPointTo(inContent, host().window().get());
    }
    Point centreOf(const std::shared_ptr<TagTouchView>& t) const {
        kit::ui::Rect frame = t->frame();
        return inWindow({frame.midX(), frame.midY()});
    }
    // A finger takes the tile by its middle and lets go with the middle at `to` (the editor's content).
    void drag(const std::string& name, Point to) {
        auto t = tile(name);
        ASSERT_TRUE(t) << name;
        host().drag(centreOf(t), inWindow(to), 0.4);
        advance(0.5);
    }
    static void expectNear(const kit::ui::Rect& shown, const kit::ui::Rect& place, const std::string& name) {
        EXPECT_NEAR(shown.x(), place.x(), 1e-9) << name;
        EXPECT_NEAR(shown.y(), place.y(), 1e-9) << name;
        EXPECT_EQ(shown.size, place.size) << name;
    }
    // Every tile stands on its place of the grid.
    void expectOnGrid() const {
        auto grid = TagTouchView::Grid::current();
        const auto& mine = editor->viewArr1();
        size_t S = TagTouchView::Grid::rows(mine.size()) + 1;
        for (size_t k = 0; k < mine.size(); ++k) {
            expectNear(mine[k]->frame(), grid.mine(k), mine[k]->tagModel()->tagName);
            EXPECT_TRUE(mine[k]->marked());
        }
        const auto& more = editor->viewArr2();
        for (size_t k = 0; k < more.size(); ++k) {
            expectNear(more[k]->frame(), grid.more(k, S), more[k]->tagModel()->tagName);
            EXPECT_FALSE(more[k]->marked());
        }
        EXPECT_NEAR(editor->titleLabel2()->frame().y(), grid.captionY(S), 1e-9);
    }

    std::shared_ptr<FirstView> page;
    std::shared_ptr<TagEditView> editor;
};

TEST_F(TagEditViewTest, OpensFromTheStoredListsOnTheGrid) {
    openEditor();
    EXPECT_EQ(namesOf(editor->viewArr1()), Mine);
    EXPECT_EQ(namesOf(editor->viewArr2()), More);
    EXPECT_DOUBLE_EQ(editor->frame().y(), FirstView::EditorTop);
    EXPECT_TRUE(isShowing(TagEditView::CaptionText));
    expectOnGrid();
    auto grid = TagTouchView::Grid::current();
    EXPECT_DOUBLE_EQ(grid.w, 67.5) << "four tiles and five gaps across 320 points";
    EXPECT_DOUBLE_EQ(editor->contentView()->contentSize().height, (3 + 2 + 1) * (grid.h + 10) + 30);
    EXPECT_EQ(tile("搜索")->label()->textColor(), kit::ui::Color::fromRGB(228, 44, 49));
    EXPECT_EQ(tile("足迹")->icon()->image(), bundlePicture("foot_red.png"));
    EXPECT_EQ(tile("女装")->label()->textColor(), kit::ui::Color::fromRGB(99, 99, 99));

    // With no stored choice the editor shows every cached channel and nothing left out.
    page->endEdiTag();
    advance(0.5);
    std::filesystem::remove(host().context().folders().documents() / "MarkedTagCacheData");
    openEditor();
    EXPECT_EQ(editor->viewArr1().size(), ChannelManager::sharedManager()->getTagsArray().size());
    EXPECT_TRUE(editor->viewArr2().empty());
}

TEST_F(TagEditViewTest, TapsOutsideEditModeAddAChannelOrChooseOne) {
    openEditor();
    ASSERT_TRUE(host().tap(tile("限时")));
    advance(0.5);
    EXPECT_EQ(namesOf(editor->viewArr1()), (Names{"搜索", "推荐", "热门", "女装", "鞋包", "美食", "限时", "足迹"}));
    EXPECT_EQ(page->tagEditView(), editor) << "adding keeps the editor open";
    EXPECT_EQ(stored(), Mine) << "nothing is applied yet";

    // A ninth channel starts a new row: the caption and the more grid move down one row.
    double captionY = editor->titleLabel2()->frame().y();
    ASSERT_TRUE(host().tap(tile("美妆")));
    advance(0.5);
    EXPECT_DOUBLE_EQ(editor->titleLabel2()->frame().y(), captionY + TagTouchView::Grid::current().Q);
    expectOnGrid();

    // A tap on one of my channels applies the editor and shows that channel.
    ASSERT_TRUE(host().tap(tile("美食")));
    advance(0.5);
    EXPECT_FALSE(page->tagEditView());
    Names applied{"搜索", "推荐", "热门", "女装", "鞋包", "美食", "限时", "美妆", "足迹"};
    EXPECT_EQ(tabs(), applied);
    EXPECT_EQ(stored(), applied);
    EXPECT_EQ(page->curIndex(), 5);
    EXPECT_EQ(page->topScrollView()->selectedIndex(), 5);
}

TEST_F(TagEditViewTest, FixedTilesChooseOutsideEditModeAndIgnoreItsTouches) {
    openEditor();
    ASSERT_TRUE(host().longPress(tile("推荐")));
    advance(0.2);
    EXPECT_FALSE(tile("女装")->isEdit()) << "a long press on a fixed tile starts nothing";

    ASSERT_TRUE(host().longPress(tile("女装")));
    advance(0.2);
    EXPECT_TRUE(tile("女装")->isEdit());
    EXPECT_TRUE(tile("限时")->isEdit());
    EXPECT_FALSE(tile("推荐")->isEdit());
    EXPECT_TRUE(page->topScrollView()->isEdit()) << "the strip shows its done button";
    EXPECT_EQ(tile("女装")->bgImg()->image(), bundlePicture(TagTouchView::EditPicture));
    EXPECT_EQ(tile("推荐")->bgImg()->image(), bundlePicture(TagTouchView::NormalPicture));

    ASSERT_TRUE(host().tap(tile("推荐")));
    ASSERT_TRUE(host().tap(tile("足迹")));
    advance(0.5);
    EXPECT_EQ(namesOf(editor->viewArr1()), Mine);
    EXPECT_EQ(page->tagEditView(), editor);

    // Outside edit mode the footprints tile chooses its tab.
    toggleEditing();
    EXPECT_FALSE(tile("女装")->isEdit());
    ASSERT_TRUE(host().tap(tile("足迹")));
    advance(0.5);
    EXPECT_FALSE(page->tagEditView());
    EXPECT_EQ(page->curIndex(), 6);
}

TEST_F(TagEditViewTest, TapsInEditModeMoveChannelsBetweenTheGroups) {
    kit::AppContext::current().settings().setInteger(FirstTopScrollView::SelectTagSetting, 12);
    page->didSelectNameButtonIndex(3);
    advance(0.5);
    openEditor();
    toggleEditing();
    ASSERT_TRUE(tile("女装")->isEdit());

    ASSERT_TRUE(host().tap(tile("女装")));
    advance(0.5);
    EXPECT_EQ(page->curIndex(), 2) << "the tab selected before editing left: the one before it shows";
    ASSERT_TRUE(host().tap(tile("家居")));
    advance(0.5);
    EXPECT_EQ(namesOf(editor->viewArr1()), (Names{"搜索", "推荐", "热门", "鞋包", "美食", "家居", "足迹"}));
    EXPECT_EQ(namesOf(editor->viewArr2()), (Names{"限时", "美妆", "母婴", "数码", "女装"}));
    expectOnGrid();

    // The strip's more button applies it.
    tapMore();
    EXPECT_FALSE(page->tagEditView());
    EXPECT_EQ(tabs(), (Names{"搜索", "推荐", "热门", "鞋包", "美食", "家居", "足迹"}));
    EXPECT_EQ(namesOf(ChannelManager::sharedManager()->getUnmarkedTagsArray().value_or(FirstView::Tags{})),
              (Names{"限时", "美妆", "母婴", "数码", "女装"}));

    page.reset();
    editor.reset();
    size_t asked = received("Subscribe/getTagList_v2").size();
    holdServerReply("Subscribe/getTagList_v2");
    ASSERT_TRUE(host().relaunch());
    findPage();
    Names applied{"搜索", "推荐", "热门", "鞋包", "美食", "家居", "足迹"};
    EXPECT_EQ(tabs(), applied) << "kept after a relaunch";
    // The server's tags that come after the relaunch keep the top channels the user left out; its
    // reminder tab, which the stored choice never saw, joins them. Every tag request the relaunch
    // sends is answered.
    ASSERT_TRUE(waitForRequests("Subscribe/getTagList_v2", asked + 1));
    ASSERT_TRUE(waitUntil([&] {
        releaseReplies();
        return !page->isRequestingTags() && !host().isBusy();
    }));
    EXPECT_EQ(tabs(), (Names{"搜索", "推荐", "热门", "鞋包", "美食", "家居", "提醒", "足迹"}));
}

TEST_F(TagEditViewTest, DragsReorderOrMoveAcrossByWhereTheTileIsLetGo) {
    auto grid = TagTouchView::Grid::current();
    // My channels fill two rows: the more grid starts on the fourth.
    double T = grid.moreTop(3);
    auto mine = [&](size_t k) {
        return Point{grid.mine(k).midX(), grid.mine(k).midY()};
    };
    auto more = [&](size_t k) {
        return Point{grid.more(k, 3).midX(), grid.more(k, 3).midY()};
    };
    struct Case {
        const char* what;
        std::string tile;
        Point to;
        Names mine;
        Names more;
    };
    const Case cases[] = {
        {"over the first tile: nothing", "鞋包", mine(0), Mine, More},
        {"to the second place", "美食", mine(1), {"搜索", "美食", "推荐", "热门", "女装", "鞋包", "足迹"}, More},
        {"back where it started", "热门", Point{mine(2).x + 20, mine(2).y + 10}, Mine, More},
        {"past the bottom of the more grid",
         "鞋包",
         Point{120, 300},
         {"搜索", "推荐", "热门", "女装", "美食", "足迹"},
         {"限时", "美妆", "母婴", "数码", "家居", "鞋包"}},
        {"above the more grid, left of my grid",
         "美妆",
         Point{2, T - 40},
         {"搜索", "推荐", "热门", "女装", "鞋包", "美食", "美妆", "足迹"},
         {"限时", "母婴", "数码", "家居"}},
        {"along the more grid's top row", "限时", more(2), Mine, {"美妆", "母婴", "限时", "数码", "家居"}},
        {"onto the fourth column at 320 points", "美妆", more(3), Mine, {"限时", "母婴", "数码", "家居", "美妆"}},
        {"a more channel into my grid",
         "母婴",
         mine(3),
         {"搜索", "推荐", "热门", "母婴", "女装", "鞋包", "美食", "足迹"},
         {"限时", "美妆", "数码", "家居"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        openEditor();
        toggleEditing();
        drag(c.tile, c.to);
        EXPECT_EQ(namesOf(editor->viewArr1()), c.mine);
        EXPECT_EQ(namesOf(editor->viewArr2()), c.more);
        expectOnGrid();
        EXPECT_EQ(page->tagEditView(), editor) << "a drag never closes the editor";
        // Closed without applying: the next case starts from the stored lists again.
        page->endEdiTag();
        advance(0.5);
    }
    EXPECT_EQ(stored(), Mine);
}

TEST_F(TagEditViewTest, SwipingTheEditorAwayChangesNothing) {
    openEditor();
    ASSERT_TRUE(host().tap(tile("限时")));
    advance(0.5);
    ASSERT_EQ(editor->viewArr1().size(), Mine.size() + 1);

    // Below the grids, where no tile lies.
    Point from = inWindow({160, 330});
    host().drag(from, {from.x, from.y - 150}, 0.2);
    advance(0.5);
    EXPECT_FALSE(page->tagEditView());
    EXPECT_FALSE(page->topScrollView()->moreEdit());
    EXPECT_EQ(tabs(), Mine);
    EXPECT_EQ(stored(), Mine);

    openEditor();
    EXPECT_EQ(namesOf(editor->viewArr1()), Mine) << "the stored lists again";
    EXPECT_EQ(namesOf(editor->viewArr2()), More);
}

} // namespace

} // namespace tag_edit_view_test
