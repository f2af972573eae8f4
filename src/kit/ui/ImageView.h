#pragma once
// A picture on screen, fitted into the view by its content mode (stretched, fitted, filled,
// centred or pinned to an edge); a highlighted picture replaces it while highlighted (a cell
// being touched).

#include "kit/net/ImageLoader.h"
#include "kit/ui/Image.h"
#include "kit/ui/View.h"

#include <memory>

namespace kit::ui {

enum class ContentMode {
    ScaleToFill,
    ScaleAspectFit,
    ScaleAspectFill,
    Center,
    Top,
    Bottom,
    Left,
    Right,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight
};

class ImageView : public View {
public:
    explicit ImageView(const Rect& frame = {});
    // Sized to the image's natural size.
    explicit ImageView(ImagePtr image);

    const ImagePtr& image() const { return m_image; }
    void setImage(ImagePtr image);
    const ImagePtr& highlightedImage() const { return m_highlightedImage; }
    void setHighlightedImage(ImagePtr image);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);
    ContentMode contentMode() const { return m_contentMode; }
    void setContentMode(ContentMode mode);

    // The picture being fetched for the view (kit's remote-image binding keeps it here). Setting
    // another drops the earlier one, whose owner cancels it then, so a late completion of an
    // earlier address never lands on a view that was given a new one.
    void setPendingImageLoad(std::shared_ptr<void> load) { m_pendingImageLoad = std::move(load); }
    const std::shared_ptr<void>& pendingImageLoad() const { return m_pendingImageLoad; }

    // The size a picture for this view is read at: the view's own pixels (its size at the screen's
    // scale) as its content mode fills or fits them, times the largest zoom of a scroll view that
    // zooms the view (a picture viewer), so that it stays sharp there. A view with no size yet, or
    // one that shows pictures at their own size, takes the decoder's general bound.
    DecodeBound decodeBound() const;
    // The bound that reads a picture for `size` points on this screen, covering them (`cover`) or
    // fitting in them; the general bound for an empty size.
    static DecodeBound pixelBound(Size size, bool cover);

    // Where a picture of `imageSize` goes inside `bounds` in `mode`.
    static Rect fitRect(ContentMode mode, Size imageSize, const Rect& bounds);

    Size sizeThatFits(Size size) const override;
    void draw(Canvas& canvas, const Rect& rect) override;

private:
    ImagePtr m_image;
    ImagePtr m_highlightedImage;
    std::shared_ptr<void> m_pendingImageLoad;
    ContentMode m_contentMode = ContentMode::ScaleToFill;
    bool m_highlighted = false;
};

} // namespace kit::ui
