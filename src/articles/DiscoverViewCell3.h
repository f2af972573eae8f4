#pragma once
// The article row for an article with three or more pictures: the title across the row, the
// first three pictures side by side under it, the label line under them.

#include "DiscoverArticleCell.h"

#include <array>

class DiscoverViewCell3 : public DiscoverArticleCell {
public:
    explicit DiscoverViewCell3(kit::ui::TableViewCellStyle style = kit::ui::TableViewCellStyle::Subtitle,
                               std::string reuseIdentifier = "cellID3");
    const std::shared_ptr<kit::ui::ImageView>& imgView1() const { return m_imgViews[0]; }
    const std::shared_ptr<kit::ui::ImageView>& imgView2() const { return m_imgViews[1]; }
    const std::shared_ptr<kit::ui::ImageView>& imgView3() const { return m_imgViews[2]; }

protected:
    double placeTitleAndPictures(double width) override;

private:
    std::array<std::shared_ptr<kit::ui::ImageView>, 3> m_imgViews;
};
