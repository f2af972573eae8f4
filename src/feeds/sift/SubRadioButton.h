#pragma once
// One choice of a filter-panel group: a radio mark and a title, red with a ticked mark while
// selected, grey otherwise.

#include "kit/ui/Control.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

#include <memory>
#include <string>

class SubRadioButton : public kit::ui::Control {
public:
    static constexpr const char* SelectedMark = "sift_right_h.png";
    static constexpr const char* PlainMark = "sift_right_n.png";

    static std::shared_ptr<SubRadioButton> initWithFrame(const kit::ui::Rect& frame);
    explicit SubRadioButton(const kit::ui::Rect& frame);

    void setTitle(const std::string& title);
    const std::string& title() const { return m_title; }
    void setIsSelected(bool selected);
    bool isSelected() const { return m_isSelected; }

    const std::shared_ptr<kit::ui::ImageView>& imageView() const { return m_imageView; }
    const std::shared_ptr<kit::ui::Label>& titleLabel() const { return m_titleLabel; }

private:
    void build();

    std::shared_ptr<kit::ui::ImageView> m_imageView;
    std::shared_ptr<kit::ui::Label> m_titleLabel;
    bool m_isSelected = false;
    std::string m_title;
};
