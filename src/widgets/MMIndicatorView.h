#pragma once
// The loading view of the list and web screens: a white sheet with a spinner and the app's logo
// under it, shown while a screen's first request runs and hidden or removed when the data are in.

#include "kit/ui/ActivityIndicator.h"
#include "kit/ui/ImageView.h"

#include <memory>

class MMIndicatorView : public kit::ui::View {
public:
    static std::shared_ptr<MMIndicatorView> initWithFrame(const kit::ui::Rect& frame);
    explicit MMIndicatorView(const kit::ui::Rect& frame);

    // Skins the view for the night-mode state of now, shows `logo` when set, starts the spinner
    // and unhides the view.
    void show();
    // Stops the spinner and hides the view; it stays in its superview for a later show().
    void hidden();
    // Stops the spinner and takes the view away for good.
    void stopAnimating();
    void startAnimating();
    // The spinner a little above the middle and the logo under it, wherever the view's size goes.
    void layoutSubviews() override;

    const std::shared_ptr<kit::ui::ActivityIndicator>& indicator() const { return m_indicator; }
    const kit::ui::ImagePtr& logo() const { return m_logo; }
    // Replaces the logo picture at the next show().
    void setLogo(kit::ui::ImagePtr logo) { m_logo = std::move(logo); }
    const std::shared_ptr<kit::ui::ImageView>& logoView() const { return m_logoView; }
    bool hasNightOverlay() const { return m_nightOverlay != nullptr; }

private:
    void build();

    std::shared_ptr<kit::ui::ActivityIndicator> m_indicator;
    std::shared_ptr<kit::ui::ImageView> m_logoView;
    std::shared_ptr<kit::ui::View> m_nightOverlay;
    kit::ui::ImagePtr m_logo;
};
