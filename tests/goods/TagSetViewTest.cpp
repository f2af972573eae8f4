// The tag row under a goods cell's title as a person sees and taps it: where the tags go, how
// high the row is, the tag colours by day, at night and muted, and a tapped tag reaching the cell.
#include "WindowTest.h"

#include "goods/GoodsCellTagButton.h"
#include "goods/TagSetView.h"

#include "store/TagModel.h"

#include "kit/base/AppContext.h"
#include "kit/base/NotificationCenter.h"

namespace tag_set_view_test {

namespace {

using namespace kit::ui;

// Builds one tag per width, in order. The widths are put straight into nameWidth, so the expected
// frames can be worked out by hand and do not hang on how wide a font draws the names.
std::vector<std::shared_ptr<TagModel>> tagsOfWidths(std::initializer_list<double> widths) {
    std::vector<std::shared_ptr<TagModel>> tags;
    for (double width : widths) {
        auto tag = std::make_shared<TagModel>();
        // The size is read before the push, so numbering starts at 1 and the id matches the number
        // in the name: the second tag has tag_id 2 and is called "标签2".
        tag->tag_id = int64_t(tags.size()) + 1;
        tag->tagName = "标签" + std::to_string(tags.size() + 1);
        tag->nameWidth = width;
        tags.push_back(tag);
    }
    return tags;
}

class TagSetViewTest : public testing_support::WindowTest {
protected:
    // Hands over the tags first and the width second. The tests that read the row's frame keep
    // this order again whenever they change the tags.
    std::shared_ptr<TagSetView> showRow(std::initializer_list<double> widths, double width, int64_t style) {
        auto row = std::make_shared<TagSetView>();
        window->addSubview(row);
        row->setTagArray(tagsOfWidths(widths));
        row->setWidth(width, style);
        return row;
    }
};

// A tag stays on its line if its right end is at most the row width less 12, here 188: 122 + 66 =
// 188 still fits. Styles 1 and 3 start at x 12, style 2 at x 8, and 10 pt separate neighbours. The
// height is 18 for the first line plus 20 for each further one, so four lines give 18 + 3 * 20 =
// 78, and a row without tags is 0 high.
TEST_F(TagSetViewTest, TagsFlowFromTheMarginAndWrapIntoLinesTwentyApart) {
    struct Case {
        std::vector<double> widths;
        double rowWidth;
        int64_t style;
        std::vector<Point> origins;
        double height;
    };
    const Case cases[] = {
        {{}, 200, 1, {}, 0},
        {{40, 50}, 200, 1, {{12, 0}, {62, 0}}, 18},
        {{40, 50}, 200, 2, {{8, 0}, {58, 0}}, 18},
        // 12 + 40 + 10 + 50 + 10 = 122; a third of 70 would end at 192 > 188.
        {{40, 50, 70}, 200, 1, {{12, 0}, {62, 0}, {12, 20}}, 38},
        {{40, 50, 66}, 200, 1, {{12, 0}, {62, 0}, {122, 0}}, 18},
        // Too wide for any line: even the first tag moves down, leaving the first line empty.
        {{190}, 200, 1, {{12, 20}}, 38},
        {{100, 100, 100, 100}, 200, 3, {{12, 0}, {12, 20}, {12, 40}, {12, 60}}, 78},
    };
    for (const auto& c : cases) {
        auto row = std::make_shared<TagSetView>();
        window->addSubview(row);
        std::vector<std::shared_ptr<TagModel>> tags;
        for (double width : c.widths) {
            auto tag = std::make_shared<TagModel>();
            tag->nameWidth = width;
            tags.push_back(tag);
        }
        row->setTagArray(tags);
        row->setWidth(c.rowWidth, c.style);
        // Fatal on a mismatch, because the loop below indexes the buttons by the expected origins.
        ASSERT_EQ(row->tagBtnArray().size(), c.origins.size());
        for (std::size_t i = 0; i < c.origins.size(); ++i) {
            EXPECT_EQ(row->tagBtnArray()[i]->frame(), (Rect{c.origins[i], {c.widths[i], 20}})) << i;
        }
        EXPECT_EQ(row->frame(), (Rect{0, 0, c.rowWidth, c.height}));
        // The static function gets only widths, row width and style, with no view. It must give
        // the same height as the row that was really laid out.
        EXPECT_DOUBLE_EQ(TagSetView::heightForTagWidths(c.widths, c.rowWidth, c.style), c.height);
    }
}

TEST_F(TagSetViewTest, TappingATagHandsItToTheRowsOwner) {
    auto row = showRow({60, 60}, 320, 1);
    row->setFrame({0, 100, 320, 18});
    std::shared_ptr<TagModel> tapped;
    // The callback is set after the buttons have been built, so a button has to find the row's
    // current callback at the moment of the tap.
    row->setSelectTag([&](const std::shared_ptr<TagModel>& tag) { tapped = tag; });
    ASSERT_TRUE(host.tap(host.findText("标签2")));
    ASSERT_TRUE(tapped);
    EXPECT_EQ(tapped->tag_id, 2);
}

// Counting subviews, not just tagBtnArray(), shows that the old buttons have left the view tree as
// well. Going from three tags to one and then to none also covers the shrinking row.
TEST_F(TagSetViewTest, NewTagsReplaceTheOldButtons) {
    auto row = showRow({60, 60, 60}, 320, 1);
    row->setTagArray(tagsOfWidths({30}));
    row->setWidth(320, 1);
    EXPECT_EQ(row->subviews().size(), 1u);
    EXPECT_EQ(row->tagBtnArray().front()->displayedText(), "标签1");
    row->setTagArray({});
    row->setWidth(320, 1);
    EXPECT_TRUE(row->subviews().empty());
    // Without tags the row collapses to 0 and does not keep the 18 pt of a single line.
    EXPECT_DOUBLE_EQ(row->frame().height(), 0);
}

TEST_F(TagSetViewTest, TagsAreYellowByDayGreyAtNightAndMutedUntilTheNextChange) {
    const Color day = Color::fromRGB(255, 192, 0);
    const Color night = Color::fromRGB(92, 92, 92);
    const Color muted = Color::fromRGB(123, 123, 123);
    auto row = showRow({60}, 320, 1);
    auto button = row->tagBtnArray().front();
    EXPECT_EQ(button->titleLabel()->textColor(), day);
    EXPECT_EQ(button->bottomLine()->backgroundColor(), day);
    // The line is inset 2 pt on both sides of the 60 pt button: 60 - 2 * 2 = 56.
    EXPECT_EQ(button->bottomLine()->frame(), (Rect{2, 15, 56, 0.5}));

    row->setShoWeak(true);
    // The muted flag is set first and the tags are given again, which makes new buttons. The
    // button has to be fetched anew, since the one held so far belongs to the old set.
    row->setTagArray(tagsOfWidths({60}));
    button = row->tagBtnArray().front();
    EXPECT_EQ(button->titleLabel()->textColor(), muted);

    auto& center = kit::AppContext::current().notifications();
    // The note recolours the existing button and overrides the muted colour. Switching back to day
    // gives yellow, not the muted grey, although the flag was never cleared.
    center.post("nightMode", true);
    EXPECT_EQ(button->titleLabel()->textColor(), night);
    EXPECT_EQ(button->bottomLine()->backgroundColor(), night);
    center.post("nightMode", false);
    EXPECT_EQ(button->titleLabel()->textColor(), day);
}

} // namespace

} // namespace tag_set_view_test
