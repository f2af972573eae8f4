#pragma once
// A tappable button: title, title colour, image and background image per state (normal,
// highlighted, selected, disabled; a state without its own falls back to normal), title and image
// insets, and the platform's layout of image and title side by side, centred. System buttons draw
// their title in the tint colour and dim it while touched.

#include "kit/ui/Control.h"
#include "kit/ui/Image.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace kit::ui {

enum class ButtonType { Custom, System };

enum class ContentHorizontalAlignment { Center, Left, Right, Fill };
enum class ContentVerticalAlignment { Center, Top, Bottom, Fill };

class Button : public Control {
public:
    // The platform's blue.
    static Color systemTint() { return {0, 122 / 255.0, 1, 1}; }

    explicit Button(ButtonType type = ButtonType::Custom, const Rect& frame = {});
    static std::shared_ptr<Button> make(ButtonType type, const Rect& frame = {});

    ButtonType buttonType() const { return m_type; }

    void setTitle(const std::string& title, unsigned state = ControlState::Normal);
    std::optional<std::string> title(unsigned state) const;
    void setTitleColor(const Color& color, unsigned state = ControlState::Normal);
    std::optional<Color> titleColor(unsigned state) const;
    void setImage(ImagePtr image, unsigned state = ControlState::Normal);
    ImagePtr image(unsigned state) const;
    void setBackgroundImage(ImagePtr image, unsigned state = ControlState::Normal);
    ImagePtr backgroundImage(unsigned state) const;

    // What shows in the current state.
    std::string currentTitle() const;
    Color currentTitleColor() const;
    ImagePtr currentImage() const;
    ImagePtr currentBackgroundImage() const;

    const std::shared_ptr<Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<ImageView>& imageView() const { return m_imageView; }

    EdgeInsets contentEdgeInsets() const { return m_contentInsets; }
    void setContentEdgeInsets(EdgeInsets insets);
    EdgeInsets titleEdgeInsets() const { return m_titleInsets; }
    void setTitleEdgeInsets(EdgeInsets insets);
    EdgeInsets imageEdgeInsets() const { return m_imageInsets; }
    void setImageEdgeInsets(EdgeInsets insets);
    ContentHorizontalAlignment contentHorizontalAlignment() const { return m_horizontal; }
    void setContentHorizontalAlignment(ContentHorizontalAlignment alignment);
    ContentVerticalAlignment contentVerticalAlignment() const { return m_vertical; }
    void setContentVerticalAlignment(ContentVerticalAlignment alignment);

    // A custom button's image darkens while touched unless this is off.
    bool adjustsImageWhenHighlighted() const { return m_adjustsImage; }
    void setAdjustsImageWhenHighlighted(bool on) { m_adjustsImage = on; }
    // A soft glow over the middle while touched.
    bool showsTouchWhenHighlighted() const { return m_showsTouch; }
    void setShowsTouchWhenHighlighted(bool on) { m_showsTouch = on; }
    const Color& tintColor() const { return m_tint; }
    void setTintColor(const Color& color);

    // The size a remote picture for the button is read at: the pixels of its image area (the bounds
    // within the content and image insets) on this screen, which a larger picture is shrunk into.
    // A button with no area yet takes the decoder's general bound.
    DecodeBound imageDecodeBound() const;
    // Where the image and the title go in `bounds` for the current state.
    Rect imageRect() const;
    Rect titleRect() const;

    void layoutSubviews() override;
    Size sizeThatFits(Size size) const override;
    void draw(Canvas& canvas, const Rect& rect) override;
    std::string displayedText() const override { return currentTitle(); }

protected:
    void stateChanged() override;
    void boundsSizeChanged(Size old) override;

private:
    template <class T> static const T* lookup(const std::map<unsigned, T>& values, unsigned state);
    void refresh();
    // The area a remote picture is read for changed: its binding may ask for a sharper one.
    void imageAreaChanged();
    Size titleSize() const;
    Size imageSize() const;
    // The current picture's size once fitted into `area`.
    Size fittedImageSize(const Rect& area) const;

    ButtonType m_type;
    std::map<unsigned, std::string> m_titles;
    std::map<unsigned, Color> m_titleColors;
    std::map<unsigned, ImagePtr> m_images;
    std::map<unsigned, ImagePtr> m_backgrounds;
    std::shared_ptr<Label> m_titleLabel;
    std::shared_ptr<ImageView> m_imageView;
    EdgeInsets m_contentInsets;
    EdgeInsets m_titleInsets;
    EdgeInsets m_imageInsets;
    ContentHorizontalAlignment m_horizontal = ContentHorizontalAlignment::Center;
    ContentVerticalAlignment m_vertical = ContentVerticalAlignment::Center;
    Color m_tint = systemTint();
    bool m_adjustsImage = true;
    bool m_showsTouch = false;
};

} // namespace kit::ui
