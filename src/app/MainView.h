#pragma once
// The page holder of the root screen: the home page (page 0), made with it and kept, and the pages
// 1 to 6 (get-fans, red-envelope activities, articles, category, credit mall, Mine), each made when
// it is switched to and dropped when it is left. A login or a tapped local notification switches
// to the Mine page; the bottom bar that would switch the others is not placed.

#include "FirstViewDelegate.h"

#include "kit/base/NotificationCenter.h"
#include "kit/ui/View.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class FirstView;

class MainView : public kit::ui::View, public FirstViewDelegate {
public:
    static constexpr int64_t HomePage = 0;
    static constexpr int64_t MinePage = 6;
    static constexpr int64_t PageCount = 7;

    static std::shared_ptr<MainView> initWithFrame(const kit::ui::Rect& frame);
    explicit MainView(const kit::ui::Rect& frame);

    // The page names the usage-analytics client gets, by index.
    static std::string pageName(int64_t index);

    // Switches to page `index`; the page shown already is asked to show its top (page 0) or left.
    void didselectControlIndex(int64_t index);
    // Page 0 points the shared timer at its list; other pages stop the timer.
    void reloadTimer();
    void coverBottomBar(bool cover) override;
    void tabEndEditTag();

    // "OpenUserInfo": a completed login shows the Mine page, except the credit exchange's login
    // and the login of the first-run login screen.
    void openUserInfo(const kit::Notification& notification);
    void openMineView();
    void showNoticeView();
    void creditExchangeAction();
    // The root search screen, moving in from the top over the stack.
    void presentSiftView();

    int64_t curIndex() const { return m_curIndex; }
    const std::shared_ptr<FirstView>& firstView() const { return m_firstView; }
    // The page on screen.
    const std::shared_ptr<kit::ui::View>& curShowView() const { return m_curShowView; }

private:
    void observe();
    std::shared_ptr<kit::ui::View> makePage(int64_t index) const;

    int64_t m_curIndex = HomePage;
    std::shared_ptr<FirstView> m_firstView;
    // Pages 1 to 6 while they exist (slot 0 stays empty: the home page is m_firstView).
    std::array<std::shared_ptr<kit::ui::View>, PageCount> m_pages;
    std::shared_ptr<kit::ui::View> m_curShowView;
    kit::ui::Rect m_expFirstFrame;
    bool m_creditChange = false;
    std::array<kit::ObserverToken, 4> m_observers;
};
