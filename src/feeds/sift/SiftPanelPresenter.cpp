/*
 * Holds the stateless steps for presenting a side panel over a dimmed screen. The caller makes the
 * cover once with makeCover, adds cover and panel to the host, and then passes the same pair to
 * slideIn and slideOut. Positions are worked out from the host's width at the time of the call, so
 * both views are expected to sit directly in the host.
 */
#include "SiftPanelPresenter.h"

#include "widgets/BundlePicture.h"

#include "kit/ui/GestureRecognizer.h"

using namespace kit::ui;

std::shared_ptr<View> SiftPanelPresenter::makeCover(const Rect& bounds, std::function<void()> onTap) {
    auto cover = std::make_shared<View>(bounds);
    cover->setBackgroundColor(Color::black().withAlpha(0.8));
    // The screen under it may still grow to the window's size.
    cover->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    cover->setAlpha(0);
    // The tap handler takes a copy of onTap here, before the next line moves it away; swapped, the
    // tap would call an emptied function. onTap must hold a callable, since it is run without a
    // check.
    cover->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([onTap](GestureRecognizer&) { onTap(); }));
    cover->setBackAction(std::move(onTap));
    return cover;
}

void SiftPanelPresenter::slideIn(View& host, const std::shared_ptr<View>& cover, const std::shared_ptr<View>& panel) {
    host.bringSubviewToFront(cover);
    // Raised after the cover, so the panel ends up above it and its controls aren't dimmed.
    host.bringSubviewToFront(panel);
    cover->setHidden(false);
    panel->setHidden(false);
    double width = host.bounds().width();
    View::animate(SlideSeconds, [cover, panel, width] {
        cover->setAlpha(1);
        Rect frame = panel->frame();
        // The right edges meet: a panel 280 wide in a host 320 wide stops at x = 40. The slide
        // starts from the panel's current frame, which slideOut leaves at x = 320.
        frame.origin.x = width - frame.width();
        panel->setFrame(frame);
    });
}

void SiftPanelPresenter::slideOut(View& host, const std::shared_ptr<View>& cover, const std::shared_ptr<View>& panel) {
    double width = host.bounds().width();
    View::animate(
        SlideSeconds,
        [cover, panel, width] {
            cover->setAlpha(0);
            Rect frame = panel->frame();
            frame.origin.x = width;
            panel->setFrame(frame);
        },
        [weakCover = std::weak_ptr<View>(cover), weakPanel = std::weak_ptr<View>(panel)](bool) {
            for (const auto& leaving : {weakCover.lock(), weakPanel.lock()}) {
                if (leaving) {
                    leaving->setHidden(true);
                }
            }
        });
}

void SiftPanelPresenter::setFilterButtonActive(Button& button, bool active) {
    if (active) {
        button.setImage(bundlePicture(ActiveFilterPicture), ControlState::Normal);
        // Room on the right of the title for the mark, which the next line pushes 55 points in
        // from the left. The plain look has to reset both insets, or the title would stay off
        // centre.
        button.setTitleEdgeInsets({0, 0, 0, 20});
        button.setImageEdgeInsets({0, 55, 0, 0});
    } else {
        button.setImage(nullptr, ControlState::Normal);
        button.setTitleEdgeInsets({});
        button.setImageEdgeInsets({});
    }
}
