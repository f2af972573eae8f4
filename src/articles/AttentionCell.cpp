/*
 * Sets up the look shared by the rows built on it and owns their single picture load. The night
 * state is read once in the constructor, so a row already made keeps its colours when the mode
 * changes. The badge is only created here; a derived row has to add it to its own content view.
 */
#include "AttentionCell.h"

#include "widgets/UIImageView_WebCache.h"
#include "widgets/Utils.h"

#include "kit/ui/Screen.h"

using namespace kit::ui;

AttentionCell::AttentionCell(TableViewCellStyle style, std::string reuseIdentifier, const std::string& badge)
    : TableViewCell(style, std::move(reuseIdentifier)), m_night(Utils::getNightModeStatus()) {
    setSelectionStyle(TableViewCellSelectionStyle::None);
    setBorderWidth(0.25);
    setBorderColor(m_night ? Color::fromRGB(63, 63, 63) : Color::fromRGB(228, 228, 228));
    m_type_label = std::make_shared<Label>(Rect{0, 5, 26, 14});
    m_type_label->setText(badge);
    m_type_label->setFont(Font::system(10));
    m_type_label->setTextColor(Color::white());
    m_type_label->setTextAlignment(TextAlignment::Center);
    m_type_label->setBackgroundColor(Color::fromRGB(255, 149, 0));
    if (m_night) {
        m_type_label->setAlpha(0.7);
    }
}

AttentionCell::~AttentionCell() {
    if (m_pictureLoad) {
        m_pictureLoad->cancel();
    }
}

// The earlier load is cancelled first, so a reused row cannot receive the picture of its former
// record.
void AttentionCell::loadPicture(const std::shared_ptr<ImageView>& view, const std::string& url, ImagePtr placeholder) {
    if (m_pictureLoad) {
        m_pictureLoad->cancel();
    }
    m_pictureLoad = UIImageView_WebCache::setImageWithURL(view, url, std::move(placeholder));
}

double AttentionCell::rowWidth() {
    return Screen::current().applicationFrame().width();
}

Color AttentionCell::titleColor() const {
    return m_night ? Color::fromRGB(128, 128, 128) : Color::fromRGB(69, 69, 69);
}
