/*
 * Holds the app's main pages and shows one at a time. User switches and the login and
 * local-notification handlers meet in didselectControlIndex, which tears down the old page, moves
 * m_curIndex, then brings in the new one. While a page other than home shows, both its slot in
 * m_pages and m_curShowView refer to it. The home page is hidden and shown again instead of
 * rebuilt, so its list outlives a switch.
 */
#include "MainView.h"

#include "CreditMallView.h"
#include "DiscoverView.h"
#include "FGFActivityView.h"
#include "FirstView.h"
#include "MMTimer.h"
#include "MineView.h"
#include "SortView.h"
#include "Utils.h"
#include "WsGetFansView.h"
#include "feeds/search/SiftViewController.h"

#include "kit/base/AppContext.h"
#include "kit/base/Settings.h"
#include "kit/net/ImageLoader.h"
#include "kit/net/UrlCache.h"
#include "kit/services/AnalyticsClient.h"

namespace {

// Every page fills the holder and follows its size.
constexpr unsigned FillsHolder = kit::ui::Autoresizing::FlexibleWidth | kit::ui::Autoresizing::FlexibleHeight;

} // namespace

// Construction has two steps because weakSelf needs the object to be owned by a shared_ptr
// already, which is not yet so inside the constructor. Create the holder through here, or it has
// no home page and no observers.
std::shared_ptr<MainView> MainView::initWithFrame(const kit::ui::Rect& frame) {
    auto view = std::make_shared<MainView>(frame);
    view->m_firstView = FirstView::initWithFrame(view->m_expFirstFrame);
    view->m_firstView->setDelegate(view->weakSelf<MainView>());
    view->m_firstView->setAutoresizingMask(FillsHolder);
    view->addSubview(view->m_firstView);
    view->m_curShowView = view->m_firstView;
    view->observe();
    return view;
}

// The home page's frame comes from bounds(), not `frame`: it is measured inside the holder, so a
// holder placed at y 20 still gets a home page at y 0.
MainView::MainView(const kit::ui::Rect& frame) : View(frame), m_expFirstFrame(bounds()) {
    setBackgroundColor(kit::ui::Color::white());
}

// The order must match the cases of makePage and the HomePage and MinePage constants. Index 6
// gives "MineView"; 7 or -1 gives an empty name.
std::string MainView::pageName(int64_t index) {
    static const std::array<const char*, PageCount> names{
        "FirstView", "WsGetFansView", "FGFActivityView", "DiscoverView", "SortView", "CreditMallView", "MineView"};
    return index >= 0 && index < PageCount ? names[static_cast<size_t>(index)] : "";
}

void MainView::observe() {
    auto weak = weakSelf<MainView>();
    kit::NotificationCenter& center = kit::AppContext::current().notifications();
    m_observers[0] = center.addObserver("OpenUserInfo", [weak](const kit::Notification& notification) {
        if (auto view = weak.lock()) {
            view->openUserInfo(notification);
        }
    });
    m_observers[1] = center.addObserver("openMineView", [weak](const kit::Notification&) {
        if (auto view = weak.lock()) {
            view->openMineView();
        }
    });
    m_observers[2] = center.addObserver("LocalNotification", [weak](const kit::Notification&) {
        if (auto view = weak.lock()) {
            view->showNoticeView();
        }
    });
    m_observers[3] = center.addObserver("UserNeedLogin", [weak](const kit::Notification&) {
        if (auto view = weak.lock()) {
            view->creditExchangeAction();
        }
    });
}

// Index 0 must not come here, as it would fall to the default and build a Mine page;
// didselectControlIndex shows the kept home page itself.
std::shared_ptr<kit::ui::View> MainView::makePage(int64_t index) const {
    // A page comes in at the holder's size of now: the window may have changed since the holder
    // was made.
    const kit::ui::Rect frame = bounds();
    switch (index) {
    case 1:
        return WsGetFansView::initWithFrame(frame);
    case 2:
        return FGFActivityView::initWithFrame(frame);
    case 3:
        return DiscoverView::initWithFrame(frame);
    case 4:
        return SortView::initWithFrame(frame);
    case 5:
        return CreditMallView::initWithFrame(frame);
    default:
        return MineView::initWithFrame(frame);
    }
}

