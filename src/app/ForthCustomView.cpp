/*
 * Builds the gender page, keeps the current choice in m_genderSelect and stores it when the button
 * is pressed. build() lays out the title and two picture-label-check groups, then shows the stored
 * gender through the same setters that taps use, so the pictures and m_genderSelect change
 * together. The confirm button comes from setControllerType(), which also fixes how next() leaves
 * the page. Nothing reaches the settings until next() runs; a tap changes only the view.
 */
#include "ForthCustomView.h"

#include "AppDelegate.h"
#include "BundlePicture.h"
#include "UIButton_Utils.h"

#include "kit/base/AppContext.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/Settings.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"

namespace {

constexpr double ChoiceSize = 76;
constexpr double MarkSize = 17;

// The function-local static makes the colour on first use and keeps it for the life of the
// program, so returning a reference is valid.
const kit::ui::Color& unselectedText() {
    static const kit::ui::Color color = kit::ui::Color::fromRGB(128, 128, 128);
    return color;
}

} // namespace

// build() hands out weak handles to the view, which need a shared_ptr owner to exist first. That
// is why the work is done here after make_shared and not in the constructor.
std::shared_ptr<ForthCustomView> ForthCustomView::initWithFrame(const kit::ui::Rect& frame) {
    auto view = std::make_shared<ForthCustomView>(frame);
    view->build();
    return view;
}

ForthCustomView::ForthCustomView(const kit::ui::Rect& frame) : View(frame) {}

// Sizes come from two sources: w and h from the application frame, v from this view's own height,
// which may be smaller than h. The height h only picks the margins, while the vertical placing is
// done within v.
void ForthCustomView::build() {
    const kit::ui::Rect app = kit::ui::Screen::current().applicationFrame();
    const double w = app.size.width;
    const double h = app.size.height;
    const double v = bounds().size.height;
    double a = 35, b = 50, c = 65;
    if (h == 460) {
        a = 10, b = 33, c = 36;
    } else if (h > 568) {
        a = 40;
    }
    m_titleLabel = std::make_shared<kit::ui::Label>(kit::ui::Rect{35, a, w - 70, 22});
    m_titleLabel->setFont(kit::ui::Font::system(18));
    m_titleLabel->setTextAlignment(kit::ui::TextAlignment::Center);
    m_titleLabel->setTextColor(kit::ui::Color::fromRGB(126, 126, 126));
    m_titleLabel->setText("你是威武的汉纸还是软妹纸咧?");
    addSubview(m_titleLabel);
    const double t = m_titleLabel->frame().maxY();
    const double x = (w - ChoiceSize) / 2;
    // The girl's picture is set from the space left between the title and the button. With h 460
    // and v 400, t is 32, the free space is 400 - 36 - 37.5 - 33 - 32 = 261.5, and the picture
    // starts at 32 + 143.825 - 110 = 65.825.
    m_girl = buildChoice("女", t + 0.55 * (v - c - 37.5 - b - t) - 110, x, &ForthCustomView::setGirlSelect);
    // Needs m_girl finished, since it hangs from her label. A group is 76 + 7 + 17 = 100 high, so
    // with the gap of 31 the man starts 131 below the woman.
    m_boy = buildChoice("男", m_girl.label->frame().maxY() + 31, x, &ForthCustomView::setBoySelect);
    m_girlImage = m_girl.image;
    m_boyImage = m_boy.image;
    m_genderSelect = static_cast<uint64_t>(kit::AppContext::current().settings().integerForKey(GenderSetting));
    // Both groups must exist by now, because each setter redraws both. A stored value other than 1
    // or 2, a negative one turned huge by the cast included, ends in setAllSelect(), which resets
    // m_genderSelect to NoGender.
    if (m_genderSelect == Woman) {
        setGirlSelect();
    } else if (m_genderSelect == Man) {
        setBoySelect();
    } else {
        setAllSelect();
    }
    (void)b;
}

