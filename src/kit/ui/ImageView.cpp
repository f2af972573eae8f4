/*
 * Shows a picture, or its highlighted variant, placed in the view by content mode, and works out
 * how many pixels are worth decoding for it. Setters store the value and ask for a redraw; `draw`
 * then picks the picture and lets `fitRect` place it. An attached binding hears of size changes
 * and is unbound when replaced or when the view goes away.
 */
#include "kit/ui/ImageView.h"

#include "kit/ui/Canvas.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ScrollView.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kit::ui {

ImageView::ImageView(const Rect& frame) : View(frame) {
    setUserInteractionEnabled(false);
}

ImageView::ImageView(ImagePtr image) : ImageView(Rect{}) {
    // The size is read before the move below empties `image`. A null image leaves the frame empty.
    if (image) {
        setFrame({{0, 0}, image->size()});
    }
    m_image = std::move(image);
}

ImageView::~ImageView() {
    if (m_imageBinding) {
        m_imageBinding->unbind();
    }
}

void ImageView::setImageBinding(std::shared_ptr<ImageBinding> binding) {
    // The new binding is in place before the earlier one is unbound. Setting the same binding
    // again must not unbind it, hence the comparison.
    auto earlier = std::exchange(m_imageBinding, std::move(binding));
    if (earlier && earlier != m_imageBinding) {
        earlier->unbind();
    }
}

void ImageView::boundsSizeChanged(Size old) {
    View::boundsSizeChanged(old);
    // The local copy keeps the binding alive should the call replace the one held by the view.
    if (auto binding = m_imageBinding) {
        binding->pictureAreaResized();
    }
}

void ImageView::setImage(ImagePtr image) {
    m_image = std::move(image);
    setNeedsDisplay();
}

void ImageView::setHighlightedImage(ImagePtr image) {
    m_highlightedImage = std::move(image);
    setNeedsDisplay();
}

void ImageView::setHighlighted(bool highlighted) {
    m_highlighted = highlighted;
    setNeedsDisplay();
}

void ImageView::setContentMode(ContentMode mode) {
    m_contentMode = mode;
    setNeedsDisplay();
}

namespace {

// The largest zoom of the scroll view, if any, that zooms `view` (its delegate's view for zooming
// holds it); 1 for a view that nothing zooms.
double largestZoomOf(const View& view) {
    // `inside` trails one step behind `above`, so it is the direct child of `above` on the way up
    // from `view`.
    const View* inside = &view;
    for (auto above = view.superview(); above; inside = above.get(), above = above->superview()) {
        auto* scroll = dynamic_cast<ScrollView*>(above.get());
        auto delegate = scroll ? scroll->delegate() : nullptr;
        // A scroll view counts only if the view it zooms is that child. The first match ends the
        // walk, so nested zooms are not multiplied, and a maximum below 1 counts as 1.
        if (delegate && delegate->viewForZooming(*scroll).get() == inside) {
            return std::max(1.0, scroll->maximumZoomScale());
        }
    }
    return 1;
}

} // namespace

DecodeBound ImageView::pixelBound(Size size, bool cover) {
    DecodeBound bound;
    // Without an area yet, the default bound is returned rather than a box of zero pixels.
    if (size.width <= 0 || size.height <= 0) {
        return bound;
    }
    double scale = Screen::current().scale();
    // Rounded up so the decode is not a pixel short: 33.4 points at scale 2 ask for 67 pixels.
    bound.boxWidth = int(std::ceil(size.width * scale));
    bound.boxHeight = int(std::ceil(size.height * scale));
    bound.cover = cover;
    return bound;
}

DecodeBound ImageView::decodeBound() const {
    bool scales = m_contentMode == ContentMode::ScaleToFill || m_contentMode == ContentMode::ScaleAspectFill ||
                  m_contentMode == ContentMode::ScaleAspectFit;
    // The other modes draw at the picture's own size, so a smaller decode would shrink what is
    // shown.
    if (!scales) {
        return {};
    }
    // A view 100 points wide that can be zoomed to 3 asks for the pixels of 300 points, enough to
    // stay sharp when zoomed in.
    double zoom = largestZoomOf(*this);
    // Stretched, each way needs its own pixels: as many as a cover gives.
    return pixelBound({bounds().width() * zoom, bounds().height() * zoom},
                      m_contentMode != ContentMode::ScaleAspectFit);
}

Rect ImageView::fitRect(ContentMode mode, Size s, const Rect& b) {
    double w = s.width, h = s.height;
    switch (mode) {
    case ContentMode::ScaleToFill:
        return b;
    case ContentMode::ScaleAspectFit:
    case ContentMode::ScaleAspectFill: {
        if (w <= 0 || h <= 0) {
            return b;
        }
        // For a 200 × 100 picture in a 100 × 100 box the ratios are 0.5 and 1. Fit takes 0.5 and
        // gives 100 × 50, centred; fill takes 1 and gives 200 × 100, reaching 50 past each side.
        double kw = b.width() / w, kh = b.height() / h;
        double k = mode == ContentMode::ScaleAspectFit ? std::min(kw, kh) : std::max(kw, kh);
        w *= k, h *= k;
        return {b.midX() - w / 2, b.midY() - h / 2, w, h};
    }
    // From here on the size is kept, so a picture larger than `b` extends beyond it.
    case ContentMode::Center:
        return {b.midX() - w / 2, b.midY() - h / 2, w, h};
    case ContentMode::Top:
        return {b.midX() - w / 2, b.minY(), w, h};
    case ContentMode::Bottom:
        return {b.midX() - w / 2, b.maxY() - h, w, h};
    case ContentMode::Left:
        return {b.minX(), b.midY() - h / 2, w, h};
    case ContentMode::Right:
        return {b.maxX() - w, b.midY() - h / 2, w, h};
    case ContentMode::TopLeft:
        return {b.minX(), b.minY(), w, h};
    case ContentMode::TopRight:
        return {b.maxX() - w, b.minY(), w, h};
    case ContentMode::BottomLeft:
        return {b.minX(), b.maxY() - h, w, h};
    case ContentMode::BottomRight:
        return {b.maxX() - w, b.maxY() - h, w, h};
    }
    return b;
}

Size ImageView::sizeThatFits(Size) const {
    return m_image ? m_image->size() : Size{};
}

void ImageView::draw(Canvas& canvas, const Rect& rect) {
    // Highlighting without a highlighted picture falls back to the normal one.
    const ImagePtr& shown = m_highlighted && m_highlightedImage ? m_highlightedImage : m_image;
    if (!shown) {
        return;
    }
    canvas.drawImage(*shown, fitRect(m_contentMode, shown->size(), rect));
}

} // namespace kit::ui
