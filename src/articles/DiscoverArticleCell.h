#pragma once
// What the three article rows share: the tag picture in the corner, the bold title, and the label
// line under the title or pictures with the author, the channel strip, the read count and the age
// of the article. The rows differ only in their pictures, which each places above the label line.

#include "ArticleChannelView.h"

#include "kit/net/ImageLoader.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"

#include <memory>
#include <string>
#include <vector>

class ArticleModel;

class DiscoverArticleCell : public kit::ui::TableViewCell {
public:
    static constexpr double LabelLineHeight = 18;
    static constexpr double TitleTop = 13;
    static constexpr double MaxTitleHeight = 70;

    DiscoverArticleCell(kit::ui::TableViewCellStyle style, std::string reuseIdentifier);
    ~DiscoverArticleCell() override;

    // Keeps the article, fills and lays out every part and colours the row for the stored night
    // mode; a reused row needs nothing else.
    void setArtModel(std::shared_ptr<ArticleModel> article);
    const std::shared_ptr<ArticleModel>& artModel() const { return m_artModel; }
    void initColorWithStatus(bool night);

    const std::shared_ptr<kit::ui::ImageView>& typeImgVIew() const { return m_typeImgVIew; }
    const std::shared_ptr<kit::ui::Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<kit::ui::Label>& fromlabel() const { return m_fromlabel; }
    const std::shared_ptr<ArticleChannelView>& channelView() const { return m_channelView; }
    const std::shared_ptr<kit::ui::Label>& readLabel() const { return m_readLabel; }
    const std::shared_ptr<kit::ui::Label>& readNum() const { return m_readNum; }

    // A loaded picture cut to the pictures' shape: its full width and a centred band of width / 1.43
    // (a flatter picture stays whole).
    static kit::ui::ImagePtr cutToPictureShape(const kit::ui::ImagePtr& picture);

protected:
    // The row's picture views, made by the row class; each shows the place picture at first.
    std::shared_ptr<kit::ui::ImageView> addPictureView();
    const std::vector<std::shared_ptr<kit::ui::ImageView>>& pictureViews() const { return m_pictureViews; }
    // Lays out the title (its top left at (15, 13)) and the pictures at screen width `width`; returns
    // the bottom under which the label line starts.
    virtual double placeTitleAndPictures(double width) = 0;
    // Gives the title `titleWidth` and its height (word wrapping, at most three lines and 70 points).
    double placeTitle(double titleWidth);
    // Loads `url` into the sized `view` at the view's pixel size, cut to shape; an earlier load of
    // the row is cancelled on reuse.
    void loadPicture(const std::shared_ptr<kit::ui::ImageView>& view, const std::string& url);

private:
    void cancelLoads();
    void placeLabelLine(double top, double width);
    void chooseTagPicture();

    std::shared_ptr<ArticleModel> m_artModel;
    std::shared_ptr<kit::ui::ImageView> m_typeImgVIew;
    std::shared_ptr<kit::ui::Label> m_titleLabel;
    std::shared_ptr<kit::ui::Label> m_fromlabel;
    std::shared_ptr<ArticleChannelView> m_channelView;
    std::shared_ptr<kit::ui::Label> m_readLabel;
    std::shared_ptr<kit::ui::Label> m_readNum;
    std::vector<std::shared_ptr<kit::ui::ImageView>> m_pictureViews;
    std::vector<std::shared_ptr<kit::ImageLoad>> m_loads;
};
