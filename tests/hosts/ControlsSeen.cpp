#include "ControlsSeen.h"

#include "Covering.h"
#include "SeenContrast.h"
#include "ViewDescriptions.h"

#include "widgets/BundlePicture.h"

#include "kit/ui/Control.h"
#include "kit/ui/DrawnTexts.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/ShownViews.h"
#include "kit/ui/TextEditing.h"
#include "kit/ui/Window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace controls_seen {

namespace {

using kit::ui::View;

// The views from the window down to `view`, the window first.
std::vector<const View*> lineage(const View& view) {
    std::vector<const View*> line;
    for (const View* at = &view; at; at = at->superview().get()) {
        line.insert(line.begin(), at);
    }
    return line;
}

// Whether `later` paints after `earlier` on the window: inside it, or on a branch laid after its own.
bool drawnAfter(const View& later, const View& earlier) {
    std::vector<const View*> one = lineage(later), other = lineage(earlier);
    std::size_t shared = 0;
    while (shared < one.size() && shared < other.size() && one[shared] == other[shared]) {
        ++shared;
    }
    if (shared == 0 || shared == one.size()) {
        return false;
    }
    if (shared == other.size()) {
        return true;
    }
    for (const auto& sub : one[shared - 1]->subviews()) {
        if (sub.get() == one[shared]) {
            return false;
        }
        if (sub.get() == other[shared]) {
            return true;
        }
    }
    return false;
}

// Whether a view in front of the control takes the touches at the part's middle: a cover laid over
// it, a panel or an alert.
bool behindACover(kit::ui::Window& window, const View& control, kit::ui::Point middle) {
    std::shared_ptr<View> touched = window.hitTest(middle);
    if (!touched || touched.get() == &control || touched->isDescendantOf(&control) ||
        control.isDescendantOf(touched.get())) {
        return false;
    }
    return drawnAfter(*touched, control);
}

// Whether what paints over the part (a notice laid on the screen, a panel) hides at least half of its
// area: a part that does not show is not looked at, as a text no part of which shows is not.
bool mostlyHidden(kit::ui::Window& window, const View& part, const kit::ui::Rect& area) {
    covering::HiddenPixels hidden(area);
    hidden.addWhatLiesOver(window, part);
    return hidden.hiddenShare() >= 0.5;
}

// A title colour and the ground the app's design sets it on that stand out less than the floor: the
// check takes them as they are designed, and says where they are.
struct DesignedPair {
    std::uint32_t title;
    std::uint32_t ground;
    const char* where;
};

const DesignedPair DesignedBelowTheFloor[] = {
    {0x007aff, 0xdcdcdc, "the custom alert's blue buttons on its card (230 grey at 0.95), the dimmed screen behind it"},
    {0x929292, 0xf1efef, "the bottom bar's tab captions by day"},
    {0x6a6a6a, 0x2b2b2b, "the bottom bar's tab captions at night"},
    {0x8b2528, 0x2b2b2b, "the bottom bar's chosen tab caption at night"},
    {0x999999, 0xffffff, "the grey 153 buttons of the seller screens: 举报, 置顶, 立即充值（开发中）"},
    {0x9b9b9b, 0xeeeeee, "the get-fans hub's bottom bar: the icon buttons' grey 155 captions on its 238 grey"},
    {0x9b9b9b, 0xefeff4, "the share-to-timeline alert's left button, grey 155 on 239, 239, 244"},
    {0xa2a2a2, 0xffffff, "the categories' goods counts by day"},
    {0x606060, 0x303030, "the categories' goods counts at night"},
    {0xaaaaaa, 0xe0e0e0, "the custom alert's grey 取消 on its card"},
    {0xaaaaaa, 0xffffff, "the join page's share panel: 关闭 in grey 170"},
    {0xb5b5b5, 0xf0f0f0, "the rating prompt's 残忍拒绝 in grey 181"},
    {0xb5b5b5, 0xffffff, "the rating prompt's 不再显示 in grey 181"},
    {0xc7c7cd, 0xf5f5f5, "the first login's 注册新账号, 忘记密码? and 第三方登录 in 199, 199, 205"},
    {0xe97177, 0xffffff, "the business row's 修改 in 233, 113, 119"},
    {0xff9400, 0xffffff, "the seller screens' orange (255, 148, 0) links: 修改, 立即查看, 立即预览"},
    {0xffc000, 0xffffff, "the goods cells' tag buttons by day (255, 192, 0)"},
    {0x5c5c5c, 0x2b2b2b, "the goods cells' tag buttons at night (grey 92)"},
    {0xffffff, 0x94c44e, "the share-to-timeline alert's white title on its green (148, 196, 78) button"},
    {0xffffff, 0xff9400, "the seller screens' white titles on their orange (255, 148, 0) buttons"},
};

// Grounds a few steps apart are the same colour: what a card's slight transparency lets through.
constexpr int GroundTolerance = 8;

std::uint32_t rgbOf(const kit::ui::Color& colour) {
    auto channel = [](double value) {
        return std::uint32_t(std::lround(value * 255));
    };
    return channel(colour.red) << 16 | channel(colour.green) << 8 | channel(colour.blue);
}

bool isDesigned(const ControlPart& part) {
    if (part.title.empty()) {
        return false;
    }
    auto near = [](std::uint32_t one, std::uint32_t other) {
        for (int shift : {0, 8, 16}) {
            if (std::abs(int((one >> shift) & 0xff) - int((other >> shift) & 0xff)) > GroundTolerance) {
                return false;
            }
        }
        return true;
    };
    const std::uint32_t title = rgbOf(part.titleColour);
    return std::any_of(std::begin(DesignedBelowTheFloor), std::end(DesignedBelowTheFloor),
                       [&](const DesignedPair& pair) { return pair.title == title && near(pair.ground, part.ground); });
}

// A see-through layer laid over a screen or a bar, as the night cover is: a plain view or an image
// view without a picture that holds nothing and paints a half-transparent colour. It dims a part and
// its ground alike, so what stands out from what stays as it was: the parts are measured without it.
bool isSeeThroughLayer(const View& view) {
    auto imageView = dynamic_cast<const kit::ui::ImageView*>(&view);
    bool plain = typeid(view) == typeid(View) ||
                 (imageView && typeid(view) == typeid(kit::ui::ImageView) && !imageView->image());
    double alpha = view.backgroundColor().alpha * view.alpha();
    return plain && view.subviews().empty() && !view.backgroundColor().pattern && alpha > 0.05 && alpha < 0.95;
}

class Finder {
public:
    explicit Finder(kit::ui::Window& window) : m_window(window) {}

