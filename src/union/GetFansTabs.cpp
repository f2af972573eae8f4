// The hub's tabs: what each tab shows, the loading view over a page and the bar's lock while a
// page loads.
#include "GetFansViewController.h"

#include "ActivityListView.h"
#include "ActivityPublishing.h"
#include "CurrentUid.h"
#include "HBActivityView.h"
#include "MyShareView.h"
#include "NotAcView.h"

#include "articles/ArticleMainView.h"
#include "store/WsMenuModel.h"
#include "widgets/MMIndicatorView.h"

#include "kit/base/AppContext.h"
#include "kit/base/RunLoop.h"
#include "kit/ui/Screen.h"

#include <nlohmann/json.hpp>

using namespace kit::ui;

namespace {

// The list statuses of all activities and of the user's own.
constexpr int64_t AllActivitiesStatus = 1;
constexpr int64_t OwnActivitiesStatus = 2;

} // namespace

// Called by the bar, first during configureTabs, when the bar chooses its left tab by itself. A
// menu id that is neither the article nor the activity view menu goes to selectPageTab, which also
// serves the activity lists.
void GetFansViewController::itemSelected(int64_t item) {
    switch (menuId()) {
    case ArticleMenu:
        selectArticleTab(item);
        break;
    case ActivityViewMenu:
        selectActivityViewTab(item);
        break;
    default:
        selectPageTab(item);
        break;
    }
}

// Swaps the two article pages: the other one leaves the hub before the chosen one is added. Both
// getters build on first use, so the first choice of either tab already creates both pages. An
// item that is neither left nor right changes nothing.
void GetFansViewController::selectArticleTab(int64_t item) {
    std::shared_ptr<View> shown;
    if (item == GenFansBottomBar::RightTab) {
        getAddFansView()->removeFromSuperview();
        shown = getMyShareView();
    } else if (item == GenFansBottomBar::LeftTab) {
        getMyShareView()->removeFromSuperview();
        shown = getAddFansView();
    } else {
        return;
    }
    // The pages are made as the bar first chooses its tab, before the hub takes its place under the
    // navigation bar, and an off-screen page does not follow the view's size: each takes the room
    // above the bar as it shows.
    shown->setFrame(articlePageFrame());
    view()->addSubview(shown);
}

// The left tab is a native view laid over the hidden web view, the right tab a page in that web
// view. This menu does not lock the bar while the page loads.
void GetFansViewController::selectActivityViewTab(int64_t item) {
    if (item == GenFansBottomBar::RightTab) {
        getHbView()->removeFromSuperview();
        m_webView->setHidden(false);
        // The loading view must go up before loadPage: with an empty address loadPage takes it
        // down again, and in the reverse order it would stay with no load to end it.
        addIndicatView(item);
        loadPage(m_rightUrl);
    } else if (item == GenFansBottomBar::LeftTab) {
        m_webView->setHidden(true);
        view()->addSubview(getHbView());
    }
}

void GetFansViewController::selectPageTab(int64_t item) {
    bool activityLists = menuId() == ActivityListMenu;
    // The button hangs on the hub's view, not on the own list, so removing that list would leave
    // it behind. It comes off at each choice, and addIndicatView puts it back for the middle tab.
    if (m_publishBtn) {
        m_publishBtn->removeFromSuperview();
    }
    // The lock goes on before the branches. Those that show a native list lift it at once, while a
    // page load keeps it until the web view reports its end.
    m_bottomBar->setUserInteractionEnabled(false);
    if (item == GenFansBottomBar::LeftTab) {
        if (activityLists) {
            setTitle("全部活动");
            // The notice sits inside the own list, so without this it would come back with that
            // list even after publishing has become allowed.
            if (m_testView) {
                m_testView->removeFromSuperview();
            }
            // The list menu never gets a loading view, so what counts here is the other effect of
            // this call, unlocking the bar.
            removeIndicatorView();
            m_webView->setHidden(true);
            // The member is tested instead of calling the getter, which would build a list just to
            // remove it.
            if (m_acListView_my) {
                m_acListView_my->removeFromSuperview();
            }
            view()->addSubview(getAcListView());
        } else {
            loadPage(m_urlString);
        }
    } else if (item == GenFansBottomBar::MiddleTab && activityLists) {
        setTitle("我发布的活动");
        m_bottomBar->setUserInteractionEnabled(true);
        m_webView->setHidden(true);
        if (m_acListView_all) {
            m_acListView_all->removeFromSuperview();
        }
        view()->addSubview(getMyAcListView());
    } else if (item == GenFansBottomBar::RightTab) {
        if (activityLists) {
            setTitle("活动说明");
            m_webView->setHidden(false);
            // The list tabs hide the web view and lie over it, so all their parts must go. The
            // pointers are converted to View because the list needs one element type, and a null
            // entry is a part not yet made.
            for (const auto& part : {std::shared_ptr<View>(m_testView), std::shared_ptr<View>(m_acListView_all),
                                     std::shared_ptr<View>(m_acListView_my)}) {
                if (part) {
                    part->removeFromSuperview();
                }
            }
        }
        loadPage(m_rightUrl);
    }
    addIndicatView(item);
}

