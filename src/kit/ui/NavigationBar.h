#pragma once
// The bar at the top of a navigation controller: its background (an image per bar metrics, or a
// tint), the title of the top screen in the title text attributes (or its title view), the items
// on the left and right, and a back button when the top screen brings none of its own.

#include "kit/ui/Font.h"
#include "kit/ui/Image.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/View.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kit::ui {

enum class BarMetrics { Default, LandscapePhone };

struct TitleTextAttributes {
    Color color = Color::black();
    Font font = Font::boldSystem(17);
    Color shadowColor = Color::clear();
    Size shadowOffset{0, 0};
};

class NavigationBar : public View {
public:
    static constexpr double Height = 44;
    // Distance of the outermost items from the bar's ends, and between neighbouring items.
    static constexpr double EdgeMargin = 16;
    static constexpr double ItemSpacing = 8;

    explicit NavigationBar(const Rect& frame = {});
    std::string className() const override { return "NavigationBar"; }

    // The background image is drawn from the screen's top edge when the bar sits below the
    // status bar, as the platform extends the bar behind it.
    void setBackgroundImage(ImagePtr image, BarMetrics metrics = BarMetrics::Default);
    ImagePtr backgroundImage(BarMetrics metrics = BarMetrics::Default) const;
    const TitleTextAttributes& titleTextAttributes() const { return m_titleAttributes; }
    void setTitleTextAttributes(const TitleTextAttributes& attributes);
    // Colour of the bar's own buttons (the back button, titled items).
    const Color& tintColor() const { return m_tintColor; }
    void setTintColor(const Color& color);
    // Background colour when there is no image.
    const Color& barTintColor() const { return m_barTintColor; }
    void setBarTintColor(const Color& color);
    bool isTranslucent() const { return m_translucent; }
    void setTranslucent(bool translucent) { m_translucent = translucent; }

    NavigationItem* topItem() const { return m_top; }

    void draw(Canvas& canvas, const Rect& rect) override;
    void layoutSubviews() override;

private:
    // The navigation controller drives the bar: what shows (the top item, and whether a back
    // button leads to `backItem`) and what the back button does.
    friend class NavigationController;
    void showItem(NavigationItem* top, const NavigationItem* backItem);
    void setBackAction(std::function<void()> action) { m_backAction = std::move(action); }

    // From the bar's edge inward: an item's view, or a fixed space (view null).
    struct Slot {
        std::shared_ptr<View> view;
        double space = 0;
    };

    void rebuild();
    std::shared_ptr<View> viewForItem(const BarButtonItemPtr& item);
    std::vector<Slot> slotsFor(const std::vector<BarButtonItemPtr>& items);

    NavigationItem* m_top = nullptr;
    std::string m_backTitle;
    bool m_showsBack = false;
    std::function<void()> m_backAction;
    ImagePtr m_backgroundImage;
    ImagePtr m_landscapeImage;
    TitleTextAttributes m_titleAttributes;
    Color m_tintColor = Color::fromRGB(0, 122, 255);
    Color m_barTintColor = Color::fromRGB(247, 247, 247);
    bool m_translucent = true;
    std::shared_ptr<View> m_titleArea;
    std::shared_ptr<View> m_backButton;
    std::vector<Slot> m_left;
    std::vector<Slot> m_right;
};

} // namespace kit::ui
