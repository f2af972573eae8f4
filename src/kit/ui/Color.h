#pragma once
// An RGBA colour (components 0..1, not premultiplied) as views, labels and the canvas use it; a
// colour may instead tile an image (the platform's pattern colour for view backgrounds).

#include <cstdint>
#include <memory>

namespace kit::ui {

class Image;

struct Color {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 0;
    // When set, the colour paints this image tiled from the origin of what it fills, at `alpha`.
    std::shared_ptr<const Image> pattern;

    Color() = default;
    Color(double r, double g, double b, double a = 1) : red(r), green(g), blue(b), alpha(a) {}

    // Components 0..255, as the app's colour helpers take them: fromRGB(228, 44, 49).
    static Color fromRGB(int r, int g, int b, double a = 1) { return {r / 255.0, g / 255.0, b / 255.0, a}; }
    // 0xRRGGBB.
    static Color fromHex(std::uint32_t rgb, double a = 1) {
        return fromRGB(int((rgb >> 16) & 0xff), int((rgb >> 8) & 0xff), int(rgb & 0xff), a);
    }
    static Color fromWhite(double white, double a = 1) { return {white, white, white, a}; }
    // A grey of equal 0-255 channels, as most screens give their greys.
    static Color grey(int value) { return fromRGB(value, value, value); }
    static Color withPattern(std::shared_ptr<const Image> image) {
        Color c{0, 0, 0, 1};
        c.pattern = std::move(image);
        return c;
    }

    static Color white() { return {1, 1, 1, 1}; }
    static Color black() { return {0, 0, 0, 1}; }
    static Color clear() { return {0, 0, 0, 0}; }
    static Color gray() { return fromWhite(0.5); }
    static Color lightGray() { return fromWhite(2.0 / 3); }
    static Color darkGray() { return fromWhite(1.0 / 3); }

    Color withAlpha(double a) const {
        Color c = *this;
        c.alpha = a;
        return c;
    }
    bool isClear() const { return alpha <= 0; }
    bool isPattern() const { return pattern != nullptr; }

    friend bool operator==(const Color& x, const Color& y) {
        return x.red == y.red && x.green == y.green && x.blue == y.blue && x.alpha == y.alpha && x.pattern == y.pattern;
    }
};

} // namespace kit::ui
