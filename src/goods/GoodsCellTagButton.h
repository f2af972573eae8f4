#pragma once
// One small underlined tag under a goods cell's title: the tag's name over a thin line, in the
// tag yellow by day, grey at night, or muted grey where the cell's template wants quieter tags.
// The tag row makes one per tag of the goods item.

#include "kit/base/NotificationCenter.h"
#include "kit/ui/Control.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

#include <cstdint>
#include <memory>

class TagModel;

class GoodsCellTagButton : public kit::ui::Control {
public:
    static constexpr double Height = 20;

    // As wide as the tag's name width, 20 high, titled with its name.
    static std::shared_ptr<GoodsCellTagButton> initWithTagModel(std::shared_ptr<TagModel> tag);
    explicit GoodsCellTagButton(const kit::ui::Rect& frame);

    void setTagModel(std::shared_ptr<TagModel> tag);
    const std::shared_ptr<TagModel>& tagModel() const { return m_tagModel; }
    // YES: the muted look (until the next night-mode change).
    void setShoWeak(bool weak);
    bool shoWeak() const { return m_shoWeak; }
    void changeNightMode(bool night);
    int64_t cellMode() const { return m_cellMode; }

    const std::shared_ptr<kit::ui::Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<kit::ui::ImageView>& bottomLine() const { return m_bottomLine; }
    std::string displayedText() const override;

private:
    void buildParts();
    void setColor(const kit::ui::Color& color);

    std::shared_ptr<kit::ui::Label> m_titleLabel;
    std::shared_ptr<kit::ui::ImageView> m_bottomLine;
    std::shared_ptr<TagModel> m_tagModel;
    kit::ObserverToken m_nightModeObserver;
    int64_t m_cellMode = 1;
    bool m_shoWeak = false;
};
