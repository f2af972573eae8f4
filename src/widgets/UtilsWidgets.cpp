// The widget side of Utils: the app's one tip bar, the toast, the award pop-ups, the pasteboard
// copy, the two folders, the fixed shop list and the night-mode state with its overlay.
#include "Utils.h"

#include "BundlePicture.h"
#include "HasNotNewGoodsView.h"
#include "MMTimer.h"
#include "StorePaths.h"
#include "UILabel_Utils.h"

#include "net/QuietFailures.h"

#include "kit/base/AppContext.h"
#include "kit/base/Settings.h"
#include "kit/base/Text.h"
#include "kit/services/Pasteboard.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Window.h"

using namespace kit::ui;

namespace {

constexpr double TipSlideSeconds = 0.5;
constexpr double TipShowSeconds = 1.5;

Point applicationCentre() {
    Rect frame = Screen::current().applicationFrame();
    return {frame.size.width / 2, frame.size.height / 2};
}

std::shared_ptr<Label> popUpLine(double y, double width, const std::string& text) {
    auto label = UILabel_Utils::defLabelWithFrame({0, y, width, 20}, Font::system(13));
    label->setTextColor(Color::white());
    label->setTextAlignment(TextAlignment::Center);
    label->setText(text);
    return label;
}

// Fades the view out after `delay` and takes it off the window. The window holds a pop-up while
// it shows; its animations only point back at it, so an app that ends meanwhile frees it.
void fadeOutAndRemove(const std::weak_ptr<View>& weak, double duration, double delay, AnimationCurve curve) {
    AnimationOptions options;
    options.curve = curve;
    View::animate(
        duration, delay, options,
        [weak] {
            if (auto view = weak.lock()) {
                view->setAlpha(0);
            }
        },
        [weak](bool) {
            if (auto view = weak.lock()) {
                view->removeFromSuperview();
            }
        });
}

// The award pop-up: the title, the award picture and the lines under it, 10 points apart (the
// gaps given), fading in and, three seconds later, out.
void showAward(double height, const std::string& title, const std::vector<std::pair<double, std::string>>& lines,
               double fadeSeconds) {
    auto popUp = std::make_shared<View>(Rect{0, 0, 120, height});
    Point centre = applicationCentre();
    popUp->setCenter({centre.x, centre.y - 10});
    popUp->setBackgroundColor(Color::black().withAlpha(0.98));

    auto heading = popUpLine(10, 120, title);
    popUp->addSubview(heading);
    auto award = std::make_shared<ImageView>(bundlePicture("award.png"));
    award->setCenter({60, heading->frame().maxY() + 20});
    popUp->addSubview(award);
    double y = award->frame().maxY();
    for (const auto& [gap, text] : lines) {
        auto line = popUpLine(y + gap, 120, text);
        popUp->addSubview(line);
        y = line->frame().maxY();
    }

    popUp->setAlpha(0);
    if (auto window = Window::keyWindow()) {
        window->addSubview(popUp);
    }
    // An interrupted fade-in leaves the pop-up where it is.
    std::weak_ptr<View> weak = popUp;
    View::animate(
        fadeSeconds, [&popUp] { popUp->setAlpha(1); },
        [weak, fadeSeconds](bool finished) {
            if (finished) {
                fadeOutAndRemove(weak, fadeSeconds, 3, AnimationCurve::EaseIn);
            }
        });
}

} // namespace

Utils::Utils() {
    m_tipBarView = HasNotNewGoodsView::initWithPosition({0, -88});
    if (auto window = Window::keyWindow()) {
        window->addSubview(m_tipBarView);
    }
    m_tipBarView->setAlpha(0);
}

Utils::~Utils() = default;

