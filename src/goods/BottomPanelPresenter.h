#pragma once
// How the goods screens show a panel from the bottom (the buy-link page's action panel, the goods
// detail's share panel): on the key window, over a black dimming view that closes it when tapped,
// the panel slides up from below the window's bottom edge in 0.4 s; closing slides it down again
// and takes both off the window at the end. The panel's cancel (its "取消" bar does the same) runs
// on a tap on the dim and on the window's back.

#include "kit/ui/Button.h"
#include "kit/ui/View.h"

#include <cstdint>
#include <functional>
#include <memory>

class BottomPanelPresenter {
public:
    static constexpr double Duration = 0.4;
    static constexpr double DimAlpha = 0.4;
    static constexpr double CancelBarHeight = 53;
    // The side of the panels' square buttons: the share targets, "添加盯", "电脑打开".
    static constexpr double ButtonSide = 60;

    // Puts the dimming view and `panel` on the key window, the panel just below the bottom edge
    // (a panel already shown stays where it is), and slides it up; `cancel` is what the panel's
    // cancel does. False without a key window.
    bool show(const std::shared_ptr<kit::ui::View>& panel, std::function<void()> cancel);
    // Slides the panel down; at the end both leave the window and are forgotten, and `done` runs.
    // Shown again before the end, they stay. Nothing while no panel shows.
    void dismiss(std::function<void()> done = {});

    const std::shared_ptr<kit::ui::View>& panel() const { return m_shown->panel; }
    const std::shared_ptr<kit::ui::View>& dimView() const { return m_shown->dimView; }

    // The panels' "取消" bar across their bottom.
    static std::shared_ptr<kit::ui::Button> cancelBar(double width, double panelHeight);

private:
    struct Shown {
        std::shared_ptr<kit::ui::View> panel;
        std::shared_ptr<kit::ui::View> dimView;
        // Counts the showings, so that a closing that ends after a new showing leaves it alone.
        uint64_t showing = 0;
    };
    // Shared with the closing's end, which may come after the screen has gone.
    std::shared_ptr<Shown> m_shown = std::make_shared<Shown>();
};
