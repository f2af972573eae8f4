/*
 * Computes row heights from a goods item, a list style and the screen's width, without building a
 * cell. heightForRow() adds up a picture part, the measured title, a price part and a tag part,
 * with the constants that differ by template taken from measuresOf(). In style 1 the taller of
 * picture and text counts; in the other styles the two add up. A change to a template's layout
 * needs its constants here changed too.
 */
#include "GoodsCellHeight.h"

#include "GoodsCell.h"
#include "GoodsTagWrap.h"

#include "store/GoodsModel.h"
#include "store/TagModel.h"
#include "widgets/Utils.h"

#include "kit/ui/Screen.h"

#include <algorithm>
#include <vector>

using Template = GoodsCellHeight::Template;

namespace {

// What a template adds to the common parts (the names are those of the height table).
struct Measures {
    // Margin under the big picture.
    double m3;
    // The price part with and without a price range.
    double pRange;
    double p;
    // Space of the two-column style, and what it gains when a second row shows under the price.
    double k2;
    double k2Extra;
    // Bottom space, and the style's extra (styles 1, 2, 3).
    double c;
    // Indexed by the list style minus 1.
    double e[3];
};

Measures measuresOf(Template cell) {
    switch (cell) {
    case Template::Cell03:
        return {6, 56, 26, 3, 20, 10, {0, 0, 0}};
    case Template::Cell04:
        return {0, 56, 26, 0, 25, 12, {0, 0, 0}};
    case Template::Cell05:
        return {6, 20, 20, 35, 0, 12, {0, 0, 0}};
    case Template::Cell06:
    case Template::Notice03:
        return {10, 55, 25, 25, 0, 14, {5, 10, 0}};
    case Template::Cell07:
        return {10, 20, 20, 15, 0, 10, {5, 10, 0}};
    case Template::Cell08:
        return {10, 20, 20, 15, 0, 10, {0, 10, 0}};
    case Template::Cell09:
    case Template::Cell10:
        return {10, 20, 20, 25, 0, 10, {0, 10, 0}};
    }
    return {};
}

bool isComingSale(Template cell) {
    return cell == Template::Cell06 || cell == Template::Notice03;
}

// The sales row shows from 100 sold; the rows under the price grow with it from the same count.
bool showsSales(const GoodsModel& goods) {
    return goods.saleCount >= 100;
}

// Style 1 has fixed heights, matched on the exact screen widths 414 and 375 with a default for the
// rest. Style 2 follows the column: a 320 screen gives 320 / 2 - 15 = 145. An unknown style has no
// picture part.
double picturePart(Template cell, const GoodsModel& goods, int64_t cellMode, double screenWidth) {
    if (cellMode == 1) {
        if (screenWidth == 414) {
            return 148.46153846153845;
        }
        if (screenWidth == 375) {
            return 150;
        }
        return isComingSale(cell) ? 110 : 120;
    }
    if (cellMode == 2) {
        return screenWidth / 2 - 15;
    }
    if (cellMode != 3) {
        return 0;
    }
    return GoodsCellHeight::bigPictureHeight(goods, screenWidth) + measuresOf(cell).m3;
}

double textWidth(Template cell, int64_t cellMode, double screenWidth) {
    double width = cellMode == 1 ? screenWidth - 142 : cellMode == 2 ? (screenWidth - 25) / 2 : screenWidth - 24;
    return cell == Template::Cell03 ? width - 1.5 : width;
}

// A row of 20 plus 18 for each wrap, so two wraps make 20 + 18 * 2 = 56. A null tag counts as 0
// wide. In style 2 on a 320 screen the limit is 157.5 - 8 = 149.5, and 36 less for Cell03.
double tagPart(Template cell, const GoodsModel& goods, int64_t cellMode, double screenWidth) {
    if (goods.tagArray.empty()) {
        return 0;
    }
    std::vector<double> widths;
    widths.reserve(goods.tagArray.size());
    for (const auto& tag : goods.tagArray) {
        widths.push_back(tag ? tag->nameWidth : 0);
    }
    double available = cellMode == 2 ? (screenWidth - 5) / 2 : screenWidth;
    double start = cellMode == 2 ? 8 : 12;
    if (isComingSale(cell) && cellMode == 3) {
        start = 20;
    }
    double limit = available - start - (cell == Template::Cell03 ? 36 : 0);
    return 20 + 18 * GoodsTagWrap::wraps(widths, start, limit);
}

// Cell03 with 100 sold takes 3 + 20 = 23. For Cell04 free shipping alone is enough to grow; the
// other templates stay at k2.
double styleTwoSpace(Template cell, const GoodsModel& goods) {
    Measures measures = measuresOf(cell);
    bool grows = false;
    if (cell == Template::Cell03) {
        grows = showsSales(goods);
    } else if (cell == Template::Cell04) {
        grows = goods.is_freeShip || showsSales(goods);
    }
    return measures.k2 + (grows ? measures.k2Extra : 0);
}

// A running, published default-template item in two columns shows no time row.
bool losesTimeRow(const GoodsModel& goods, double now) {
    // Holds when the end is further off than the countdown window, the item is already published,
    // and it has tags or a sales row.
    return double(goods.goods_endtime) - now > GoodsCell::CountdownWindow && double(goods.publish_time) < now &&
           (!goods.tagArray.empty() || showsSales(goods));
}

} // namespace

