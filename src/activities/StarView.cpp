/*
 * Paints one star as two clipped copies of full-size pictures that meet at a split point.
 * setPercent stores the fraction and asks for a redraw, and draw turns it into the split.
 */
#include "StarView.h"

#include "BundlePicture.h"

#include "kit/ui/Canvas.h"

using namespace kit::ui;

std::shared_ptr<StarView> StarView::initWithFrame(const Rect& frame) {
    return std::make_shared<StarView>(frame);
}

StarView::StarView(const Rect& frame) : View(frame) {
    setBackgroundColor(Color::clear());
}

ImagePtr StarView::starHighLightImage() {
    return bundlePicture("lb_star_on.png");
}

ImagePtr StarView::starNormalImage() {
    return bundlePicture("lb_star_off.png");
}

void StarView::setPercent(double percent) {
    m_percent = percent;
    setNeedsDisplay();
}

void StarView::draw(Canvas& canvas, const Rect& rect) {
    View::draw(canvas, rect);
    Rect whole = bounds();
    // A star 13 wide at 0.5 splits at 6.5.
    double split = whole.size.width * m_percent;
    auto drawPart = [&](const ImagePtr& image, Rect part) {
        if (!image || part.size.width <= 0) {
            return;
        }
        canvas.save();
        canvas.clipToRect(part);
        // Drawn at the full size, so the clip cuts the picture instead of squeezing it and both
        // parts line up.
        canvas.drawImage(*image, whole);
        canvas.restore();
    };
    drawPart(starHighLightImage(), {0, 0, split, whole.size.height});
    drawPart(starNormalImage(), {split, 0, whole.size.width - split, whole.size.height});
}
