// Every screen reads as a person sees it: at every picture the walks take, on the small, the 4-inch
// and a tall phone, by day and at night, no text's glyphs reach past the window's edge or the bounds
// of a view that clips them (save a row scrolled part way out of its list) or lie in part under
// another view, and every control's picture and title stands out from what lies behind it. (The
// window's zoom only scales the finished picture, drawn at the same scale whatever the zoom, so a
// zoomed window shows the screens of its size as they are checked here.) Every request the app sends
// along these walks is in the local server's table with each of its parameters, as in every screen
// test.
#include "ControlsSeen.h"
#include "TextCuts.h"

#include "headless/EveryWalk.h"
#include "headless/Host.h"

#include "AppDelegate.h"

#include "ScreenTest.h"
#include "TempFolder.h"
#include "WindowTest.h"

#include "kit/base/AppContext.h"
#include "kit/base/Settings.h"
#include "kit/ui/Button.h"
#include "kit/ui/Canvas.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace screens_read_test {

namespace {

using kit::ui::Label;
using kit::ui::Rect;
using kit::ui::ScrollView;
using kit::ui::View;
using text_cuts::CutText;

bool holds(const std::vector<std::string>& holders, const std::string& kind) {
    return std::find(holders.begin(), holders.end(), kind) != holders.end();
}

bool startsWith(const std::vector<std::string>& holders, std::initializer_list<const char*> kinds) {
    std::size_t at = 0;
    for (const char* kind : kinds) {
        if (at >= holders.size() || holders[at++] != kind) {
            return false;
        }
    }
    return true;
}

// The places the app lays a view over a text on purpose, each with what it is.
struct LaidOver {
    const char* what;
    std::function<bool(const CutText&)> matches;
};

const std::vector<LaidOver>& laidOverOnPurpose() {
    static const std::vector<LaidOver> places{
        {"a tab strip's arrow, over the title at its end while more tabs lie beyond",
         [](const CutText& cut) {
             return cut.coverShows == "top_left.png" || cut.coverShows == "top_right.png";
         }},
        {"the goods feed strip's count badge (99+) over its channel's title",
         [](const CutText& cut) {
             return cut.cutBy == "Label" && startsWith(cut.cutByHolders, {"ScrollView", "TopScrollView"}) &&
                    startsWith(cut.holders, {"ScrollView", "TopScrollView"});
         }},
        {"the big list style's tag row, laid over the goods' sales line",
         [](const CutText& cut) {
             return holds(cut.cutByHolders, "TagSetView") && holds(cut.holders, "GoodsCell03");
         }},
        {"the floating filter button over the goods lists, which scroll under it",
         [](const CutText& cut) {
             return cut.coverShows == "sift_default.png";
         }},
        {"the group-buy rows' shop mark, in the blanks that open the goods' title",
         [](const CutText& cut) {
             return startsWith(cut.cutByHolders, {"GroupViewCell"}) && cut.text.starts_with("    ");
         }},
        {"the article rows' corner mark (热, 荐, 新), whose corner meets the title's first glyph",
         [](const CutText& cut) {
             return cut.coverShows == "tag_hot.png" || cut.coverShows == "tag_rec.png" ||
                    cut.coverShows == "tag_new.png";
         }},
        {"a notice laid over the screen for a moment (the upload's 修改完成, the tip bar of the next slot)",
         [](const CutText& cut) {
             return cut.cutBy == "UploadWaitView" || holds(cut.cutByHolders, "UploadWaitView") ||
                    holds(cut.cutByHolders, "HasNotNewGoodsView");
         }},
    };
    return places;
}

// What the check finds cut on the window, one line each, but the places the app covers a text on
// purpose. No text is cut by a clip on purpose: the texts the screens place against an edge all read
// whole in these terms. A title at a tab strip's side is scrolled part way out; the ended goods'
// 已结束 stamp is a picture, not a text; the buy button's "去…购买" keeps its 15 pt bold and is
// shortened in the middle within the button.
std::vector<std::string> cutsOn(kit::ui::Window& window) {
    std::vector<std::string> found;
    for (const CutText& cut : text_cuts::cutTexts(window)) {
        auto onPurpose = [&](const LaidOver& place) {
            return cut.covered && place.matches(cut);
        };
        const auto& places = laidOverOnPurpose();
        if (std::none_of(places.begin(), places.end(), onPurpose)) {
            found.push_back(cut.describe());
        }
    }
    return found;
}

// What the check finds unseen of the controls on the window, one line each.
std::vector<std::string> unseenOn(kit::ui::Window& window) {
    std::vector<std::string> found;
    for (const controls_seen::ControlPart& part : controls_seen::unseenParts(window)) {
        found.push_back(part.describe());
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

// What the check finds cut of the texts of the case laid on the window.
std::vector<CutText> cutsOf(kit::ui::Window& window, const Case& c) {
    auto laid = c.lay();
    window.addSubview(laid);
    std::vector<CutText> cuts = text_cuts::cutTexts(window);
    laid->removeFromSuperview();
    return cuts;
}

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
        std::vector<std::string> cutBy;
        for (const CutText& cut : cutsOf(*window, c)) {
            EXPECT_EQ(cut.text, title);
            cutBy.push_back(cut.cutBy);
        }
        EXPECT_EQ(cutBy, c.cutBy);
    }
}

// A view of `colour` over `frame`.
std::shared_ptr<View> patch(Rect frame, kit::ui::Color colour) {
    auto made = std::make_shared<View>(frame);
    made->setBackgroundColor(colour);
    return made;
}

// A picture of `size` points whose left half is transparent and right half opaque black.
kit::ui::ImagePtr halfOpaque(kit::ui::Size size) {
    kit::ui::Canvas canvas(size, 2);
    canvas.setFillColor(kit::ui::Color::black());
    canvas.fillRect({size.width / 2, 0, size.width / 2, size.height});
    return canvas.makeImage();
}

std::shared_ptr<View> picture(Rect frame, kit::ui::ImagePtr image) {
    auto made = std::make_shared<kit::ui::ImageView>(frame);
    made->setImage(std::move(image));
    return made;
}

std::shared_ptr<View> together(std::vector<std::shared_ptr<View>> views) {
    auto holder = std::make_shared<View>(Rect{0, 0, 320, 568});
    for (const auto& view : views) {
        holder->addSubview(view);
    }
    return holder;
}

TEST_F(WindowTest, TheCheckFindsTheTextsAViewDrawnOverThemHidesInPart) {
    const std::string title = "今日特价 新品上架";
    const Rect line{10, 100, 200, 30};
    auto text = [&] {
        return label(line, title);
    };
    auto button = [&](double imageInset) {
        auto made = kit::ui::Button::make(kit::ui::ButtonType::Custom, {10, 100, 80, 30});
        made->setTitle("关注度");
        made->setTitleColor(kit::ui::Color::black());
        made->setImage(kit::ui::Image::filled(16, 24, kit::ui::Color::black(), 2));
        made->setImageEdgeInsets({0, imageInset, 0, 0});
        return made;
    };
    const Case cases[] = {
        {"a later sibling painted over the text's end",
         [&] {
             return together({text(), patch({100, 100, 60, 30}, kit::ui::Color::white())});
         },
         {"View"}},
        {"a view painted before the text, under it",
         [&] {
             return together({patch({100, 100, 60, 30}, kit::ui::Color::white()), text()});
         },
         {}},
        {"a transparent container over the text",
         [&] {
             return together({text(), patch({100, 100, 60, 30}, kit::ui::Color::clear())});
         },
         {}},
        {"the night cover over the text",
         [&] {
             return together({text(), patch({0, 0, 320, 568}, kit::ui::Color::black().withAlpha(0.5))});
         },
         {}},
        {"a branch laid after the text's own, its view over the text",
         [&] {
             auto later = holding(std::make_shared<View>(Rect{100, 50, 200, 200}),
                                  patch({0, 50, 20, 30}, kit::ui::Color::white()));
             return together({holding(std::make_shared<View>(Rect{0, 0, 320, 300}), text()), later});
         },
         {"View"}},
        {"a picture whose opaque half lies over the text",
         [&] {
             return together({text(), picture({60, 100, 80, 30}, halfOpaque({80, 30}))});
         },
         {"ImageView"}},
        {"a picture whose transparent half alone lies over the text",
         [&] {
             return together({text(), picture({120, 100, 80, 30}, halfOpaque({80, 30}))});
         },
         {}},
        {"a label whose glyphs cross the text",
         [&] {
             return together({text(), label({10, 110, 200, 30}, "今日特价 新品上架")});
         },
         {"Label"}},
        {"a view hiding the whole text",
         [&] {
             return together({text(), patch({0, 90, 320, 60}, kit::ui::Color::white())});
         },
         {}},
        {"a button's picture running into its title", [&] { return button(40); }, {"ImageView"}},
        {"a button's picture beside its title", [&] { return button(68); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> cutBy;
        for (const CutText& cut : cutsOf(*window, c)) {
            EXPECT_TRUE(cut.covered) << cut.describe();
            cutBy.push_back(cut.cutBy);
        }
        EXPECT_EQ(cutBy, c.cutBy);
    }
}

// How a check of the controls sees a case: the parts it finds unseen, by what they are.
struct ControlCase {
    const char* name;
    std::function<std::shared_ptr<View>()> lay;
    std::vector<std::string> unseen;
};

TEST_F(WindowTest, TheCheckFindsTheControlsWhosePictureOrTitleIsNotSeenAgainstWhatLiesBehind) {
    const kit::ui::Color red = kit::ui::Color::fromRGB(228, 44, 49);
    auto styleButton = [&](kit::ui::Color drawn) {
        auto made = kit::ui::Button::make(kit::ui::ButtonType::Custom, {260, 10, 44, 44});
        made->setImage(kit::ui::Image::filled(44, 44, drawn, 2));
        return made;
    };
    auto onBar = [&](std::shared_ptr<View> control) {
        return holding(patch({0, 0, 320, 64}, red), std::move(control));
    };
    auto titled = [&](kit::ui::Color colour, bool enabled) {
        auto made = kit::ui::Button::make(kit::ui::ButtonType::Custom, {20, 200, 120, 40});
        made->setTitle("确定");
        made->setTitleColor(colour);
        made->setEnabled(enabled);
        return made;
    };
    auto coveredBy = [&](kit::ui::Color cover, bool takesTouches) {
        auto over = patch({0, 0, 320, 568}, cover);
        over->setUserInteractionEnabled(takesTouches);
        return together({onBar(styleButton(red)), over});
    };
    const ControlCase cases[] = {
        {"a white picture on a red bar", [&] { return onBar(styleButton(kit::ui::Color::white())); }, {}},
        {"a red picture on a red bar", [&] { return onBar(styleButton(red)); }, {"a picture"}},
        {"a dark title on white", [&] { return titled(kit::ui::Color::grey(69), true); }, {}},
        {"a light grey title on white",
         [&] { return titled(kit::ui::Color::grey(200), true); },
         {"the title \"确定\""}},
        {"the seller screens' orange link on white, below the floor by design",
         [&] { return titled(kit::ui::Color::fromRGB(255, 148, 0), true); },
         {}},
        {"a light grey title of a control that is off", [&] { return titled(kit::ui::Color::grey(200), false); }, {}},
        {"a control behind a dimming cover that takes the touches",
         [&] { return coveredBy(kit::ui::Color::black().withAlpha(0.8), true); },
         {}},
        {"a control under the night cover, which lets touches through",
         [&] { return coveredBy(kit::ui::Color::black().withAlpha(0.5), false); },
         {"a picture"}},
        {"a picture hidden by a view laid over it that lets touches through: it does not show",
         [&] {
             auto over = patch({250, 0, 70, 64}, red);
             over->setUserInteractionEnabled(false);
             return together({onBar(styleButton(kit::ui::Color::white())), over});
         },
         {}},
    };
    for (const ControlCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto laid = c.lay();
        window->addSubview(laid);
        std::vector<std::string> unseen;
        for (const controls_seen::ControlPart& part : controls_seen::unseenParts(*window)) {
            unseen.push_back(part.what);
        }
        EXPECT_EQ(unseen, c.unseen);
        laid->removeFromSuperview();
    }
}

// A phone and the app's theme on it.
struct Look {
    kit::ui::Size size;
    bool night;
};

class ScreensReadTest : public testing_support::ScreenTest, public testing::WithParamInterface<Look> {};

TEST_P(ScreensReadTest, NoTextTheWalksPictureIsCutAndEveryControlIsSeen) {
    headless::HostOptions options = headless::walkHostOptions();
    options.screenSize = GetParam().size;
    options.writePictures = false;
    const bool night = GetParam().night;
    // Night mode is on before the app starts, as a person who chose it before finds it.
    launchWith(
        [night] {
            kit::AppContext::current().settings().setBool("nightMode", night);
            return std::make_shared<AppDelegate>();
        },
        options);
    host().setBeforeWritingScreen([this](const std::filesystem::path& file) {
        std::string found;
        for (const std::string& cut : cutsOn(*host().window())) {
            found += "\n  " + cut;
        }
        for (const std::string& part : unseenOn(*host().window())) {
            found += "\n  " + part;
        }
        if (!found.empty()) {
            ADD_FAILURE() << "in the picture " << file.stem().string() << ":" << found;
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
    // The walk drives the server; what the app sent in it is checked against the server's table as
    // the test ends (ScreenTest.h).
    EXPECT_GT(server().requestCount(), 200u);
}

INSTANTIATE_TEST_SUITE_P(Phones, ScreensReadTest,
                         testing::Values(Look{kit::ui::Screen::Phone35, false}, Look{kit::ui::Screen::Phone4, false},
                                         Look{kit::ui::Size{414, 896}, false}, Look{kit::ui::Screen::Phone35, true},
                                         Look{kit::ui::Screen::Phone4, true}, Look{kit::ui::Size{414, 896}, true}),
                         [](const testing::TestParamInfo<Look>& info) {
                             return std::to_string(int(info.param.size.width)) + "x" +
                                    std::to_string(int(info.param.size.height)) +
                                    (info.param.night ? "_night" : "_day");
                         });

} // namespace

} // namespace screens_read_test
