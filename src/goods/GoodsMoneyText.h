#pragma once
// How goods prices read everywhere in the goods rows and price blocks: an amount in yuan with a
// fractional part gets two decimals ("￥59.50"), a whole amount its integer ("￥59"); the lowest,
// highest, market and paper-book prices follow the same rule after their own words. The market
// price shows struck through in grey beside the price.

#include "widgets/MMStrikeThroughLabel.h"

#include "kit/ui/Label.h"

#include <memory>
#include <string>
#include <string_view>

class GoodsMoneyText {
public:
    static constexpr const char* Yuan = "￥";
    static constexpr const char* Lowest = "最低￥";
    static constexpr const char* Highest = "最高￥";
    static constexpr const char* PaperBook = "纸书价格￥";

    // `prefix` followed by the amount.
    static std::string text(double amount, std::string_view prefix = Yuan);
    // The price tag shows `text` and becomes as wide as the text it draws, plus 5: measured by the
    // tag's own text layout (its font and style), so the box always holds what is drawn in it.
    static void fillPriceTag(kit::ui::Label& tag, const std::string& text);
    // The struck market price at `origin`, as wide as its text and `height` high.
    static std::shared_ptr<MMStrikeThroughLabel> marketLabel(double marketPrice, kit::ui::Point origin, double height);
};
