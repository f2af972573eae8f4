#pragma once
// The empty-list placeholder of the watch and reminder lists: a picture and
// "这里还没有任何东西哟" on white.

#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

#include <memory>

class HasNotView : public kit::ui::View {
public:
    static std::shared_ptr<HasNotView> initWithFrame(const kit::ui::Rect& frame);
    explicit HasNotView(const kit::ui::Rect& frame);

    // Another picture in place of the default one, laid out again.
    void setStateImage(kit::ui::ImagePtr image);
    // The picture and the text centred across, at their heights from the top.
    void layoutSubviews() override;

    const std::shared_ptr<kit::ui::ImageView>& imageView() const { return m_imageView; }
    const std::shared_ptr<kit::ui::Label>& titleLabel() const { return m_titleLabel; }

private:
    void build();

    std::shared_ptr<kit::ui::ImageView> m_imageView;
    std::shared_ptr<kit::ui::Label> m_titleLabel;
};