void Utils::showTipBarViewWithTip(const std::string& tip, double orginY) {
    if (QuietFailures::active()) {
        return;
    }
    if (m_isShowingTip) {
        hideTipeAnimated(false);
    }
    // A bar made before the window existed joins the window that shows now.
    if (!m_tipBarView->window()) {
        if (auto window = Window::keyWindow()) {
            window->addSubview(m_tipBarView);
        }
    }
    m_tipBarView->setTitle(tip);
    View::animate(TipSlideSeconds, [this, orginY] {
        m_tipBarView->setAlpha(1);
        Rect frame = m_tipBarView->frame();
        m_tipBarView->setFrame({frame.origin.x, orginY, frame.size.width, frame.size.height});
    });
    m_isShowingTip = true;
    // The bar's hiding ticks beside the visible list's countdown, which goes on meanwhile.
    std::weak_ptr<Utils> weak = weak_from_this();
    MMTimer::sharedTimer()->subscribeTarget(weak, TipShowSeconds, false, [weak] {
        if (auto utils = weak.lock()) {
            utils->hideTipeAnimated(true);
        }
    });
}

void Utils::showRandomTipWithOrginY(double orginY) {
    showTipBarViewWithTip(HasNotNewGoodsView::RandomTip, orginY);
}

void Utils::hideTipeAnimated(bool animated) {
    if (!m_isShowingTip) {
        return;
    }
    m_isShowingTip = false;
    auto hide = [this] {
        Rect frame = m_tipBarView->frame();
        m_tipBarView->setFrame({frame.origin.x, -frame.size.height, frame.size.width, frame.size.height});
        m_tipBarView->setAlpha(0);
    };
    if (animated) {
        View::animate(TipSlideSeconds, hide);
    } else {
        View::performWithoutAnimation(hide);
    }
}

void Utils::showCusRe(const std::string& text) {
    if (QuietFailures::active()) {
        return;
    }
    auto toast = std::make_shared<Label>(Rect{0, 0, double(kit::utf16Length(text)) * 18, 40});
    toast->setBackgroundColor(Color::black().withAlpha(0.9));
    toast->setCornerRadius(6);
    toast->setClipsToBounds(true);
    toast->setTextAlignment(TextAlignment::Center);
    toast->setTextColor(Color::white());
    toast->setFont(Font::system(16));
    toast->setText(text);
    toast->setCenter(applicationCentre());
    toast->setAlpha(0);
    if (auto window = Window::keyWindow()) {
        window->addSubview(toast);
    }
    AnimationOptions linear;
    linear.curve = AnimationCurve::Linear;
    std::weak_ptr<View> weak = toast;
    View::animate(
        0.2, 0.2, linear, [&toast] { toast->setAlpha(1); },
        [weak](bool) { fadeOutAndRemove(weak, 0.5, 1, AnimationCurve::Linear); });
}

void Utils::showTaskTitle(const std::string& title, int64_t score, int64_t singlescore) {
    showAward(130, title, {{10, "+" + std::to_string(singlescore)}, {10, "当前积分 " + std::to_string(score)}}, 0.2);
}

void Utils::showTaskAttTitle(const std::string& title, int64_t score, int64_t singlescore, int64_t tommrowScore) {
    if (score == 0) {
        return;
    }
    showAward(150, title,
              {{10, "+" + std::to_string(singlescore)},
               {10, "明日继续签到+" + std::to_string(tommrowScore)},
               {5, "当前积分 " + std::to_string(score)}},
              0.3);
}

void Utils::copyToPasteboard(const std::string& text, bool isShow) {
    kit::Pasteboard::general().setString(text);
    if (isShow) {
        showCusRe(" 复制成功 ");
    }
}

std::string Utils::DocumentPath() {
    return storeDocumentPath().string();
}

std::string Utils::LibraryPath() {
    return storeLibraryPath().string();
}

std::string Utils::configParameter() {
    return "441981,337590";
}

bool Utils::getNightModeStatus() {
    return kit::AppContext::current().settings().boolForKey("nightMode");
}

std::shared_ptr<ImageView> Utils::nightModeImageViewWithFrame(const Rect& frame) {
    auto overlay = std::make_shared<ImageView>(frame);
    overlay->setBackgroundColor(Color::black());
    overlay->setAlpha(0.5);
    // A cover of a page is often made while the page still has the application frame's size; it
    // follows the page when the page takes the window's. A bar's cover keeps the bar's height.
    bool wholePage = frame.height() >= kit::ui::Screen::current().applicationFrame().height() / 2;
    overlay->setAutoresizingMask(kit::ui::Autoresizing::FlexibleWidth |
                                 (wholePage ? kit::ui::Autoresizing::FlexibleHeight : kit::ui::Autoresizing::None));
    return overlay;
}
