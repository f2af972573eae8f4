/*
 * Builds a loading overlay once, from top to bottom, each row taking its position from the frame
 * of the part above it. A change to one part's size or offset therefore moves the parts that
 * follow it.
 */
#include "JumpView.h"

#include "widgets/BundlePicture.h"
#include "widgets/Utils.h"

#include "kit/ui/ActivityIndicator.h"
#include "kit/ui/Button.h"
#include "kit/ui/Font.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TextLayout.h"

using namespace kit::ui;

namespace {

std::shared_ptr<Label> jumpLabel(const Rect& frame, const std::string& text, double size, TextAlignment alignment) {
    auto label = std::make_shared<Label>(frame);
    label->setText(text);
    label->setFont(Font::system(size));
    label->setTextAlignment(alignment);
    label->setBackgroundColor(Color::clear());
    return label;
}

} // namespace

// The content is added here and not in the constructor, so a view constructed directly stays empty
// and its label and button getters return null.
std::shared_ptr<JumpView> JumpView::make(const Rect& frame, const std::string& shopName) {
    auto view = std::make_shared<JumpView>(frame);
    view->build(shopName);
    return view;
}

void JumpView::build(const std::string& shopName) {
    setBackgroundColor(Color::fromRGB(249, 249, 249));
    double w = bounds().width();
    double h = bounds().height();

    auto icon = std::make_shared<ImageView>(bundlePicture("alert_small_knave_7.png"));
    // A missing picture counts as size zero, which keeps the positions derived from it valid.
    Size iconSize = icon->image() ? icon->image()->size() : Size{};
    icon->setFrame({0, 0, iconSize.width, iconSize.height});
    // In a view 480 high, an icon 60 high gets its centre at 150 and ends at 180, so the name row
    // starts at 210.
    icon->setCenter({w / 2, h / 2 - iconSize.height - 30});
    addSubview(icon);

    double d = icon->frame().maxY() + 30;
    auto appLabel = jumpLabel({w / 2 - 125, d, 80, 25}, "露米", 20, TextAlignment::Right);
    appLabel->setTextColor(Color::fromRGB(228, 44, 49));
    addSubview(appLabel);

    auto arrow = std::make_shared<ImageView>(bundlePicture("goto_wap.png"));
    Size arrowSize = arrow->image() ? arrow->image()->size() : Size{};
    arrow->setFrame({0, 0, arrowSize.width, arrowSize.height});
    arrow->setCenter({w / 2, appLabel->frame().midY()});
    addSubview(arrow);

    m_shopLabel = jumpLabel({arrow->frame().maxX() + 5, d, 100, 25}, shopName, 20, TextAlignment::Left);
    m_shopLabel->setTextColor(Color::black());
    addSubview(m_shopLabel);

    // The whole sentence is measured although the label holds only its first half. The line thus
    // starts where the full sentence would start if centred, and the button's picture follows the
    // label.
    double hintWidth = TextLayout::measureLine("如果等待时间过长，请直接点击这里", Font::system(15)).width;
    auto hint = jumpLabel({w / 2 - hintWidth / 2, m_shopLabel->frame().maxY() + 30, 135, 20}, "如果等待时间过长，", 15,
                          TextAlignment::Right);
    addSubview(hint);

    m_fallbackButton = Button::make(ButtonType::Custom, {hint->frame().maxX(), hint->frame().minY(), 110, 20});
    m_fallbackButton->setImage(bundlePicture("goto_clink.png"));
    m_fallbackButton->setTitleColor(Color::fromRGB(228, 44, 49));
    // Skipping the wait shows the shop's page as far as it has come.
    m_fallbackButton->addTarget(ControlEvent::TouchUpInside, [this](Control&) { remove(); });
    addSubview(m_fallbackButton);

    auto spinner = std::make_shared<ActivityIndicator>(ActivityIndicatorStyle::Gray);
    spinner->setCenter({w / 2, hint->frame().maxY() + 40});
    spinner->startAnimating();
    addSubview(spinner);

    // This text is centred by the application frame's width, while the parts above use the view's
    // own, so the two line up when the overlay is as wide as that frame.
    double appWidth = Screen::current().applicationFrame().width();
    addSubview(jumpLabel({(appWidth - 120) / 2, spinner->frame().maxY() + 20, 120, 20}, "正在加载中...", 15,
                         TextAlignment::Center));

    // Added last, so that the night picture lies over the other parts.
    if (Utils::getNightModeStatus()) {
        addSubview(Utils::nightModeImageViewWithFrame(bounds()));
    }
}

void JumpView::remove() {
    removeFromSuperview();
}