// Makes one group and wires its taps to the given setter. The pictures and the text colour stay
// unset here; showChoice() supplies them once both groups are built.
ForthCustomView::Choice ForthCustomView::buildChoice(const char* text, double imageY, double x,
                                                     void (ForthCustomView::*select)()) {
    Choice choice;
    choice.image = std::make_shared<kit::ui::ImageView>(kit::ui::Rect{x, imageY, ChoiceSize, ChoiceSize});
    choice.label = std::make_shared<kit::ui::Label>(kit::ui::Rect{x + 18, imageY + ChoiceSize + 7, MarkSize, MarkSize});
    choice.label->setFont(kit::ui::Font::system(15));
    choice.label->setText(text);
    choice.check = std::make_shared<kit::ui::ImageView>(
        kit::ui::Rect{choice.label->frame().maxX() + 3, choice.label->frame().origin.y, MarkSize, MarkSize});
    // The view owns the images and they own the recognizers, so a shared_ptr captured here would
    // form a cycle and keep the page alive.
    auto weak = weakSelf<ForthCustomView>();
    // The picture and the check mark each get a recognizer of their own, both calling the same
    // setter; the label gets none.
    for (const auto& target : {choice.image, choice.check}) {
        target->setUserInteractionEnabled(true);
        target->addGestureRecognizer(std::make_shared<kit::ui::TapGestureRecognizer>([weak, select](auto&) {
            if (auto view = weak.lock()) {
                ((*view).*select)();
            }
        }));
        addSubview(target);
    }
    addSubview(choice.label);
    return choice;
}

// The picture name is a stem: "gender_girl" becomes "gender_girl.png" when selected and
// "gender_girl_unselect.png" when not.
void ForthCustomView::showChoice(const Choice& choice, const char* picture, bool selected) {
    choice.image->setImage(bundlePicture(std::string(picture) + (selected ? ".png" : "_unselect.png")));
    choice.check->setImage(bundlePicture(selected ? "channel_select.png" : "channel_default.png"));
    choice.label->setTextColor(selected ? kit::ui::Color::fromRGB(238, 88, 88) : unselectedText());
}

void ForthCustomView::setGirlSelect() {
    m_genderSelect = Woman;
    showChoice(m_girl, "gender_girl", true);
    showChoice(m_boy, "gender_boy", false);
}

void ForthCustomView::setBoySelect() {
    m_genderSelect = Man;
    showChoice(m_girl, "gender_girl", false);
    showChoice(m_boy, "gender_boy", true);
}

void ForthCustomView::setAllSelect() {
    m_genderSelect = NoGender;
    showChoice(m_girl, "gender_girl", false);
    showChoice(m_boy, "gender_boy", false);
}

void ForthCustomView::setControllerType(int64_t controllerType) {
    m_controllerType = controllerType;
    const double w = kit::ui::Screen::current().applicationFrame().size.width;
    // This repeats the c of build(), where the same margin is left free under the choices; change
    // both together. With v 400 and c 36 the button runs from 324 to 361.5.
    const double c = kit::ui::Screen::current().applicationFrame().size.height == 460 ? 36 : 65;
    // Each call makes and adds a new button without taking an earlier one off, hence the rule of
    // calling it once.
    m_nextButton =
        kit::ui::Button::make(kit::ui::ButtonType::Custom, {(w - 156) / 2, bounds().size.height - c - 40, 156, 37.5});
    m_nextButton->setTitle("确定");
    m_nextButton->setTitleColor(kit::ui::Color::white());
    UIButton_Utils::setNormalBackgroundImage(*m_nextButton, bundlePicture("nextStep01.png"));
    auto weak = weakSelf<ForthCustomView>();
    UIButton_Utils::addTarget(*m_nextButton, [weak](kit::ui::Control&) {
        if (auto view = weak.lock()) {
            view->next();
        }
    });
    addSubview(m_nextButton);
}

void ForthCustomView::next() {
    // Without a choice the page stays open, and nothing is stored or posted.
    if (m_genderSelect != Man && m_genderSelect != Woman) {
        std::make_shared<kit::ui::AlertView>("你还没有选择性别哦~", "", std::weak_ptr<kit::ui::AlertViewDelegate>(),
                                             "知道了")
            ->show();
        return;
    }
    kit::Settings& settings = kit::AppContext::current().settings();
    // The value is stored before the notice goes out, so an observer that reads the setting
    // already finds the new gender.
    settings.setInteger(GenderSetting, static_cast<int64_t>(m_genderSelect));
    settings.synchronize();
    // A notice of the choice; the goods lists do not filter by it, so none of them reloads.
    kit::AppContext::current().notifications().post(SelectGenderNotification, static_cast<int64_t>(m_genderSelect));
    auto app = AppDelegate::current();
    std::shared_ptr<kit::ui::NavigationController> nav = app ? app->nav() : nullptr;
    // The finish block runs before the page is popped, so its owner has the choice while the page
    // is still on the stack. Modes other than SettingMode skip the block and pop without
    // animation; with no navigation controller the choice is still stored.
    if (m_controllerType == SettingMode) {
        if (m_finishBlock) {
            m_finishBlock(m_genderSelect);
        }
        if (nav) {
            nav->popViewController(true);
        }
    } else if (nav) {
        nav->popViewController(false);
    }
}
