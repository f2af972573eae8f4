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

// What kit's remote-picture binding keeps on the view its picture lands in: told when the area the
// picture is read for changes size (the view's, or its button's image area), so that a view that
// grows can ask for a sharper picture, and when the view moves on (another address, or it goes).
class ImageBinding {
public:
    virtual ~ImageBinding() = default;
    virtual void pictureAreaResized() = 0;
    // The view no longer shows what this binding loads: nothing of it may land there any more.
    virtual void unbind() = 0;
};

class ImageView : public View {
public:
    explicit ImageView(const Rect& frame = {});
    // Sized to the image's natural size.
    explicit ImageView(ImagePtr image);
    ~ImageView() override;

    const ImagePtr& image() const { return m_image; }
    void setImage(ImagePtr image);
    const ImagePtr& highlightedImage() const { return m_highlightedImage; }
    void setHighlightedImage(ImagePtr image);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);
    ContentMode contentMode() const { return m_contentMode; }
    void setContentMode(ContentMode mode);

    // The picture bound to the view by address (kit's remote-image binding keeps it here). Setting
    // another unbinds the earlier one, as the view going away does, so a late completion of an
    // earlier address never lands on a view that was given a new one.
    void setImageBinding(std::shared_ptr<ImageBinding> binding);
    const std::shared_ptr<ImageBinding>& imageBinding() const { return m_imageBinding; }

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

protected:
    void boundsSizeChanged(Size old) override;

private:
    ImagePtr m_image;
    ImagePtr m_highlightedImage;
    std::shared_ptr<ImageBinding> m_imageBinding;
    ContentMode m_contentMode = ContentMode::ScaleToFill;
    bool m_highlighted = false;
};

} // namespace kit::ui
