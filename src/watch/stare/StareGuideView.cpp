/*
 * Shows a guide picture over a dimmed layer until a tap or the back action removes it; build needs
 * a shared pointer to the view, so it runs from initWithFrame and not from the constructor.
 */
#include "StareGuideView.h"

#include "widgets/BundlePicture.h"

#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Screen.h"

StareGuideView::StareGuideView(const kit::ui::Rect& frame) : View(frame) {}

std::shared_ptr<StareGuideView> StareGuideView::initWithFrame(const kit::ui::Rect& frame) {
    auto guide = std::make_shared<StareGuideView>(frame);
    guide->build();
    return guide;
}

void StareGuideView::build() {
    setBackgroundColor(kit::ui::Color::clear());
    m_dimmingView = std::make_shared<kit::ui::View>(frame());
    m_dimmingView->setBackgroundColor(kit::ui::Color::black());
    m_dimmingView->setAlpha(0.7);
    // The guide owns the layer whose recognizer keeps this closure, so a strong pointer would be a
    // cycle.
    std::weak_ptr<StareGuideView> weak = sharedSelf<StareGuideView>();
    // A tap on the dim and the window's back take the guide away.
    auto remove = [weak] {
        if (auto guide = weak.lock()) {
            guide->remove();
        }
    };
    m_dimmingView->addGestureRecognizer(std::make_shared<kit::ui::TapGestureRecognizer>([remove](auto&) { remove(); }));
    setBackAction(remove);
    addSubview(m_dimmingView);
    m_imageView = std::make_shared<kit::ui::ImageView>(bundlePicture(GuideImage));
    // The picture takes no touches: a tap on it reaches the dimmed layer below.
    m_imageView->setUserInteractionEnabled(false);
    kit::ui::Size size = m_imageView->frame().size;
    // The picture keeps its own size and is set flush right: 200 wide on a 320 wide screen, it
    // starts at 120.
    double right = kit::ui::Screen::current().applicationFrame().maxX();
    m_imageView->setFrame({right - size.width, ImageTop, size.width, size.height});
    addSubview(m_imageView);
}

void StareGuideView::remove() {
    removeFromSuperview();
}
