#include "WindowTest.h"

#include "kit/ui/Label.h"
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
