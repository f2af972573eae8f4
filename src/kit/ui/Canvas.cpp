#include "Canvas.h"

#include "AttributedString.h"
#include "TextLayout.h"

namespace kit::ui {

Canvas::Canvas(Size size, double scale) : m_scale(scale) {
    m_ownSurface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(size.width * scale + 0.5), int(size.height * scale + 0.5));
    m_cr = cairo_create(m_ownSurface);
    cairo_scale(m_cr, scale, scale);
    m_states.emplace_back();
}
Canvas::Canvas(cairo_t* context, double scale) : m_cr(cairo_reference(context)), m_scale(scale) {
    m_states.emplace_back();
}
Canvas::~Canvas() {
    cairo_destroy(m_cr);
    if (m_ownSurface) {
        cairo_surface_destroy(m_ownSurface);
    }
}
ImagePtr Canvas::makeImage() const {
    return nullptr;
}
void Canvas::save() {}
void Canvas::restore() {}
void Canvas::translate(double, double) {}
void Canvas::scaleBy(double, double) {}
void Canvas::rotate(double) {}
void Canvas::concat(const AffineTransform&) {}
AffineTransform Canvas::currentTransform() const {
    return {};
}
void Canvas::clipToRect(Rect) {}
void Canvas::clipToRoundedRect(Rect, double) {}
void Canvas::setFillColor(const Color&) {}
void Canvas::setStrokeColor(const Color&) {}
void Canvas::setLineWidth(double) {}
void Canvas::setLineDash(std::vector<double>, double) {}
void Canvas::setLineCap(LineCap) {}
void Canvas::setLineJoin(LineJoin) {}
void Canvas::setAlpha(double) {}
void Canvas::setAntialias(bool) {}
void Canvas::fillRect(Rect) {}
void Canvas::strokeRect(Rect) {}
void Canvas::clearRect(Rect) {}
void Canvas::fillRoundedRect(Rect, double) {}
void Canvas::strokeRoundedRect(Rect, double) {}
void Canvas::fillEllipse(Rect) {}
void Canvas::strokeEllipse(Rect) {}
void Canvas::strokeLine(Point, Point) {}
void Canvas::fillRing(Point, double, double) {}
void Canvas::beginPath() {}
void Canvas::moveTo(Point) {}
void Canvas::lineTo(Point) {}
void Canvas::curveTo(Point, Point, Point) {}
void Canvas::addArc(Point, double, double, double, bool) {}
void Canvas::addArcToPoint(Point, Point, double) {}
void Canvas::addRect(Rect) {}
void Canvas::closePath() {}
void Canvas::fillPath() {}
void Canvas::strokePath() {}
void Canvas::drawImage(const Image&, Rect) {}
void Canvas::drawImage(const Image&, Point) {}
void Canvas::drawTiledImage(const Image&, Rect) {}
void Canvas::drawText(const std::string&, Rect, const TextStyle&) {}
void Canvas::drawText(const AttributedString&, Rect, const TextStyle&) {}
void Canvas::setSource(const Color&) {}

} // namespace kit::ui