void MainView::didselectControlIndex(int64_t index) {
    if (index < 0 || index >= PageCount) {
        return;
    }
    Utils::shareUtils()->hideTipeAnimated(true);
    if (index == m_curIndex) {
        // Choosing home while it shows asks its list for data again; choosing another page that
        // already shows changes nothing but the tip bar.
        if (index == HomePage) {
            m_firstView->firstGetData(true);
        }
        return;
    }
    if (m_curIndex == HomePage) {
        kit::UrlCache::shared()->removeAllCachedResponses();
        kit::ImageLoader::shared()->clearMemory();
    } else {
        // A reference, so that reset() empties the slot in m_pages itself. The page lives on
        // through m_curShowView until that is reset below, which keeps the setHidden call there
        // valid.
        std::shared_ptr<kit::ui::View>& leaving = m_pages[static_cast<size_t>(m_curIndex)];
        leaving->removeFromSuperview();
        leaving.reset();
    }
    auto analytics = kit::AnalyticsClient::shared();
    // The old page's name must be read before m_curIndex moves. Going from 0 to 3 ends "FirstView"
    // here and begins "DiscoverView" further down.
    analytics->endLogPageView(pageName(m_curIndex));
    m_curIndex = index;
    m_curShowView->setHidden(true);
    m_curShowView.reset();
    if (index == HomePage) {
        m_curShowView = m_firstView;
        // The kept list may be out of step after its time hidden, so its style and timer are
        // renewed before it is asked for data.
        m_firstView->toRefreshFlvStyle();
        m_firstView->reloadListTimer();
        m_firstView->firstGetData(false);
    } else {
        std::shared_ptr<kit::ui::View> page = makePage(index);
        page->setAutoresizingMask(FillsHolder);
        m_pages[static_cast<size_t>(index)] = page;
        addSubview(page);
        m_curShowView = page;
    }
    analytics->beginLogPageView(pageName(index));
    kit::ImageLoader::shared()->clearMemory();
    m_curShowView->setHidden(false);
    kit::Settings& settings = kit::AppContext::current().settings();
    settings.setInteger("bottomIndex", index);
    settings.synchronize();
}

// The timer is shared, so it is stopped while a page other than home shows; otherwise it would go
// on serving a list that is hidden.
void MainView::reloadTimer() {
    if (m_curIndex == HomePage) {
        m_firstView->reloadListTimer();
    } else {
        MMTimer::sharedTimer()->timerInvalidate();
    }
}

void MainView::coverBottomBar(bool) {
    // The bottom bar would be covered while the channel editor is open; no bar is placed.
}

void MainView::tabEndEditTag() {
    m_firstView->endEdiTag();
}

void MainView::openUserInfo(const kit::Notification& notification) {
    if (!notification.object().has_value()) {
        return;
    }
    // The flag covers one login: creditExchangeAction sets it on "UserNeedLogin", and the next
    // "OpenUserInfo" that carries an object clears it and stays on the current page. The login
    // after that opens Mine again, unless isFirstLogin is set. A notification without an object
    // returns earlier and leaves the flag standing.
    if (m_creditChange) {
        m_creditChange = false;
        return;
    }
    if (kit::AppContext::current().settings().boolForKey("isFirstLogin")) {
        return;
    }
    didselectControlIndex(MinePage);
}

void MainView::openMineView() {
    didselectControlIndex(MinePage);
}

void MainView::showNoticeView() {
    didselectControlIndex(MinePage);
}

void MainView::presentSiftView() {
    SiftViewController::present();
}

void MainView::creditExchangeAction() {
    m_creditChange = true;
}
