#include "Image.h"

namespace kit::ui {

Image::Image(Key, cairo_surface_t* surface, double scale) : m_surface(surface), m_scale(scale) {
    m_pixelWidth = cairo_image_surface_get_width(surface);
    m_pixelHeight = cairo_image_surface_get_height(surface);
}
Image::~Image() {
    if (m_surface) {
        cairo_surface_destroy(m_surface);
    }
}
ImagePtr Image::fromFile(const std::filesystem::path&) {
    return nullptr;
}
ImagePtr Image::named(const std::string&) {
    return nullptr;
}
ImagePtr Image::fromData(std::string_view, double) {
    return nullptr;
}
ImagePtr Image::fromARGB32(int, int, int, std::vector<std::uint8_t>, double) {
    return nullptr;
}
ImagePtr Image::fromSurface(cairo_surface_t* surface, double scale) {
    return std::make_shared<Image>(Key{}, cairo_surface_reference(surface), scale);
}
ImagePtr Image::filled(int w, int h, Color, double scale) {
    return std::make_shared<Image>(Key{}, cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h), scale);
}
ImagePtr Image::stretchable(double, double) const {
    return nullptr;
}
ImagePtr Image::cropped(Rect) const {
    return nullptr;
}
ImagePtr Image::scaledTo(Size, double) const {
    return nullptr;
}
ImagePtr Image::withScale(double) const {
    return nullptr;
}
std::optional<std::string> Image::pngData() const {
    return std::nullopt;
}
std::optional<std::string> Image::jpegData(double) const {
    return std::nullopt;
}
Color Image::pixel(int, int) const {
    return Color::clear();
}

} // namespace kit::ui