// The end of a load arrives later through didFinishLoad or didFailLoad, so callers lock the bar or
// show the loading view themselves.
void GetFansViewController::loadPage(const std::string& url) {
    if (url.empty()) {
        // No page to wait for (no explanation page stored yet): the bar stays usable.
        removeIndicatorView();
        return;
    }
    m_webView->loadURL(url);
}

// Does one of two jobs. For the activity lists it adds what belongs to the middle tab, the button
// or the notice, and for the other menus it covers the web view with a loading view, whatever the
// item.
void GetFansViewController::addIndicatView(int64_t item) {
    if (menuId() == ActivityListMenu) {
        if (item == GenFansBottomBar::MiddleTab) {
            // The hub asks the union details alone; whoever they refuse sees the trial notice.
            if (activity_publishing::detailsAllowPublishing()) {
                view()->addSubview(createButton());
            } else {
                getMyAcListView()->addSubview(createTestView());
            }
        }
        return;
    }
    // A loading view can still be up if a tab is chosen again during a load, so it is replaced
    // instead of stacked.
    if (m_indicatorView) {
        m_indicatorView->removeFromSuperview();
    }
    m_indicatorView = MMIndicatorView::initWithFrame(m_webView->frame());
    view()->insertSubviewAbove(m_indicatorView, m_webView);
    m_indicatorView->show();
}

// The unlock stands before the early return because the bar can be locked without a loading view.
// Resetting the pointer is what turns isShowingIndicator false, and a repeated call does no harm.
void GetFansViewController::removeIndicatorView() {
    m_bottomBar->setUserInteractionEnabled(true);
    if (!m_indicatorView) {
        return;
    }
    m_indicatorView->stopAnimating();
    m_indicatorView->removeFromSuperview();
    m_indicatorView.reset();
}

void GetFansViewController::didFinishLoad(WebView&) {
    // The bar stays locked for these 0.2 seconds too, as the unlock is part of
    // removeIndicatorView. The weak reference lets the hub go away before the timer fires.
    kit::AppContext::current().loop().schedule(IndicatorLingerSeconds, [weak = weakSelf<GetFansViewController>()] {
        if (auto screen = weak.lock()) {
            screen->removeIndicatorView();
        }
    });
}

void GetFansViewController::didFailLoad(WebView&, const WebError& error) {
    // A cancelled load is no end of waiting, for example when a newer load has taken its place, so
    // the lock and the loading view stay for the load that follows.
    if (error.code != WebEngine::CancelledCode) {
        removeIndicatorView();
    }
}

// Made while setWsMenu runs, when the bar chooses its left tab, so viewHeight() is that of a hub
// not yet placed under the navigation bar. The user id is read once, and a later change of user
// does not reach this list.
const std::shared_ptr<ActivityListView>& GetFansViewController::getAcListView() {
    if (!m_acListView_all) {
        m_acListView_all = ActivityListView::initWithFrame({0, 0, contentWidth(), viewHeight() - 110});
        m_acListView_all->setUid(activity_user::currentUid());
        m_acListView_all->setStatus(AllActivitiesStatus);
    }
    return m_acListView_all;
}

const std::shared_ptr<ActivityListView>& GetFansViewController::getMyAcListView() {
    if (!m_acListView_my) {
        m_acListView_my = ActivityListView::initWithFrame({0, 0, contentWidth(), viewHeight() - 44});
        m_acListView_my->setUid(activity_user::currentUid());
        m_acListView_my->setStatus(OwnActivitiesStatus);
    }
    return m_acListView_my;
}

// Making the button also shortens the own list to end where the button starts. With a view 504
// high the list goes from 460 to 418, and the button sits at 418. Both are kept, so this happens
// once.
const std::shared_ptr<Button>& GetFansViewController::createButton() {
    if (!m_publishBtn) {
        double height = viewHeight();
        m_publishBtn = activity_publishing::makePublishButton(
            {0, height - 86, view()->bounds().size.width, activity_publishing::ButtonHeight});
        Rect own = getMyAcListView()->frame();
        getMyAcListView()->setFrame({own.origin.x, own.origin.y, own.size.width, height - 86});
    }
    return m_publishBtn;
}

const std::shared_ptr<NotAcView>& GetFansViewController::createTestView() {
    if (!m_testView) {
        m_testView = NotAcView::initWithFrame({0, 0, contentWidth(), viewHeight() - 46});
        m_testView->showTrialNotice();
    }
    return m_testView;
}

void GetFansViewController::publishAction() {
    activity_publishing::pushPublishForm();
}
