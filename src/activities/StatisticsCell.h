#pragma once
// One row of the activity statistics: the figure's title, the seller's own value and the
// champion's, with the champion picture in the head row.

#include "kit/ui/TableViewCell.h"

#include <cstdint>
#include <memory>
#include <string>

namespace kit::ui {
class ImageView;
class Label;
} // namespace kit::ui

class StatisticsCell : public kit::ui::TableViewCell {
public:
    StatisticsCell(kit::ui::TableViewCellStyle style, const std::string& reuseIdentifier);

    // Row 0 is the head row ("我的" against "冠军"); the others are figures.
    void setIndex(int64_t index);
    int64_t index() const { return m_index; }
    void setLeftString(const std::string& text);
    const std::string& leftString() const { return m_leftString; }
    void setCenterString(const std::string& text);
    const std::string& centerString() const { return m_centerString; }

    const std::shared_ptr<kit::ui::Label>& rightLabel() const { return m_rightLabel; }
    const std::shared_ptr<kit::ui::ImageView>& championImage() const { return m_devImage; }

    void layoutSubviews() override;

private:
    void createUI();

    int64_t m_index = 0;
    std::string m_leftString;
    std::string m_centerString;
    std::shared_ptr<kit::ui::Label> m_leftLabel;
    std::shared_ptr<kit::ui::View> m_firstLine;
    std::shared_ptr<kit::ui::Label> m_centerLabel;
    std::shared_ptr<kit::ui::View> m_secondLine;
    std::shared_ptr<kit::ui::Label> m_rightLabel;
    std::shared_ptr<kit::ui::View> m_topLine;
    std::shared_ptr<kit::ui::ImageView> m_devImage;
};
