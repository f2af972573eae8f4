/*
 * Places the picture first, because the title's width depends on where the picture starts.
 */
#include "DiscoverviewCell2.h"

#include "ArticleRowRules.h"

#include "store/ArticleModel.h"

DiscoverviewCell2::DiscoverviewCell2(kit::ui::TableViewCellStyle style, std::string reuseIdentifier)
    : DiscoverArticleCell(style, std::move(reuseIdentifier)) {
    m_imgView = addPictureView();
}

double DiscoverviewCell2::placeTitleAndPictures(double width) {
    double pictureWidth = ArticleRowRules::pictureWidth(width);
    // A row 320 wide with a picture 100 wide gives x = 205, which leaves the title 180.
    double x = width - 15 - pictureWidth;
    m_imgView->setFrame({x, 12, pictureWidth, ArticleRowRules::pictureHeight(width)});
    loadPicture(m_imgView, artModel()->image_list.empty() ? std::string() : artModel()->image_list.front());
    placeTitle(x - 25);
    return m_imgView->frame().maxY();
}