double GoodsCellHeight::heightForRow(Template cell, const GoodsModel* goods, int64_t cellMode, double now) {
    if (!goods) {
        return 0;
    }
    double screenWidth = kit::ui::Screen::current().applicationFrame().width();
    Measures measures = measuresOf(cell);
    double picture = picturePart(cell, *goods, cellMode, screenWidth);
    // The four blanks before the title shift where its lines break, so they are measured with it.
    double title = Utils::sizeWithString("    " + goods->title, {textWidth(cell, cellMode, screenWidth), 60},
                                         kit::ui::Font::system(15))
                       .height;
    double text = title + 30 + (goods->hasPriceRate ? measures.pRange : measures.p);
    // Cell08 on a 320 screen with an 18-high title has text = 18 + 30 + 20 = 68. Style 1 gives
    // max(120, 68) = 120 and style 2 gives 145 + 15 + 68 = 228, before the bottom space of 10 and,
    // in style 2, the extra 10.
    double body = cellMode == 1   ? std::max(picture, text)
                  : cellMode == 2 ? picture + styleTwoSpace(cell, *goods) + text
                                  : picture + text;
    // The range check keeps the index inside e when the style is unknown.
    double extra = cellMode >= 1 && cellMode <= 3 ? measures.e[cellMode - 1] : 0;
    double height = body + measures.c + extra + tagPart(cell, *goods, cellMode, screenWidth);
    if (cell == Template::Cell03 && cellMode == 2 && losesTimeRow(*goods, now)) {
        height -= 20;
    }
    return height;
}

// On a 320 screen a 640 x 320 picture scales to 320 * 320 / 640 = 160, while a 300 x 200 one keeps
// 200. Upright pictures are limited like square ones: 400 x 900 gives 320. A 0 x 0 picture leaves
// through the square case with 0, before any division.
double GoodsCellHeight::bigPictureHeight(const GoodsModel& goods, double screenWidth) {
    auto iw = double(goods.goods_image_width);
    auto ih = double(goods.goods_image_height);
    if (iw == ih) {
        return std::min(screenWidth, iw);
    }
    if (ih < iw) {
        return screenWidth < iw ? screenWidth * ih / iw : ih;
    }
    return std::min(screenWidth, ih);
}

std::optional<Template> GoodsCellHeight::templateNamed(std::string_view className) {
    static constexpr std::pair<std::string_view, Template> Names[] = {
        {"GoodsCell03", Template::Cell03}, {"GoodsCell04", Template::Cell04}, {"GoodsCell05", Template::Cell05},
        {"GoodsCell06", Template::Cell06}, {"GoodsCell07", Template::Cell07}, {"GoodsCell08", Template::Cell08},
        {"GoodsCell09", Template::Cell09}, {"GoodsCell10", Template::Cell10}, {"GoodsCellNotice03", Template::Notice03},
    };
    // The whole name must match, case included; "GoodsCellHot" finds nothing, as that cell
    // computes its own height.
    for (const auto& [name, cell] : Names) {
        if (name == className) {
            return cell;
        }
    }
    return std::nullopt;
}
