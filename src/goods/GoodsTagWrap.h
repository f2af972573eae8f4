#pragma once
// How a goods item's tags flow: left to right from a start offset, 10 points apart, a tag starting
// a new line (back at the start offset) when it would pass the limit, even the first one. The tag
// row places its buttons by it and the goods cells' row heights count its lines by it, so the
// heights always agree with the row that is drawn.

#include <span>
#include <vector>

class GoodsTagWrap {
public:
    static constexpr double Gap = 10;

    struct Place {
        // 0 for the first line.
        int line = 0;
        double x = 0;
    };

    // One place per width, in order.
    static std::vector<Place> layout(std::span<const double> widths, double start, double limit);
    // How many times the tags start a new line.
    static int wraps(std::span<const double> widths, double start, double limit);
};
