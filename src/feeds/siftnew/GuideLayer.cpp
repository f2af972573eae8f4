/*
 * Covers the key window with a guide picture and steps through it by taps. showWithType sizes the
 * layer, creates the image view and tap handler on first use, sets the picture and attaches the
 * layer; tapAction then either swaps the picture or removes the layer, going by m_tp.
 */
#include "GuideLayer.h"

#include "widgets/BundlePicture.h"
#include "widgets/UIImage_Util.h"

#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Window.h"

using namespace kit::ui;

namespace {

// The pictures are drawn for the taller screens; a 480-point screen shows this part of them (pixels).
struct GuidePicture {
    const char* name;
    Rect shortScreenPart;
};

const GuidePicture* guidePicture(int64_t type) {
    // Static, so the pointers handed out stay valid after the return. Each part is x, y, width,
    // height: today's runs from pixel row 180 to 1130.
    static const GuidePicture Today{"guideLayer_today.png", {0, 180, 640, 950}};
    static const GuidePicture Sift{"guideLayer_sift.png", {0, 170, 640, 960}};
    static const GuidePicture Foot{"guideLayer_foot.png", {0, 85, 640, 950}};
    switch (type) {
    case GuideLayer::TypeToday:
        return &Today;
    case GuideLayer::TypeSift:
        return &Sift;
    case GuideLayer::TypeFoot:
        return &Foot;
    default:
        return nullptr;
    }
}

} // namespace

ImagePtr GuideLayer::pictureOf(int64_t type, bool cut) const {
    const GuidePicture* guide = guidePicture(type);
    if (!guide) {
        return nullptr;
    }
    ImagePtr picture = bundlePicture(guide->name);
    // A picture that could not be loaded is returned as null before the cut would dereference it.
    if (picture && cut && Screen::current().bounds().height() == Screen::Phone35.height) {
        return UIImage_Util::imageFromRect(*picture, guide->shortScreenPart);
    }
    return picture;
}

void GuideLayer::showWithType(int64_t type) {
    setFrame(Screen::current().bounds());
    m_tp = type;
    // The image view and recognizer are made once. Showing the same layer again reuses them; a
    // second recognizer would make one tap count twice.
    if (!m_imageView) {
        m_imageView = std::make_shared<ImageView>(bounds());
        m_imageView->setBackgroundColor(Color::clear());
        m_imageView->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
        addSubview(m_imageView);
        std::weak_ptr<GuideLayer> weak = weakSelf<GuideLayer>();
        addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak](GestureRecognizer&) {
            if (auto guide = weak.lock()) {
                guide->tapAction();
            }
        }));
    }
    m_imageView->setImage(pictureOf(type, true));
    // Only a tap moves the guide on: the window's back waits, and nothing under it moves.
    setBackAction({});
    // Without a key window the layer is prepared but not attached.
    if (auto window = Window::keyWindow()) {
        window->addSubview(sharedSelf<GuideLayer>());
    }
}

void GuideLayer::tapAction() {
    if (m_tp == TypeToday) {
        m_tp = TypeSift;
        m_imageView->setImage(pictureOf(TypeSift, false));
        // Returning here keeps the layer up for the second picture; with m_tp now TypeSift, the
        // next tap reaches the removal below.
        return;
    }
    removeFromSuperview();
}
