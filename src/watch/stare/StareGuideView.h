#pragma once
// A full-screen guide to watching goods: a dimmed layer with the guide picture in the top-right
// corner; a tap anywhere takes it away.

#include "kit/ui/ImageView.h"
#include "kit/ui/View.h"

#include <memory>

class StareGuideView : public kit::ui::View {
public:
    static constexpr const char* GuideImage = "stare_layer.png";
    // The picture's top below the screen's top.
    static constexpr double ImageTop = 21;

    static std::shared_ptr<StareGuideView> initWithFrame(const kit::ui::Rect& frame);
    explicit StareGuideView(const kit::ui::Rect& frame);
    std::string className() const override { return "StareGuideView"; }

    void remove();

    const std::shared_ptr<kit::ui::View>& dimmingView() const { return m_dimmingView; }
    const std::shared_ptr<kit::ui::ImageView>& imageView() const { return m_imageView; }

private:
    void build();

    std::shared_ptr<kit::ui::View> m_dimmingView;
    std::shared_ptr<kit::ui::ImageView> m_imageView;
};
