#pragma once
// One star of a rating: the highlighted star over the part given by `percent` from the left, the
// plain star over the rest.

#include "kit/ui/Image.h"
#include "kit/ui/View.h"

#include <memory>

class StarView : public kit::ui::View {
public:
    static std::shared_ptr<StarView> initWithFrame(const kit::ui::Rect& frame);
    explicit StarView(const kit::ui::Rect& frame);

    double percent() const { return m_percent; }
    void setPercent(double percent);

    void draw(kit::ui::Canvas& canvas, const kit::ui::Rect& rect) override;

    static kit::ui::ImagePtr starHighLightImage();
    static kit::ui::ImagePtr starNormalImage();

private:
    double m_percent = 0;
};
