#pragma once
// A full-screen guide picture laid over the key window (navigation bar included) until tapped.
// Type 1 (today's guide) turns into type 2 (the sift guide) on its first tap; types 2 and 3 (the
// footprint guide of the footprint sift screen) go away on a tap.

#include "kit/ui/Image.h"
#include "kit/ui/View.h"

#include <cstdint>
#include <memory>

namespace kit::ui {
class ImageView;
}

class GuideLayer : public kit::ui::View {
public:
    static constexpr int64_t TypeToday = 1;
    static constexpr int64_t TypeSift = 2;
    static constexpr int64_t TypeFoot = 3;

    GuideLayer() = default;

    void showWithType(int64_t type);
    void tapAction();

    int64_t tp() const { return m_tp; }
    const std::shared_ptr<kit::ui::ImageView>& imageView() const { return m_imageView; }

private:
    // The type's picture, cut on a 480-point screen when `cut`.
    kit::ui::ImagePtr pictureOf(int64_t type, bool cut) const;

    std::shared_ptr<kit::ui::ImageView> m_imageView;
    int64_t m_tp = 0;
};
