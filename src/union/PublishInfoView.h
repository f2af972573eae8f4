#pragma once
// The prompt that covers the my-micro-business screen while the seller has no profile: a white
// box asking to complete the seller profile, with "立即完善信息", which opens the profile form
// for a new profile.

#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

#include <memory>

class PublishInfoView : public kit::ui::View {
public:
    // Builds the box; the constructor alone leaves it empty, since subviews need an owned parent.
    static std::shared_ptr<PublishInfoView> initWithFrame(const kit::ui::Rect& frame);
    explicit PublishInfoView(const kit::ui::Rect& frame);

    void publishAction();

    const std::shared_ptr<kit::ui::View>& backView() const { return m_backView; }
    const std::shared_ptr<kit::ui::Button>& publishBtn() const { return m_publishBtn; }
    const std::shared_ptr<kit::ui::ImageView>& publishLogo() const { return m_publishLogo; }

private:
    void createUI();

    std::shared_ptr<kit::ui::View> m_backView;
    std::shared_ptr<kit::ui::Label> m_titleLabel;
    std::shared_ptr<kit::ui::Label> m_descLabel;
    std::shared_ptr<kit::ui::Button> m_publishBtn;
    std::shared_ptr<kit::ui::ImageView> m_publishLogo;
};
