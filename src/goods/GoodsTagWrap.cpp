/*
 * Places tags in one greedy pass and takes the wrap count from that same placement.
 */
#include "GoodsTagWrap.h"

std::vector<GoodsTagWrap::Place> GoodsTagWrap::layout(std::span<const double> widths, double start, double limit) {
    std::vector<Place> places;
    places.reserve(widths.size());
    int line = 0;
    double x = start;
    for (double width : widths) {
        // With start 10 and limit 120, widths 60 and 50 wrap once, as 80 + 50 passes 120.
        if (x + width > limit) {
            ++line;
            x = start;
        }
        places.push_back({line, x});
        x += width + Gap;
    }
    return places;
}

int GoodsTagWrap::wraps(std::span<const double> widths, double start, double limit) {
    auto places = layout(widths, start, limit);
    return places.empty() ? 0 : places.back().line;
}
