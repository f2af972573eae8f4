/*
 * Lays out one list row with a picture on the left and an article title on the right, then fills
 * both from a record. Construction fixes the frames and the setter only swaps contents, so a row
 * can be given a new record at will.
 */
#include "AttentionPictureCell.h"

#include "store/AttentionModel.h"
#include "widgets/BundlePicture.h"

using namespace kit::ui;

AttentionPictureCell::AttentionPictureCell(TableViewCellStyle style, std::string reuseIdentifier)
    : AttentionCell(style, std::move(reuseIdentifier), PictureBadge) {
    m_imgView = std::make_shared<ImageView>(Rect{15, 12, 87, 61});
    m_imgView->setBackgroundColor(Color::fromRGB(242, 242, 242));
    // The title starts 25 after the picture's right edge (15 + 87 = 102) and keeps 15 free on the
    // right: a 320 wide row gives it 178.
    m_title_label = std::make_shared<Label>(Rect{127, 12, rowWidth() - 142, 61});
    m_title_label->setFont(Font::boldSystem(15));
    m_title_label->setNumberOfLines(3);
    m_title_label->setTextColor(titleColor());
    for (const auto& part : std::initializer_list<std::shared_ptr<View>>{m_imgView, m_title_label, m_type_label}) {
        contentView()->addSubview(part);
    }
}

void AttentionPictureCell::setAttentionModel(std::shared_ptr<AttentionModel> picture) {
    m_attentionModel = std::move(picture);
    std::string url = m_attentionModel ? m_attentionModel->image_url : std::string();
    // Without an address the place picture stands in; nothing is fetched from elsewhere.
    loadPicture(m_imgView, url, url.empty() ? bundlePicture(PlacePicture) : nullptr);
    std::string title = m_attentionModel ? m_attentionModel->article_title : std::string();
    m_title_label->setText(title.empty() ? std::string(NoTitleText) : title);
}
