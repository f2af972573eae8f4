/*
 * Shows a pull-to-refresh strip above a list, holds it open with a top inset while refreshing, and
 * records when the refresh ended. State changes arrive from the base class's offset observation or
 * from the owner through beginRefreshing and endRefreshing, and all end in setState. The last
 * update time is read from the settings on attaching and written back when refreshing gives way to
 * idle.
 */
#include "DreloHeaderView.h"

#include "kit/base/AppContext.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/Settings.h"

#include <cmath>

using namespace kit::ui;

std::shared_ptr<DreloHeaderView> DreloHeaderView::initWithScrollView(const std::shared_ptr<ScrollView>& scrollView) {
    auto header = init();
    header->setScrollView(scrollView);
    header->applyNightBackground();
    return header;
}

std::shared_ptr<DreloHeaderView> DreloHeaderView::init() {
    auto header = std::make_shared<DreloHeaderView>();
    header->setUp();
    return header;
}

void DreloHeaderView::setScrollView(const std::shared_ptr<ScrollView>& scrollView) {
    DreloBaseView::setScrollView(scrollView);
    if (!scrollView) {
        return;
    }
    // Ends exactly where the content begins. The base layout puts the label 40 to 20 points above
    // that edge, inside the 60 points a refresh leaves open.
    setFrame({0, -200, scrollView->bounds().size.width, 200});
    m_lastUpdateTime = kit::AppContext::current().settings().doubleForKey(LastUpdateTimeKey);
}

void DreloHeaderView::setIsHome(bool isHome) {
    m_isHome = isHome;
    // The idle text is the one showing when the mode is chosen, right after creation.
    if (auto label = statusLabel(); label && state() == StateNormal) {
        // Set directly because setState ignores a repeated idle state; the other states pick their
        // text by mode when they are entered.
        label->setText(m_isHome ? "下拉即可出现频道编辑" : "下拉刷新");
    }
}

void DreloHeaderView::setLastUpdateTime(double time) {
    m_lastUpdateTime = time;
    kit::Settings& settings = kit::AppContext::current().settings();
    settings.setDouble(LastUpdateTimeKey, time);
    settings.synchronize();
}

void DreloHeaderView::setState(int32_t state) {
    if (state == this->state()) {
        return;
    }
    // Read before recordState overwrites it; the idle case needs it to tell a finished refresh
    // from a pull that was taken back.
    int32_t previous = this->state();
    baseSetState(state);
    recordState(state);
    auto label = statusLabel();
    auto arrow = arrowImage();
    auto scroll = scrollView();
    auto setTopInset = [&scroll](double top) {
        if (scroll) {
            EdgeInsets inset = scroll->contentInset();
            inset.top = top;
            scroll->setContentInset(inset);
        }
    };
    switch (state) {
    case StatePulling:
        label->setText(m_isHome ? "松开即可出现频道编辑" : "松开立即刷新");
        View::animate(0.2, [&] {
            arrow->setTransform(AffineTransform::rotation(M_PI));
            setTopInset(0);
        });
        break;
    case StateNormal:
        label->setText(m_isHome ? "下拉即可出现频道编辑" : "下拉刷新");
        if (previous == StateRefreshing) {
            setLastUpdateTime(kit::AppContext::current().now());
        }
        View::animate(0.2, [&] {
            arrow->setTransform(AffineTransform::identity());
            setTopInset(0);
        });
        // Also posted when setUp first enters idle from state 0 and when an armed pull is undone,
        // so listeners cannot take it as proof of a refresh.
        kit::AppContext::current().notifications().post("refreshover");
        break;
    case StateRefreshing:
        label->setText(m_isHome ? "" : "正在刷新...");
        View::animate(0.2, [&] {
            // The inset makes -60 a resting offset; without it the list would settle back to 0 and
            // cover the strip.
            setTopInset(PullDistance);
            if (scroll) {
                scroll->setContentOffset({0, -PullDistance});
            }
        });
        break;
    default:
        break;
    }
    // Comes after the text and inset are set, so an owner that ends the refresh at once runs the
    // whole idle case and nothing here undoes it.
    if (state == StateRefreshing) {
        tellRefreshingBegan();
    }
}