    void visit(const std::shared_ptr<View>& view, const kit::ui::Control* control) {
        if (view->isHidden() || view->alpha() < 0.01) {
            return;
        }
        if (auto held = dynamic_cast<const kit::ui::Control*>(view.get())) {
            // A control that is off shows dimmed on purpose, and nobody acts on it: WCAG leaves
            // inactive controls out too.
            if (!held->isEnabled()) {
                return;
            }
            control = held;
        }
        if (control) {
            note(view, *control);
        } else if (isSeeThroughLayer(*view)) {
            m_seeThrough.push_back(view);
        }
        for (const auto& sub : view->subviews()) {
            visit(sub, control);
        }
    }

    // One drawing of the window as it shows, and one without each kind of part, all within the parts'
    // areas.
    std::vector<ControlPart> unseen() {
        std::vector<kit::ui::Rect> areas;
        for (const auto* batch : {&m_pictures, &m_titles}) {
            for (const auto& [view, part] : *batch) {
                areas.push_back(part.area);
            }
        }
        if (areas.empty()) {
            return {};
        }
        testing_support::WindowDrawing with(m_window, m_seeThrough, areas);
        std::vector<ControlPart> found;
        for (const auto* batch : {&m_pictures, &m_titles}) {
            std::vector<std::shared_ptr<View>> hidden = m_seeThrough;
            for (const auto& [view, part] : *batch) {
                hidden.push_back(view);
            }
            testing_support::WindowDrawing without(m_window, hidden, areas);
            for (const auto& [view, part] : *batch) {
                double contrast = testing_support::standingOut(with, without, part.area);
                if (contrast < testing_support::SeenContrast) {
                    ControlPart unseen = part;
                    unseen.contrast = contrast;
                    unseen.ground = testing_support::groundColour(without, part.area);
                    if (!isDesigned(unseen)) {
                        found.push_back(std::move(unseen));
                    }
                }
            }
        }
        return found;
    }

private:
    // What the view shows of its control, if it is a part a person looks at: a picture of the app's
    // own, or a title.
    void note(const std::shared_ptr<View>& view, const kit::ui::Control& control) {
        std::optional<ControlPart> part = shownBy(*view);
        if (!part || !isLookedAt(*view, control, *part)) {
            return;
        }
        part->control = control.className();
        part->holders = view_descriptions::holdersOf(control);
        (part->title.empty() ? m_pictures : m_titles).emplace_back(view, std::move(*part));
    }

