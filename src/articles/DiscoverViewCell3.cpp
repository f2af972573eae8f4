/*
 * Creates its three picture views once and, on each layout, sets them in a row under the title.
 */
#include "DiscoverViewCell3.h"

#include "ArticleRowRules.h"

#include "store/ArticleModel.h"

DiscoverViewCell3::DiscoverViewCell3(kit::ui::TableViewCellStyle style, std::string reuseIdentifier)
    : DiscoverArticleCell(style, std::move(reuseIdentifier)) {
    for (auto& view : m_imgViews) {
        view = addPictureView();
    }
}

double DiscoverViewCell3::placeTitleAndPictures(double width) {
    double top = placeTitle(width - 30) + 6;
    double pictureWidth = ArticleRowRules::pictureWidth(width);
    double x = 15;
    const auto& pictures = artModel()->image_list;
    for (size_t i = 0; i < m_imgViews.size(); ++i) {
        m_imgViews[i]->setFrame({x, top, pictureWidth, ArticleRowRules::pictureHeight(width)});
        // Every view is loaded, with an empty string where the list is too short. With pictures
        // 100 wide, the frames start at 15, 120 and 225.
        loadPicture(m_imgViews[i], i < pictures.size() ? pictures[i] : std::string());
        x += pictureWidth + 5;
    }
    return m_imgViews[0]->frame().maxY();
}
