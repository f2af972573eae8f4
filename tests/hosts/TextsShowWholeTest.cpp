// Every text a screen shows reads whole: at every picture the walks take, on the small, the 4-inch
// and a tall phone, no text's glyphs reach past the window's edge or the bounds of a view that clips
// them, save a row scrolled part way out of its list. (The window's zoom only scales the finished
// picture, drawn at the same scale whatever the zoom, so a zoomed window shows the texts of its
// size as they are checked here.)
#include "TextCuts.h"

#include "headless/EveryWalk.h"
#include "headless/Host.h"

#include "AppDelegate.h"

#include "ScreenTest.h"
#include "TempFolder.h"
#include "WindowTest.h"

#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/Window.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace texts_show_whole_test {

namespace {

using kit::ui::Label;
using kit::ui::Rect;
using kit::ui::ScrollView;
using kit::ui::View;
using text_cuts::CutText;

// What the check finds cut on the window, one line each. No text is cut on purpose: the texts the
// screens place against an edge all read whole in these terms. The tab strips' arrows lie over
// their end titles, covering them without cutting them (a covering view is not a clip), and a title
// at a strip's side is scrolled part way out; the ended goods' 已结束 stamp is a picture, not a text;
// the buy button's "去…购买" keeps its 15 pt bold and is shortened in the middle within the button.
std::vector<std::string> cutsOn(kit::ui::Window& window) {
    std::vector<std::string> found;
    for (const CutText& cut : text_cuts::cutTexts(window)) {
        found.push_back(cut.describe());
    }
    return found;
}

std::shared_ptr<Label> label(Rect frame, const std::string& text) {
    auto made = std::make_shared<Label>(frame);
    made->setFont(kit::ui::Font::system(17));
    made->setText(text);
    return made;
}

std::shared_ptr<View> clippingBox(Rect frame) {
    auto box = std::make_shared<View>(frame);
    box->setClipsToBounds(true);
    return box;
}

std::shared_ptr<View> scroller(Rect frame, kit::ui::Size content) {
    auto scroll = std::make_shared<ScrollView>(frame);
    scroll->setContentSize(content);
    return scroll;
}

std::shared_ptr<View> holding(std::shared_ptr<View> holder, const std::shared_ptr<View>& held) {
    holder->addSubview(held);
    return holder;
}

// What cuts the text a case lays on the window: the classes named, none when it reads whole.
struct Case {
    const char* name;
    std::function<std::shared_ptr<View>()> lay;
    std::vector<std::string> cutBy;
};

using testing_support::WindowTest;

TEST_F(WindowTest, TheCheckFindsTheTextsAClippingViewOrTheWindowCutsAndLetsListsScrollTheirRows) {
    const std::string title = "今日特价 新品上架";
    auto clippingItself = [&] {
        auto clipped = label({10, 100, 200, 10}, title);
        clipped->setClipsToBounds(true);
        return clipped;
    };
    auto shrunk = [&] {
        auto fitting = label({0, 0, 60, 40}, title);
        fitting->setAdjustsFontSizeToFitWidth(true);
        return holding(clippingBox({10, 100, 60, 40}), fitting);
    };
    auto hiddenAndClear = [&] {
        auto hidden = label({0, 0, 200, 40}, title);
        hidden->setHidden(true);
        auto clear = label({0, 0, 200, 40}, title);
        clear->setAlpha(0);
        return holding(holding(clippingBox({10, 100, 60, 40}), hidden), clear);
    };
    const Case cases[] = {
        {"a box too narrow for the text",
         [&] {
             return holding(clippingBox({10, 100, 60, 40}), label({0, 0, 200, 40}, title));
         },
         {"View"}},
        {"a box as low as a label whose line is taller",
         [&] {
             return holding(clippingBox({10, 100, 200, 10}), label({0, 0, 200, 10}, title));
         },
         {"View"}},
        {"a label clipping its own line", clippingItself, {"Label"}},
        {"a wide label reaching out of the box, its short text inside",
         [&] {
             return holding(clippingBox({10, 100, 120, 40}), label({0, 0, 300, 40}, "新品"));
         },
         {}},
        {"a label shrunk to fit the box", shrunk, {}},
        {"a row scrolled part way out of its list",
         [&] {
             return holding(scroller({10, 100, 300, 100}, {300, 400}), label({0, 90, 300, 20}, title));
         },
         {}},
        {"a row running out of the side of a list that scrolls up and down",
         [&] {
             return holding(scroller({10, 100, 100, 100}, {100, 400}), label({0, 0, 300, 20}, title));
         },
         {"ScrollView"}},
        {"a title scrolled part way out of a strip that scrolls sideways",
         [&] {
             return holding(scroller({10, 100, 100, 36}, {400, 36}), label({60, 0, 200, 36}, title));
         },
         {}},
        {"a row running out of the side of a list on a page of a sideways pager",
         [&] {
             auto list = holding(scroller({0, 0, 320, 200}, {320, 800}), label({200, 0, 300, 20}, title));
             return holding(scroller({0, 100, 320, 200}, {640, 200}), list);
         },
         {"ScrollView"}},
        {"a list wider than the box that holds it",
         [&] {
             auto list = holding(scroller({0, 0, 300, 100}, {}), label({0, 0, 300, 20}, title));
             return holding(clippingBox({10, 100, 100, 100}), list);
         },
         {"View"}},
        {"a text running off the window",
         [&] {
             return label({250, 100, 200, 20}, title);
         },
         {"the window"}},
        {"a text wholly outside its box",
         [&] {
             return holding(clippingBox({10, 100, 100, 40}), label({0, 50, 200, 20}, title));
         },
         {}},
        {"a hidden text and a transparent one", hiddenAndClear, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto laid = c.lay();
        window->addSubview(laid);
        std::vector<std::string> cutBy;
        for (const CutText& cut : text_cuts::cutTexts(*window)) {
            EXPECT_EQ(cut.text, title);
            cutBy.push_back(cut.cutBy);
        }
        EXPECT_EQ(cutBy, c.cutBy);
        laid->removeFromSuperview();
    }
}

class TextsShowWholeTest : public testing_support::ScreenTest, public testing::WithParamInterface<kit::ui::Size> {};

TEST_P(TextsShowWholeTest, NoTextTheWalksPictureIsCut) {
    headless::HostOptions options;
    options.screenSize = GetParam();
    launchWith([] { return std::make_shared<AppDelegate>(); }, options);
    host().setBeforeWritingScreen([this](const std::filesystem::path& file) {
        std::string cuts;
        for (const std::string& cut : cutsOn(*host().window())) {
            cuts += "\n  " + cut;
        }
        if (!cuts.empty()) {
            ADD_FAILURE() << "texts cut in the picture " << file.stem().string() << ":" << cuts;
        }
    });
    testing_support::TempFolder out;
    size_t pictures = 0;
    for (headless::Walk walk : headless::everyWalk()) {
        pictures += walk(host(), out.path()).size();
    }
    host().setBeforeWritingScreen(nullptr);
    EXPECT_GT(pictures, 100u);
    EXPECT_EQ(host().failures(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Phones, TextsShowWholeTest,
                         testing::Values(kit::ui::Screen::Phone35, kit::ui::Screen::Phone4, kit::ui::Size{414, 896}),
                         [](const testing::TestParamInfo<kit::ui::Size>& info) {
                             return std::to_string(int(info.param.width)) + "x" +
                                    std::to_string(int(info.param.height));
                         });

} // namespace

} // namespace texts_show_whole_test
