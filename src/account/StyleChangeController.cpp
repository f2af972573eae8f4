#include "StyleChangeController.h"

#include "goods/ListStyleSet.h"
#include "widgets/BundlePicture.h"

#include "kit/base/AppContext.h"
#include "kit/base/Settings.h"
#include "kit/ui/Button.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Screen.h"

using namespace kit::ui;

namespace {

constexpr double CaptionGap = 8;
constexpr double CaptionHeight = 20;
constexpr double ButtonWidth = 175;
constexpr double ButtonHeight = 37.5;
// The application frame's height on 3.5-inch phones, which get the tighter layout.
constexpr double CompactHeight = 460;

Color selectionColor() {
    return Color::fromRGB(238, 88, 88);
}

Color plainColor() {
    return Color::fromRGB(170, 170, 170);
}

kit::Settings& settings() {
    return kit::AppContext::current().settings();
}

} // namespace

void StyleChangeController::viewDidLoad() {
    MMViewController::viewDidLoad();
    setTitle(Title);
    createUI();
}

void StyleChangeController::createUI() {
    double width = viewWidth();
    double height = viewHeight();
    bool compact = Screen::current().applicationFrame().size.height == CompactHeight;

    auto question = std::make_shared<Label>(Rect{60, 25, width - 120, 50});
    question->setBackgroundColor(Color::clear());
    question->setFont(Font::system(18));
    question->setTextColor(Color::fromRGB(123, 123, 123));
    question->setTextAlignment(TextAlignment::Center);
    question->setNumberOfLines(2);
    question->setText(Question);
    view()->addSubview(question);

    double buttonTop = height - ButtonHeight - (compact ? 20 : 40);
    auto confirm = Button::make(ButtonType::Custom, {(width - ButtonWidth) / 2, buttonTop, ButtonWidth, ButtonHeight});
    confirm->setBackgroundImage(bundlePicture("nextStep01.png"));
    confirm->setTitle("确定");
    confirm->setTitleColor(Color::white());
    std::weak_ptr<StyleChangeController> weak = weakSelf<StyleChangeController>();
    confirm->addTarget(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto self = weak.lock()) {
            self->next();
        }
    });
    view()->addSubview(confirm);

    // The two options share the space between the question and the button evenly.
    ImagePtr sample = bundlePicture("small_default.png");
    double optionHeight = (sample ? sample->size().height : 0) + CaptionGap + CaptionHeight;
    double top = question->frame().maxY();
    double gap = std::max(0.0, (buttonTop - top - 2 * optionHeight) / 3);
    buildOption(m_smallImage, m_smallLabel, "small_default.png", SmallCaption, top + gap,
                &StyleChangeController::setSmallSelect);
    buildOption(m_bigImage, m_bigLabel, "big_default.png", BigCaption, top + 2 * gap + optionHeight,
                &StyleChangeController::setBigSelect);

    m_index = settings().integerForKey(ListStyleSet::SettingKey);
    showSelection(m_index == ListStyleSet::Big);
}

void StyleChangeController::buildOption(std::shared_ptr<ImageView>& image, std::shared_ptr<Label>& label,
                                        const char* picture, const char* caption, double y,
                                        void (StyleChangeController::*select)()) {
    double width = viewWidth();
    ImagePtr shown = bundlePicture(picture);
    Size size = shown ? shown->size() : Size{};
    image = std::make_shared<ImageView>(Rect{(width - size.width) / 2, y, size.width, size.height});
    image->setImage(shown);
    label = std::make_shared<Label>(Rect{0, image->frame().maxY() + CaptionGap, width, CaptionHeight});
    label->setBackgroundColor(Color::clear());
    label->setFont(Font::system(14));
    label->setTextAlignment(TextAlignment::Center);
    label->setText(caption);

    std::weak_ptr<StyleChangeController> weak = weakSelf<StyleChangeController>();
    for (const std::shared_ptr<View>& target :
         {std::static_pointer_cast<View>(image), std::static_pointer_cast<View>(label)}) {
        target->setUserInteractionEnabled(true);
        target->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak, select](GestureRecognizer&) {
            if (auto self = weak.lock()) {
                ((*self).*select)();
            }
        }));
        view()->addSubview(target);
    }
}

void StyleChangeController::showSelection(bool big) {
    m_smallImage->setImage(bundlePicture(big ? "small_default.png" : "small_select.png"));
    m_smallLabel->setTextColor(big ? plainColor() : selectionColor());
    m_bigImage->setImage(bundlePicture(big ? "big_select.png" : "big_default.png"));
    m_bigLabel->setTextColor(big ? selectionColor() : plainColor());
}

void StyleChangeController::setSmallSelect() {
    showSelection(false);
    m_index = ListStyleSet::Small;
}

void StyleChangeController::setBigSelect() {
    showSelection(true);
    m_index = ListStyleSet::Big;
}

void StyleChangeController::next() {
    auto& store = settings();
    // The home top bar moves the stored style one step (1 → 3, 3 → 1) on every "setUserConfig"
    // and then restyles the home lists, so the style before the chosen one is stored for its step
    // to land on the choice. A style that no step reaches (2, kept when nothing was tapped) is
    // stored as it is and not announced.
    bool announced = m_index == ListStyleSet::Small || m_index == ListStyleSet::Big;
    int64_t beforeStep = m_index == ListStyleSet::Small ? ListStyleSet::Big : ListStyleSet::Small;
    store.setInteger(ListStyleSet::SettingKey, announced ? beforeStep : m_index);
    store.synchronize();
    if (announced) {
        kit::AppContext::current().notifications().post(SetUserConfigNotification, m_index);
        // No home page took the step (none is running): the choice is stored as it is.
        if (store.integerForKey(ListStyleSet::SettingKey) != m_index) {
            store.setInteger(ListStyleSet::SettingKey, m_index);
            store.synchronize();
        }
    }
    MMViewController::navLeftButtonAction();
}
