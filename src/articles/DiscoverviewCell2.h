#pragma once
// The article row for an article with one or two pictures: the first picture at the right, the
// title beside it, the label line under the picture.

#include "DiscoverArticleCell.h"

class DiscoverviewCell2 : public DiscoverArticleCell {
public:
    explicit DiscoverviewCell2(kit::ui::TableViewCellStyle style = kit::ui::TableViewCellStyle::Subtitle,
                               std::string reuseIdentifier = "cellID2");
    const std::shared_ptr<kit::ui::ImageView>& imgView() const { return m_imgView; }

protected:
    double placeTitleAndPictures(double width) override;

private:
    std::shared_ptr<kit::ui::ImageView> m_imgView;
};
