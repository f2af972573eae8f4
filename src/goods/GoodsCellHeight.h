#pragma once
// The row height a goods list gives a goods item in each cell template, computed from the goods
// item alone for a list style and the screen's width: the picture, the title and price rows, the
// template's own rows and the lines of the tag row. Every template answers its
// heightForRowWithGoods() with it, and a list sizes a row with the class that draws it.

#include <cstdint>
#include <optional>
#include <string_view>

class GoodsModel;

class GoodsCellHeight {
public:
    enum class Template { Cell03, Cell04, Cell05, Cell06, Cell07, Cell08, Cell09, Cell10, Notice03 };

    // 0 without a goods item. `now` in seconds (the default template's two-column rows are lower
    // for running items without a time row).
    static double heightForRow(Template cell, const GoodsModel* goods, int64_t cellMode, double now);
    // The big style's picture height for a screen `screenWidth` wide: full width for pictures
    // wider than the screen, else their own height (square ones at most the screen's width).
    static double bigPictureHeight(const GoodsModel& goods, double screenWidth);
    // The same for a class by its name ("GoodsCell08"); nothing for a class that is not a template.
    static std::optional<Template> templateNamed(std::string_view className);
};
