/*
 * Turns an amount into price text and sizes the labels that draw it. The market label and the
 * price tag both take their width from the text they already hold, so the text goes in before the
 * measuring.
 */
#include "GoodsMoneyText.h"

#include "widgets/Utils.h"

#include <cmath>
#include <cstdio>

std::string GoodsMoneyText::text(double amount, std::string_view prefix) {
    std::string result(prefix);
    if (!std::isfinite(amount)) {
        // NaN and infinity read as "0" and so never reach the integer cast at the end.
        return result + "0";
    }
    double whole = std::trunc(amount);
    char digits[64];
    // 59.5 has a fraction and reads "59.50", while 59.0 goes on to the integer form "59".
    if (amount != whole) {
        std::snprintf(digits, sizeof digits, "%.2f", amount);
        return result + digits;
    }
    // Amounts beyond the integer range still read as their whole number.
    if (std::fabs(whole) >= 9.2e18) {
        std::snprintf(digits, sizeof digits, "%.0f", whole);
        return result + digits;
    }
    return result + Utils::stringFromInteger(static_cast<int64_t>(whole));
}

std::shared_ptr<MMStrikeThroughLabel> GoodsMoneyText::marketLabel(double marketPrice, kit::ui::Point origin,
                                                                  double height) {
    auto label = std::make_shared<MMStrikeThroughLabel>();
    label->setText(text(marketPrice));
    label->setFont(kit::ui::Font::system(13));
    label->setTextColor(kit::ui::Color::fromRGB(123, 123, 123));
    label->setBackgroundColor(kit::ui::Color::clear());
    label->setStrikeThroughEnabled(true);
    label->setFrame({origin, {Utils::sizeWithString(label->text(), {}, label->font()).width, height}});
    return label;
}

void GoodsMoneyText::fillPriceTag(kit::ui::Label& tag, const std::string& text) {
    tag.setText(text);
    kit::ui::Rect frame = tag.frame();
    // Only the width changes: text 30.2 wide gives 31 + 5 = 36.
    frame.size.width = std::ceil(tag.sizeThatFits({}).width) + 5;
    tag.setFrame(frame);
}
