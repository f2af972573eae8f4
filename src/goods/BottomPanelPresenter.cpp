/*
 * Moves a panel and its dimming view on and off the key window, keeping both in one shared record
 * that closing animations can outlive. A show brings in whatever is missing and raises a counter;
 * a dismiss remembers that counter, and its completion clears up only if no newer show has changed
 * it. The presenter never closes by itself: a tap on the dim runs the caller's cancel, which has
 * to call dismiss.
 */
#include "BottomPanelPresenter.h"

#include "widgets/BundlePicture.h"

#include "kit/ui/Application.h"
#include "kit/ui/Font.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Label.h"
#include "kit/ui/Window.h"

using namespace kit::ui;

bool BottomPanelPresenter::show(const std::shared_ptr<View>& panel, std::function<void()> cancel) {
    auto window = Application::shared().keyWindow();
    if (!window || !panel) {
        return false;
    }
    Shown& shown = *m_shown;
    // Raised before anything else so that a closing still running becomes outdated: dismiss
    // remembers 1, this show makes it 2, and the old completion sees the difference and leaves the
    // views in place.
    ++shown.showing;
    Rect screen = window->bounds();
    if (!shown.dimView) {
        shown.dimView = std::make_shared<View>(screen);
        shown.dimView->setBackgroundColor(Color::black());
        shown.dimView->setAlpha(0);
        shown.dimView->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([cancel](GestureRecognizer&) {
            if (cancel) {
                cancel();
            }
        }));
        shown.dimView->setBackAction(cancel);
        // Added before the panel, so that the panel lies above the dimming.
        window->addSubview(shown.dimView);
    }
    // A different panel replaces the former one at once, without sliding it out. The same panel,
    // shown again while it closes, skips this and rises from its current frame.
    if (shown.panel != panel) {
        if (shown.panel) {
            shown.panel->removeFromSuperview();
        }
        shown.panel = panel;
        Rect below = panel->frame();
        below.origin.y = screen.maxY();
        panel->setFrame(below);
        window->addSubview(panel);
    }
    shown.dimView->setHidden(false);
    panel->setHidden(false);
    auto dim = shown.dimView;
    View::animate(Duration, [panel, dim, screen] {
        Rect frame = panel->frame();
        // In a window 667 high, a panel 200 high travels from y 667 to 467.
        frame.origin.y = screen.maxY() - frame.height();
        panel->setFrame(frame);
        dim->setAlpha(DimAlpha);
    });
    return true;
}

void BottomPanelPresenter::dismiss(std::function<void()> done) {
    if (!m_shown->panel) {
        return;
    }
    auto panel = m_shown->panel;
    auto dim = m_shown->dimView;
    double bottom = dim->bounds().maxY();
    // Weak, so that a presenter destroyed during the animation is not kept alive; the completion
    // then still removes the views and runs done.
    std::weak_ptr<Shown> weakShown = m_shown;
    uint64_t showing = m_shown->showing;
    View::animate(
        Duration,
        [panel, dim, bottom] {
            Rect frame = panel->frame();
            frame.origin.y = bottom;
            panel->setFrame(frame);
            dim->setAlpha(0);
        },
        // The panel and the dimming view hold their own animations, so this completion holds them
        // weakly; the window keeps them until the end.
        [weakShown, showing, weakPanel = std::weak_ptr<View>(panel), weakDim = std::weak_ptr<View>(dim),
         done = std::move(done)](bool) {
            auto shown = weakShown.lock();
            if (shown && shown->showing != showing) {
                return;
            }
            for (const auto& leaving : {weakPanel.lock(), weakDim.lock()}) {
                if (leaving) {
                    leaving->removeFromSuperview();
                }
            }
            if (shown) {
                shown->panel.reset();
                shown->dimView.reset();
            }
            if (done) {
                done();
            }
        });
}

std::shared_ptr<Button> BottomPanelPresenter::cancelBar(double width, double panelHeight) {
    auto cancel = Button::make(ButtonType::Custom, {0, panelHeight - CancelBarHeight, width, CancelBarHeight});
    cancel->setBackgroundColor(Color::fromRGB(239, 239, 244));
    cancel->setBackgroundImage(bundlePicture("personal_bg.png"), ControlState::Highlighted);
    cancel->setTitle("取消");
    cancel->setTitleColor(Color::black());
    cancel->titleLabel()->setFont(Font::system(23));
    return cancel;
}
