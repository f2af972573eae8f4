// The recommend list's end line in the running app, read as a person reads 推荐 to its end on a
// 320-point and a 414-point screen: the first time it shows, its two lines lie whole inside the
// window, centred under the goods.
#include "app/RunningAppTest.h"

#include "home/FirstView.h"
#include "home/RecommendListView.h"

#include "feeds/NewTagView.h"

#include "kit/base/AppContext.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/Text.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace recommend_end_line_test {

namespace {

using kit::ui::Rect;
using kit::ui::Size;

constexpr int64_t RecommendTag = 66;

class RecommendEndLineTest : public RunningAppTest, public testing::WithParamInterface<Size> {
protected:
    // The home page on 推荐, its first goods in.
    std::shared_ptr<RecommendListView> openRecommend() {
        launchPastFirstRun(GetParam());
        if (!waitForQuiet()) {
            return nullptr;
        }
        auto page = homePage();
        if (!page) {
            return nullptr;
        }
        kit::AppContext::current().notifications().post("GetData");
        if (!waitUntil([&] { return page->subViewArray().size() > 1 && !page->isRequestingTags(); })) {
            return nullptr;
        }
        advance(0.5);
        // The root screen announces a new channel over everything; the person closes it.
        if (auto announced = host().find<NewTagView>()) {
            announced->closeAction();
            advance(1);
        }
        for (size_t slot = 1; slot < page->subViewArray().size(); ++slot) {
            auto list = std::dynamic_pointer_cast<RecommendListView>(page->listAt(int64_t(slot)));
            if (list && list->tagModel() && list->tagModel()->tag_id == RecommendTag) {
                page->didSelectNameButtonIndex(int64_t(slot));
                advance(0.5);
                if (!waitUntil([&] { return !list->goodsArray().empty() && !list->isRequesting(); })) {
                    return nullptr;
                }
                return list;
            }
        }
        return nullptr;
    }
    // A finger flicks the list on towards its end; it comes to rest with the page it asked for in.
    void flick(const std::shared_ptr<RecommendListView>& list) {
        ASSERT_TRUE(host().drag(list->collectionView(), {0, -300}, 0.1));
        advance(3);
        ASSERT_TRUE(waitForQuiet());
        advance(0.5);
        list->collectionView()->layoutIfNeeded();
    }
};

TEST_P(RecommendEndLineTest, TheEndLineReadsWholeAndCentredTheFirstTimeItShows) {
    auto list = openRecommend();
    ASSERT_TRUE(list);
    auto view = list->collectionView();
    std::shared_ptr<kit::ui::CollectionReusableView> footer;
    for (int flicks = 0; flicks < 400 && !footer; ++flicks) {
        flick(list);
        footer = view->supplementaryView(kit::ui::CollectionElementKind::SectionFooter, 0);
    }
    ASSERT_TRUE(footer) << "the end line never came";
    EXPECT_EQ(int64_t(list->goodsArray().size()), RecommendListView::recommendCount());
    // On to the very end, where the whole footer shows: it is still the view first handed out.
    ASSERT_TRUE(host().drag(view, {0, -300}, 0.3));
    advance(3);
    view->layoutIfNeeded();
    ASSERT_DOUBLE_EQ(view->contentOffset().y, view->maximumContentOffset().y);
    ASSERT_EQ(view->supplementaryView(kit::ui::CollectionElementKind::SectionFooter, 0), footer);

    std::shared_ptr<kit::ui::Label> line;
    for (const auto& subview : footer->subviews()) {
        if (auto label = std::dynamic_pointer_cast<kit::ui::Label>(subview)) {
            line = label;
        }
    }
    ASSERT_TRUE(line);
    std::string count = std::to_string(RecommendListView::recommendCount());
    EXPECT_EQ(line->visibleLines(),
              (std::vector<std::string>{"今天为你推荐的" + count + "个推荐商品全部看完了", "看看其他优惠频道吧~"}));
    EXPECT_EQ(line->frame(), footer->bounds()) << "the line covers its footer";

    Rect window = host().window()->bounds();
    auto rects = line->textLayout().rangeRects(0, kit::utf16Length(line->text()), line->bounds());
    ASSERT_EQ(rects.size(), 2u);
    for (const Rect& inLabel : rects) {
        Rect shown = line->convertRectTo(inLabel, nullptr);
        EXPECT_GE(shown.minX(), 0) << "window " << window.width();
        EXPECT_LE(shown.maxX(), window.width()) << "window " << window.width();
        EXPECT_GE(shown.minY(), 0);
        EXPECT_LE(shown.maxY(), window.height());
        EXPECT_NEAR(shown.midX(), window.width() / 2, 1) << "centred in the window " << window.width();
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, RecommendEndLineTest, testing::Values(Size{320, 568}, Size{414, 896}),
                         [](const testing::TestParamInfo<Size>& info) {
                             return std::to_string(int(info.param.width)) + "x" +
                                    std::to_string(int(info.param.height));
                         });

} // namespace

} // namespace recommend_end_line_test
