/*
 * Draws a button from a label and an image view whose content is picked from per-state maps.
 * Setters for titles, colours, images and the tint, as well as state changes, end in refresh(),
 * which looks up the values for the current state, attaches or detaches the two subviews and lays
 * them out. The geometry is computed from what those subviews hold at that moment, so they must be
 * filled before the rectangles are asked for. The background image and the touch glow are painted
 * by the button itself in draw().
 */
#include "kit/ui/Button.h"

#include "kit/ui/Canvas.h"

#include <algorithm>

namespace kit::ui {

Button::Button(ButtonType type, const Rect& frame)
    : Control(frame), m_type(type), m_titleLabel(std::make_shared<Label>()),
      m_imageView(std::make_shared<ImageView>()) {
    setOpaque(false);
    m_titleLabel->setFont(Font::system(15));
    m_titleLabel->setTextAlignment(TextAlignment::Center);
    m_titleLabel->setLineBreakMode(LineBreakMode::TruncateMiddle);
    // The image rect is already the picture's shrunk size, so the view shows it whole.
    m_imageView->setContentMode(ContentMode::ScaleAspectFit);
    // The maps are still empty here, so this attaches neither subview; a later setter does that
    // once there is something to show.
    refresh();
}

std::shared_ptr<Button> Button::make(ButtonType type, const Rect& frame) {
    return std::make_shared<Button>(type, frame);
}

// Finds the value for a state, or null when not even normal has one. Highlighted together with
// selected tries that exact pair, then selected, then normal. A stored empty title or null image
// counts as found, so it hides the content in that state instead of falling back. The pointer
// refers into the map.
template <class T> const T* Button::lookup(const std::map<unsigned, T>& values, unsigned state) {
    if (auto found = values.find(state); found != values.end()) {
        return &found->second;
    }
    // Highlighted while selected falls back to selected, then everything to normal.
    if ((state & ControlState::Selected) && state != ControlState::Selected) {
        if (auto found = values.find(ControlState::Selected); found != values.end()) {
            return &found->second;
        }
    }
    if (auto found = values.find(ControlState::Normal); found != values.end()) {
        return &found->second;
    }
    return nullptr;
}

void Button::setTitle(const std::string& title, unsigned state) {
    m_titles[state] = title;
    refresh();
}

// Gives just what was set for this exact state, without the fallback that currentTitle() applies.
std::optional<std::string> Button::title(unsigned state) const {
    auto found = m_titles.find(state);
    return found == m_titles.end() ? std::nullopt : std::optional(found->second);
}

void Button::setTitleColor(const Color& color, unsigned state) {
    m_titleColors[state] = color;
    refresh();
}

std::optional<Color> Button::titleColor(unsigned state) const {
    auto found = m_titleColors.find(state);
    return found == m_titleColors.end() ? std::nullopt : std::optional(found->second);
}

void Button::setImage(ImagePtr image, unsigned state) {
    m_images[state] = std::move(image);
    refresh();
}

ImagePtr Button::image(unsigned state) const {
    auto found = m_images.find(state);
    return found == m_images.end() ? nullptr : found->second;
}

void Button::setBackgroundImage(ImagePtr image, unsigned state) {
    m_backgrounds[state] = std::move(image);
    refresh();
}

ImagePtr Button::backgroundImage(unsigned state) const {
    auto found = m_backgrounds.find(state);
    return found == m_backgrounds.end() ? nullptr : found->second;
}

std::string Button::currentTitle() const {
    const std::string* t = lookup(m_titles, state());
    return t ? *t : std::string();
}

Color Button::currentTitleColor() const {
    // A colour that was set wins over the tint, and the fallback to normal counts too: a system
    // button with a normal title colour neither dims while touched nor greys when disabled, unless
    // those states have colours of their own.
    if (const Color* c = lookup(m_titleColors, state())) {
        return *c;
    }
    if (m_type == ButtonType::System) {
        if (!isEnabled()) {
            return Color::fromWhite(0.56);
        }
        return isHighlighted() ? m_tint.withAlpha(0.2) : m_tint;
    }
    return Color::white();
}

ImagePtr Button::currentImage() const {
    const ImagePtr* i = lookup(m_images, state());
    return i ? *i : nullptr;
}

ImagePtr Button::currentBackgroundImage() const {
    const ImagePtr* i = lookup(m_backgrounds, state());
    return i ? *i : nullptr;
}

void Button::setContentEdgeInsets(EdgeInsets insets) {
    m_contentInsets = insets;
    setNeedsLayout();
    imageAreaChanged();
}

// Title insets do not alter the image's area, so unlike the other two inset setters this one has
// no need to tell the image binding.
void Button::setTitleEdgeInsets(EdgeInsets insets) {
    m_titleInsets = insets;
    setNeedsLayout();
}

void Button::setImageEdgeInsets(EdgeInsets insets) {
    m_imageInsets = insets;
    setNeedsLayout();
    imageAreaChanged();
}

void Button::boundsSizeChanged(Size old) {
    Control::boundsSizeChanged(old);
    imageAreaChanged();
}

void Button::imageAreaChanged() {
    if (auto binding = m_imageView->imageBinding()) {
        binding->pictureAreaResized();
    }
}

void Button::setContentHorizontalAlignment(ContentHorizontalAlignment alignment) {
    m_horizontal = alignment;
    setNeedsLayout();
}

void Button::setContentVerticalAlignment(ContentVerticalAlignment alignment) {
    m_vertical = alignment;
    setNeedsLayout();
}

void Button::setTintColor(const Color& color) {
    m_tint = color;
    refresh();
}

void Button::stateChanged() {
    refresh();
}

// The label and the image view are filled first because titleSize() and imageSize() read from
// them, not from the maps. Comparing the superview avoids adding a subview again on each state
// change.
void Button::refresh() {
    std::string title = currentTitle();
    m_titleLabel->setText(title);
    m_titleLabel->setTextColor(currentTitleColor());
    m_imageView->setImage(currentImage());
    if (title.empty()) {
        m_titleLabel->removeFromSuperview();
    } else if (m_titleLabel->superview().get() != this) {
        addSubview(m_titleLabel);
    }
    if (!m_imageView->image()) {
        m_imageView->removeFromSuperview();
    } else if (m_imageView->superview().get() != this) {
        // Index 0 keeps the image behind the title where the two overlap.
        insertSubview(m_imageView, 0);
    }
    setNeedsLayout();
    setNeedsDisplay();
    // Laying out at once gives the subviews their new frames without waiting for the next layout
    // pass.
    layoutSubviews();
}

Size Button::titleSize() const {
    return m_titleLabel->text().empty() ? Size{} : m_titleLabel->sizeThatFits({0, 0});
}

Size Button::imageSize() const {
    return m_imageView->image() ? m_imageView->image()->size() : Size{};
}

Size Button::fittedImageSize(const Rect& area) const {
    Size image = imageSize();
    // Guards the divisions below against a missing or empty picture.
    if (image.width <= 0 || image.height <= 0) {
        return {};
    }
    // A larger picture is shrunk into the area, keeping its shape; a smaller one keeps its size.
    double scale =
        std::min({1.0, std::max(0.0, area.width()) / image.width, std::max(0.0, area.height()) / image.height});
    return {image.width * scale, image.height * scale};
}

namespace {

// Places a `width`-wide item (with `before` points of the pair ahead of it and `after` behind)
// inside `area` as the alignment says.
double placeX(ContentHorizontalAlignment a, const Rect& area, double pair, double before) {
    switch (a) {
    case ContentHorizontalAlignment::Left:
        return area.minX() + before;
    case ContentHorizontalAlignment::Right:
        return area.maxX() - pair + before;
    // Fill is placed like Center. For an area from 0 to 100 and a pair of 60, an image starts at
    // 20 and a title behind a 20-wide image at 40.
    default:
        return area.minX() + (area.width() - pair) / 2 + before;
    }
}

double placeY(ContentVerticalAlignment a, const Rect& area, double height) {
    switch (a) {
    case ContentVerticalAlignment::Top:
        return area.minY();
    case ContentVerticalAlignment::Bottom:
        return area.maxY() - height;
    default:
        return area.minY() + (area.height() - height) / 2;
    }
}

} // namespace

DecodeBound Button::imageDecodeBound() const {
    return ImageView::pixelBound(m_imageInsets.apply(m_contentInsets.apply(bounds())).size, false);
}

// Works out the pair's width as titleRect() does, but within the image's own insets, so the two
// sets of insets can move image and title independently.
Rect Button::imageRect() const {
    Rect content = m_contentInsets.apply(bounds());
    Rect area = m_imageInsets.apply(content);
    Size image = fittedImageSize(area);
    double pair = image.width + titleSize().width;
    // Capping the pair keeps a long title from pushing the image out on the left. In an area of
    // 80, an image of 20 and a title of 100 count as 80, so the image starts at 0; titleRect()
    // then cuts the title to 60 and starts it at 20.
    pair = std::min(pair, area.width());
    return {placeX(m_horizontal, area, pair, 0), placeY(m_vertical, area, image.height), image.width, image.height};
}

Rect Button::titleRect() const {
    Rect content = m_contentInsets.apply(bounds());
    Rect area = m_titleInsets.apply(content);
    // The width must come from the image's insets, not the title's, to match the picture that
    // imageRect() places.
    double imageWidth = fittedImageSize(m_imageInsets.apply(content)).width;
    Size title = titleSize();
    title.width = std::max(0.0, std::min(title.width, area.width() - imageWidth));
    title.height = std::min(title.height, std::max(0.0, area.height()));
    double pair = imageWidth + title.width;
    return {placeX(m_horizontal, area, pair, imageWidth), placeY(m_vertical, area, title.height), title.width,
            title.height};
}

void Button::layoutSubviews() {
    m_imageView->setFrame(imageRect());
    m_titleLabel->setFrame(titleRect());
}

// Ignores the offered size and uses the picture's full size, not the fitted one. A 50x18 title, a
// 20x20 image and content insets of 5 all round give 80x30. Title and image insets add nothing,
// and a background image sets a minimum.
Size Button::sizeThatFits(Size) const {
    Size t = titleSize(), i = imageSize();
    double w = t.width + i.width + m_contentInsets.left + m_contentInsets.right;
    double h = std::max(t.height, i.height) + m_contentInsets.top + m_contentInsets.bottom;
    if (ImagePtr bg = currentBackgroundImage()) {
        w = std::max(w, bg->size().width);
        h = std::max(h, bg->size().height);
    }
    return {w, h};
}

void Button::draw(Canvas& canvas, const Rect& rect) {
    if (ImagePtr bg = currentBackgroundImage()) {
        canvas.drawImage(*bg, rect);
    }
    if (isHighlighted() && m_showsTouch) {
        canvas.save();
        canvas.setFillColor(Color::white().withAlpha(0.5));
        // The glow is a circle as wide as the shorter side: in a 100x40 rectangle at the origin it
        // spans x from 30 to 70.
        double r = std::min(rect.width(), rect.height()) / 2;
        canvas.fillEllipse({rect.midX() - r, rect.midY() - r, 2 * r, 2 * r});
        canvas.restore();
    }
}

} // namespace kit::ui