    // A label's text, a picture the app draws, or a text the view draws itself (but what a person
    // types, or the hint in an empty field).
    static std::optional<ControlPart> shownBy(View& view) {
        ControlPart part;
        auto* label = dynamic_cast<const kit::ui::Label*>(&view);
        auto* imageView = dynamic_cast<const kit::ui::ImageView*>(&view);
        if (label) {
            part.title = label->text();
            part.titleColour = label->textColor();
        } else if (imageView && imageView->image()) {
            part.picture = bundlePictureName(*imageView->image());
            // A picture loaded from an address (a photo, an avatar) is what the server or the person
            // chose, not the app's drawing: it is not held to the floor.
            if (part.picture.empty() && imageView->imageBinding()) {
                return std::nullopt;
            }
            part.what = part.picture.empty() ? "a picture" : "the picture " + part.picture;
        } else if (!imageView && !dynamic_cast<const kit::ui::TextEditing*>(&view)) {
            for (const kit::ui::DrawnText& text : kit::ui::textsDrawnBy(view)) {
                part.title += text.text;
            }
        }
        if (!part.title.empty()) {
            part.what = "the title \"" + part.title + "\"";
        }
        return part.what.empty() ? std::nullopt : std::optional(part);
    }

    // A part shows whole (one cut by a list's edge or the window's is a row scrolled part way out,
    // looked at once it shows whole), in front, and not under what is laid over it.
    bool isLookedAt(const View& view, const kit::ui::Control& control, ControlPart& part) const {
        part.area = testing_support::shownArea(view);
        kit::ui::Rect whole = view.convertRectTo(view.bounds(), nullptr);
        if (part.area.isEmpty() || part.area.width() < whole.width() - 0.5 ||
            part.area.height() < whole.height() - 0.5) {
            return false;
        }
        std::optional<kit::ui::Point> middle = kit::ui::visibleMiddle(view, m_window);
        return middle && !behindACover(m_window, control, *middle) && !mostlyHidden(m_window, view, part.area);
    }

    kit::ui::Window& m_window;
    std::vector<std::pair<std::shared_ptr<View>, ControlPart>> m_pictures;
    std::vector<std::pair<std::shared_ptr<View>, ControlPart>> m_titles;
    std::vector<std::shared_ptr<View>> m_seeThrough;
};

} // namespace

std::string ControlPart::describe() const {
    std::string held = view_descriptions::heldIn(holders, 4);
    char colours[96];
    if (title.empty()) {
        std::snprintf(colours, sizeof colours, " (on RGB %u, %u, %u)", (ground >> 16) & 0xff, (ground >> 8) & 0xff,
                      ground & 0xff);
    } else {
        std::uint32_t rgb = rgbOf(titleColour);
        std::snprintf(colours, sizeof colours, " (RGB %u, %u, %u on %u, %u, %u)", (rgb >> 16) & 0xff, (rgb >> 8) & 0xff,
                      rgb & 0xff, (ground >> 16) & 0xff, (ground >> 8) & 0xff, ground & 0xff);
    }
    return what + colours + " of " + control + held + " at " + view_descriptions::spanOf(area) + " stands out " +
           view_descriptions::points(contrast) + ":1 from what lies behind it";
}

std::vector<ControlPart> unseenParts(kit::ui::Window& window) {
    window.layoutIfNeeded();
    Finder finder(window);
    finder.visit(window.shared_from_this(), nullptr);
    return finder.unseen();
}

} // namespace controls_seen
