// Where kit says a view's text lies is where its glyphs are painted: each view below is drawn as
// the window draws it, and the box of the painted pixels is the box textsDrawnBy names, shrunk,
// truncated, aligned, spilling out of a box too small, or drawn by hand under a moved origin.
#include "WindowTest.h"

#include "kit/ui/AttributedString.h"
#include "kit/ui/Canvas.h"
#include "kit/ui/DrawnTexts.h"
#include "kit/ui/Label.h"
#include "kit/ui/Renderer.h"
#include "kit/ui/TextField.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

namespace drawn_texts_test {

using testing_support::WindowTest;

using namespace kit::ui;

namespace {

// Where the views lie in the picture, with room around them for what they draw outside.
const Rect Stage{0, 0, 260, 120};
constexpr double Scale = 2;

// A view that draws a price by hand, under an origin it moved.
class HandDrawnPrice : public View {
public:
    using View::View;
    void draw(Canvas& canvas, const Rect& rect) override {
        canvas.save();
        canvas.translate(rect.width() / 2, 4);
        TextStyle style;
        style.font = Font::boldSystem(14);
        canvas.drawText("¥129", {0, 0, 60, 20}, style);
        canvas.restore();
    }
};

// The box of the pixels painted in `picture`, in points.
Rect paintedBox(const Image& picture) {
    int left = picture.pixelWidth(), top = picture.pixelHeight(), right = -1, bottom = -1;
    for (int y = 0; y < picture.pixelHeight(); ++y) {
        for (int x = 0; x < picture.pixelWidth(); ++x) {
            if (picture.pixel(x, y).alpha > 0.05) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
        }
    }
    if (right < 0) {
        return {};
    }
    return {left / Scale, top / Scale, (right + 1 - left) / Scale, (bottom + 1 - top) / Scale};
}

std::shared_ptr<Label> label(Rect frame, const std::string& text, const std::function<void(Label&)>& style = {}) {
    auto made = std::make_shared<Label>(frame);
    made->setFont(Font::system(17));
    made->setText(text);
    if (style) {
        style(*made);
    }
    return made;
}

struct Case {
    const char* name;
    std::shared_ptr<View> view;
};

} // namespace

TEST_F(WindowTest, ATextLiesWhereItsGlyphsArePainted) {
    const std::string price = "今日特价 ¥19.9";
    auto field = std::make_shared<TextField>(Rect{20, 40, 200, 30});
    field->setPlaceholder("请输入邮箱/手机号");
    auto typed = std::make_shared<TextField>(Rect{20, 40, 200, 30});
    typed->setText("xiaoman@example.com");
    typed->setTextAlignment(TextAlignment::Right);
    AttributedString mixed("¥19.9 包邮");
    mixed.setFont(Font::boldSystem(22), 0, 5);
    const Case cases[] = {
        {"left", label({20, 40, 200, 30}, price)},
        {"centred", label({20, 40, 200, 30}, price, [](Label& l) { l.setTextAlignment(TextAlignment::Center); })},
        {"right", label({20, 40, 200, 30}, price, [](Label& l) { l.setTextAlignment(TextAlignment::Right); })},
        {"shrunk to fit", label({20, 40, 60, 30}, price, [](Label& l) { l.setAdjustsFontSizeToFitWidth(true); })},
        {"cut at the tail", label({20, 40, 60, 30}, price)},
        {"in a box lower than its line", label({20, 50, 200, 6}, price)},
        {"in a box of no size", label({20, 50, 0, 0}, price)},
        {"two lines, centred", label({20, 20, 90, 80}, price + price,
                                     [](Label& l) {
                                         l.setNumberOfLines(2);
                                         l.setTextAlignment(TextAlignment::Center);
                                     })},
        {"runs of two fonts", label({20, 40, 200, 40}, "", [&](Label& l) { l.setAttributedText(mixed); })},
        {"drawn by hand", std::make_shared<HandDrawnPrice>(Rect{20, 40, 200, 30})},
        {"a field's placeholder", field},
        {"a field's text, right-aligned", typed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto stage = std::make_shared<View>(Stage);
        stage->addSubview(c.view);
        auto texts = textsDrawnBy(*c.view);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_FALSE(texts[0].text.empty());
        Rect named = c.view->convertRectTo(texts[0].ink, stage.get());
        Rect painted = paintedBox(*Renderer::snapshot(*stage, Scale));
        ASSERT_FALSE(painted.isEmpty());
        // Painting fits the glyphs' outlines to the pixels and shades the pixels their edges touch:
        // up to two pixels beyond the outlines' own box.
        constexpr double Pixels = 2 / Scale;
        EXPECT_NEAR(painted.minX(), named.minX(), Pixels);
        EXPECT_NEAR(painted.maxX(), named.maxX(), Pixels);
        EXPECT_NEAR(painted.minY(), named.minY(), Pixels);
        EXPECT_NEAR(painted.maxY(), named.maxY(), Pixels);
    }
}

TEST_F(WindowTest, AViewWithoutTextOrAnEmptyLabelDrawsNone) {
    auto plain = std::make_shared<View>(Rect{0, 0, 100, 40});
    plain->setBackgroundColor(Color::fromRGB(200, 0, 0));
    EXPECT_TRUE(textsDrawnBy(*plain).empty());
    auto empty = std::make_shared<Label>(Rect{0, 0, 100, 40});
    EXPECT_TRUE(textsDrawnBy(*empty).empty());
}

} // namespace drawn_texts_test
