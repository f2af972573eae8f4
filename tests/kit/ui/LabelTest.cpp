#include "WindowTest.h"

#include "kit/ui/Label.h"
#include "kit/ui/Renderer.h"
#include "kit/ui/TextLayout.h"

namespace label_test {

using testing_support::WindowTest;

using namespace kit::ui;

TEST_F(WindowTest, LabelsMeasureAsTheTextLayoutDoes) {
    struct Case {
        std::string text;
        Font font;
    };
    for (const Case& c :
         {Case{"今日特价 ¥19.9", Font::system(15)}, Case{"Futura price 128", Font::named("Futura-Medium", 15)},
          Case{"包邮", Font::boldSystem(12)}}) {
        auto label = std::make_shared<Label>();
        label->setText(c.text);
        label->setFont(c.font);
        label->sizeToFit();
        Size line = TextLayout::measureLine(c.text, c.font);
        EXPECT_NEAR(label->bounds().width(), line.width, 0.01) << c.text;
        EXPECT_NEAR(label->bounds().height(), line.height, 0.01) << c.text;
        EXPECT_GT(line.width, 0) << c.text;
    }

    auto wrapped = std::make_shared<Label>(Rect{0, 0, 100, 0});
    std::string text = "这是一段很长的商品描述文字，需要换行显示在格子里面";
    wrapped->setText(text);
    wrapped->setNumberOfLines(0);
    wrapped->setLineBreakMode(LineBreakMode::CharWrap);
    Size fit = wrapped->sizeThatFits({100, 0});
    Size measured = TextLayout::measure(text, wrapped->font(), {100, 0}, LineBreakMode::CharWrap, 0);
    EXPECT_NEAR(fit.height, measured.height, 0.01);
    EXPECT_GT(fit.height, 2 * wrapped->font().lineHeight());
    EXPECT_LE(fit.width, 100);
}

TEST_F(WindowTest, LabelsWrapAndTruncateWithinTheirLines) {
    std::string text = "这是一段很长的商品描述文字，需要换行显示在格子里面，而且还要更长一点才会被截断";
    auto label = std::make_shared<Label>(Rect{0, 0, 100, 200});
    label->setFont(Font::system(14));
    label->setText(text);
    label->setNumberOfLines(2);

    auto lines = label->visibleLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines.back().substr(lines.back().size() - 3), "…");

    label->setNumberOfLines(1);
    label->setLineBreakMode(LineBreakMode::TruncateMiddle);
    lines = label->visibleLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("…"), std::string::npos);
    EXPECT_EQ(lines[0].substr(0, 3), "这");
    EXPECT_EQ(lines[0].substr(lines[0].size() - 3), "断");

    auto shrunk = std::make_shared<Label>(Rect{0, 0, 60, 20});
    shrunk->setText("¥1299.00");
    shrunk->setFont(Font::system(17));
    shrunk->setAdjustsFontSizeToFitWidth(true);
    shrunk->setMinimumScaleFactor(0.5);
    EXPECT_LT(shrunk->textLayout().fittingScale(60), 1);
    EXPECT_GE(shrunk->textLayout().fittingScale(60), 0.5);
}

// A one-line label that shrinks to fit: how small its font gets in a 45-point box and what shows.
struct Shrinking {
    std::string text;
    double factor = 0;
    double minimumSize = 0;
    int lines = 1;
};

std::shared_ptr<Label> shrinkingLabel(const Shrinking& c, double width) {
    auto label = std::make_shared<Label>(Rect{0, 0, width, 20});
    label->setFont(Font::system(12));
    label->setText(c.text);
    label->setAdjustsFontSizeToFitWidth(true);
    label->setMinimumScaleFactor(c.factor);
    label->setMinimumFontSize(c.minimumSize);
    label->setNumberOfLines(c.lines);
    return label;
}

