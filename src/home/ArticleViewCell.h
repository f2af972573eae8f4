#pragma once
// The article row of the welfare block of the recommend list's header: picture, title, the
// article's first channel as a tag that opens that channel's list, and the read count. A row the
// user has opened shows dimmed.

#include "kit/net/ImageLoader.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"

#include <memory>
#include <string>

class ArticleModel;

class ArticleViewCell : public kit::ui::TableViewCell {
public:
    // Rows are this high in the welfare table.
    static constexpr double RowHeight = 770.0 / 13;

    explicit ArticleViewCell(kit::ui::TableViewCellStyle style = kit::ui::TableViewCellStyle::Default,
                             std::string reuseIdentifier = "reuse");
    ~ArticleViewCell() override;

    void setArticle(std::shared_ptr<ArticleModel> article);
    const std::shared_ptr<ArticleModel>& article() const { return m_article; }
    void layoutSubviews() override;

    const std::shared_ptr<kit::ui::ImageView>& imgView() const { return m_imgView; }
    const std::shared_ptr<kit::ui::Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<kit::ui::Label>& channelLabel() const { return m_channelLabel; }
    const std::shared_ptr<kit::ui::Label>& readLabel() const { return m_readLabel; }

private:
    void build();
    // Day or night, read or not.
    void applyColours(bool night);
    // The tag's channel list screen.
    void openChannel();

    std::shared_ptr<ArticleModel> m_article;
    std::shared_ptr<kit::ui::ImageView> m_imgView;
    std::shared_ptr<kit::ui::Label> m_titleLabel;
    std::shared_ptr<kit::ui::Label> m_channelLabel;
    std::shared_ptr<kit::ui::Label> m_readLabel;
    std::shared_ptr<kit::ui::View> m_line;
    std::shared_ptr<kit::ImageLoad> m_pictureLoad;
};
