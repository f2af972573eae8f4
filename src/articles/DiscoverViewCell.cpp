/*
 * Gives the title the row width less 30 and returns placeTitle's result.
 */
#include "DiscoverViewCell.h"

DiscoverViewCell::DiscoverViewCell(kit::ui::TableViewCellStyle style, std::string reuseIdentifier)
    : DiscoverArticleCell(style, std::move(reuseIdentifier)) {}

double DiscoverViewCell::placeTitleAndPictures(double width) {
    return placeTitle(width - 30);
}
