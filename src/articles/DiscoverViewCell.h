#pragma once
// The article row without pictures: the title across the row and the label line under it.

#include "DiscoverArticleCell.h"

class DiscoverViewCell : public DiscoverArticleCell {
public:
    explicit DiscoverViewCell(kit::ui::TableViewCellStyle style = kit::ui::TableViewCellStyle::Subtitle,
                              std::string reuseIdentifier = "cellID1");

protected:
    double placeTitleAndPictures(double width) override;
};
