#pragma once
// The title row that opens each section of the credit task screen, with the grey gap above it.

#include "kit/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace kit::ui {
class ImageView;
class Label;
} // namespace kit::ui

class MyCreSectionCell : public kit::ui::TableViewCell {
public:
    static constexpr const char* ReuseIdentifier = "CellID";
    MyCreSectionCell();

    void setTitle(const std::string& title);
    const std::string& title() const { return m_title; }
    void initColorWithStatus(bool night);

private:
    std::string m_title;
    std::shared_ptr<kit::ui::Label> m_label;
    std::shared_ptr<kit::ui::ImageView> m_line;
    std::shared_ptr<kit::ui::View> m_gap;
};
