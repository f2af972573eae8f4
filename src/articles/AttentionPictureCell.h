#pragma once
// The shared list's row of a picture taken out of an article: the picture and the article's title
// (a stock line when the article has none). A record without a picture address shows the bundle's
// place picture.

#include "AttentionCell.h"

#include "kit/ui/ImageView.h"

#include <memory>
#include <string>

class AttentionModel;

class AttentionPictureCell : public AttentionCell {
public:
    static constexpr const char* NoTitleText = "暂无标题---没有理想的KPI也只是烟花般的绚烂，转瞬即逝.";

    explicit AttentionPictureCell(kit::ui::TableViewCellStyle style = kit::ui::TableViewCellStyle::Subtitle,
                                  std::string reuseIdentifier = "attentionPicture");

    void setAttentionModel(std::shared_ptr<AttentionModel> picture);
    const std::shared_ptr<AttentionModel>& attentionModel() const { return m_attentionModel; }

    const std::shared_ptr<kit::ui::ImageView>& imgView() const { return m_imgView; }
    const std::shared_ptr<kit::ui::Label>& titleLabel() const { return m_title_label; }

private:
    std::shared_ptr<AttentionModel> m_attentionModel;
    std::shared_ptr<kit::ui::ImageView> m_imgView;
    std::shared_ptr<kit::ui::Label> m_title_label;
};