TEST_F(WindowTest, AOneLineLabelShrinksToItsFloorBeforeItIsCut) {
    struct Case {
        const char* name;
        Shrinking label;
        double width;
        double least; // the font size it may go down to
        bool whole;
    };
    const std::string four = "取消提醒"; // 48 points at 12 pt
    for (const Case& c : {
             Case{"no floor set: shrinks to fit", {four}, 45, ShrinkFloor, true},
             Case{"no floor set, far too long: down to kit's floor, then cut",
                  {four + four + four},
                  45,
                  ShrinkFloor,
                  false},
             Case{"the maker's factor is kept", {four, 0.9}, 45, 0.9 * 12, true},
             Case{"below the maker's factor it is cut", {four, 0.9}, 40, 0.9 * 12, false},
             Case{"a factor wins over a minimum size", {four, 0.5, 11.5}, 30, 6, true},
             Case{"the maker's minimum size", {four, 0, 11}, 45, 11, true},
             Case{"below the maker's minimum size it is cut", {four, 0, 11}, 40, 11, false},
         }) {
        SCOPED_TRACE(c.name);
        auto label = shrinkingLabel(c.label, c.width);
        double size = label->font().pointSize() * label->textLayout().fittingScale(c.width);
        EXPECT_LT(size, 12);
        EXPECT_GE(size, c.least - 1e-9);
        auto lines = label->visibleLines();
        ASSERT_EQ(lines.size(), 1u);
        if (c.whole) {
            EXPECT_EQ(lines[0], c.label.text);
            EXPECT_LE(label->textLayout().sizeThatFits(label->bounds().size).width, c.width);
        } else {
            EXPECT_TRUE(lines[0].ends_with("…")) << lines[0];
            EXPECT_NEAR(size, c.least, 1e-9) << "cut only at the floor";
        }
    }
}

TEST_F(WindowTest, ShrinkingLeavesTextsThatFitLabelsOfMoreLinesAndMeasuringAlone) {
    const std::string four = "取消提醒";
    // Fits: the same pixels as a label that does not shrink.
    auto shrinking = shrinkingLabel({four}, 60);
    auto plain = shrinkingLabel({four}, 60);
    plain->setAdjustsFontSizeToFitWidth(false);
    EXPECT_EQ(shrinking->textLayout().fittingScale(60), 1);
    EXPECT_EQ(Renderer::snapshot(*shrinking)->pngData(), Renderer::snapshot(*plain)->pngData());

    // Over two lines it wraps at its size, as on the phone.
    auto twoLines = shrinkingLabel({four, 0, 0, 2}, 45);
    twoLines->setFrame({0, 0, 45, 60});
    EXPECT_EQ(twoLines->textLayout().fittingScale(45), 1);
    EXPECT_EQ(twoLines->visibleLines(), (std::vector<std::string>{"取消提", "醒"}));

    // Measuring itself, it takes the text's full size.
    auto narrow = shrinkingLabel({four}, 45);
    EXPECT_NEAR(narrow->sizeThatFits({}).width, 48, 0.1);
    narrow->sizeToFit();
    EXPECT_NEAR(narrow->bounds().width(), 48, 0.1);
}

TEST_F(WindowTest, AttributedLabelsShrinkAllRunsTogetherKeepingTheSmallestAboveTheFloor) {
    AttributedString text("12345/67890件");
    text.setFont(Font::named("STHeitiSC-Light", 16), 0, 11);
    auto label = std::make_shared<Label>(Rect{0, 0, 40, 18});
    label->setFont(Font::system(12));
    label->setAttributedText(text);
    label->setAdjustsFontSizeToFitWidth(true);
    double scale = label->textLayout().fittingScale(40);
    EXPECT_NEAR(scale, ShrinkFloor / 12, 1e-9) << "the 12-point 件 stays at the floor";
    EXPECT_TRUE(label->visibleLines()[0].ends_with("…"));

    label->setFrame({0, 0, 80, 18});
    EXPECT_EQ(label->visibleLines(), std::vector<std::string>{"12345/67890件"});
    EXPECT_LT(label->textLayout().fittingScale(80), 1);
}

TEST_F(WindowTest, AttributedLabelsMeasureTheirRuns) {
    AttributedString text("原价 ¥99 现价 ¥59");
    text.setFont(Font::boldSystem(20), 10, 3);
    text.setStrikethrough(true, 3, 3);
    auto plain = std::make_shared<Label>();
    plain->setText(text.text());
    auto styled = std::make_shared<Label>();
    styled->setAttributedText(text);
    EXPECT_EQ(styled->text(), plain->text());
    EXPECT_GT(styled->sizeThatFits({}).width, plain->sizeThatFits({}).width);
    styled->setText("plain again");
    EXPECT_FALSE(styled->attributedText().has_value());
}

} // namespace label_test
