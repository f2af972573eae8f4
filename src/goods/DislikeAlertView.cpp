/*
 * Builds the reason panel and reports the choice. Rows are stacked from fixed heights, each button
 * carries its answer as its tag, and btnAction hands that tag to the delegate. The view does not
 * close itself: taking it off the window is left to the delegate, which is held weakly.
 */
#include "DislikeAlertView.h"

#include "widgets/BundlePicture.h"

#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

#include <nlohmann/json.hpp>

using namespace kit::ui;

namespace {

constexpr double ChoiceRowHeight = 40;
// The message ends at 65, the line under it lies at 80 and is 0.5 thick, so the first row starts
// at 80.5.
constexpr double FirstChoiceY = 80.5;

Color choiceColor() {
    return Color::fromRGB(0, 122, 255);
}

} // namespace

std::shared_ptr<DislikeAlertView> DislikeAlertView::initWithFrame(const Rect& frame, const kit::Value& dataSource,
                                                                  const std::string& message) {
    // Built after make_shared, because build takes a weak pointer to the view, which exists only
    // once the view is owned.
    auto view = std::make_shared<DislikeAlertView>(frame);
    view->build(dataSource, message);
    return view;
}

void DislikeAlertView::build(const kit::Value& dataSource, const std::string& message) {
    Rect frame = this->frame();
    setBackgroundColor(Color::black().withAlpha(0.8));
    // Anything but an array counts as no reasons and leaves a panel with the cancel row alone.
    size_t count = dataSource.is_array() ? dataSource.size() : 0;
    double width = frame.width() - 60;
    // 120 is 80 for the message part plus 40 for the cancel row. Three reasons give a height of
    // 240, with reasons at 80.5, 120.5 and 160.5 and cancel at 200.5.
    double height = double(count) * ChoiceRowHeight + 120;
    m_panel = std::make_shared<View>(Rect{(frame.width() - width) / 2, (frame.height() - height) / 2, width, height});
    m_panel->setBackgroundColor(Color::white().withAlpha(0.9));
    m_panel->setCornerRadius(6);
    m_panel->setClipsToBounds(true);
    addSubview(m_panel);

    auto label = std::make_shared<Label>(Rect{10, 20, width - 20, 45});
    label->setFont(Font::system(14));
    label->setTextAlignment(TextAlignment::Center);
    label->setNumberOfLines(0);
    label->setText(message);
    m_panel->addSubview(label);
    addLine(label->frame().maxY() + 15);

    for (size_t i = 0; i < count; ++i) {
        auto button = addChoice(kit::readText(dataSource[i], "name"), FirstReasonTag + int64_t(i),
                                {0, FirstChoiceY + ChoiceRowHeight * double(i), width, 39.5});
        addLine(button->frame().maxY());
    }
    addChoice(CancelTitle, CancelTag, {0, FirstChoiceY + ChoiceRowHeight * double(count), width, ChoiceRowHeight});
    // The window's back is its cancel choice.
    std::weak_ptr<DislikeAlertView> weak = weakSelf<DislikeAlertView>();
    // The view keeps this action, so a strong pointer in it would keep the view alive for good.
    setBackAction([weak] {
        auto chooser = weak.lock();
        if (auto delegate = chooser ? chooser->m_delegate.lock() : nullptr) {
            delegate->clickedButtonAtIndex(CancelTag);
        }
    });

    auto knave = std::make_shared<ImageView>(bundlePicture("alert_small_knave_3.png"));
    Size size = knave->image() ? knave->image()->size() : Size{};
    // Centred across the view with its middle 30 points above the panel's top edge. It is added to
    // the view and not to the panel, which would clip it.
    knave->setFrame(
        {frame.width() / 2 - size.width / 2, m_panel->frame().y() - 30 - size.height / 2, size.width, size.height});
    addSubview(knave);
}

std::shared_ptr<Button> DislikeAlertView::addChoice(const std::string& title, int64_t tag, const Rect& frame) {
    auto button = Button::make(ButtonType::Custom, frame);
    button->setTitle(title);
    button->setTitleColor(choiceColor());
    button->setTag(tag);
    // The chooser owns its buttons, so their actions never outlive it.
    button->addTarget(ControlEvent::TouchUpInside,
                      [this](Control& control) { btnAction(static_cast<const Button&>(control)); });
    m_panel->addSubview(button);
    return button;
}

void DislikeAlertView::addLine(double y) {
    auto line = std::make_shared<View>(Rect{0, y, m_panel->frame().width(), 0.5});
    line->setBackgroundColor(Color::fromRGB(162, 162, 162));
    m_panel->addSubview(line);
}

void DislikeAlertView::btnAction(const Button& button) {
    // A delegate that is already gone makes the tap do nothing.
    if (auto delegate = m_delegate.lock()) {
        delegate->clickedButtonAtIndex(button.tag());
    }
}
