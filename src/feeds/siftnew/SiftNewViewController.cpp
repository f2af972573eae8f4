/*
 * Runs the sift screen's table, header and index bar and keeps the bar in step with the table's
 * offset. Loading builds the table, then the bar, then calls reload, which reads the channels and
 * shops and creates the header on its first run; a refreshShowList notification calls reload
 * again. A tap on the bar scrolls the table through scrollNewIndex, while a drag reports the
 * offset back through scrollViewDidScroll, and m_autoScrollIndex keeps these two directions apart.
 * The blocks handed to views, the notification center and the loop hold the screen weakly, so they
 * do nothing once it is gone.
 */
#include "SiftNewViewController.h"

#include "GuideLayer.h"
#include "SiftFootView.h"
#include "SiftHeadView.h"
#include "SiftIndexView.h"

#include "AppDelegate.h"
#include "net/FollowListRequest.h"
#include "store/ChannelManager.h"
#include "store/MMDBManager.h"
#include "widgets/Utils.h"

#include "kit/base/AppContext.h"
#include "kit/base/Settings.h"
#include "kit/ui/Animation.h"
#include "kit/ui/NavigationController.h"

using namespace kit::ui;

namespace {

// The table ends 55 above the view's bottom, and the bar covers the stretch from 124 to 64 above
// it. In a view 568 high the table spans 0 to 513 and the bar 444 to 504, so the bar lies over the
// table and has to be added after it.
constexpr double TableBottomGap = 55;
constexpr double IndexBarBottomGap = 124;
constexpr double IndexBarHeight = 60;
constexpr double LeaveSeconds = 0.3;

} // namespace

void SiftNewViewController::viewDidLoad() {
    MMViewController::viewDidLoad();
    view()->setBackgroundColor(Color::fromRGB(242, 242, 242));
    setTitle(Title);
    buildTable();
    buildIndexBar();
    reload();
    std::weak_ptr<SiftNewViewController> weak = weakSelf<SiftNewViewController>();
    m_refreshObserver =
        kit::AppContext::current().notifications().addObserver("refreshShowList", [weak](const kit::Notification&) {
            if (auto screen = weak.lock()) {
                screen->reload();
            }
        });
    FollowListRequest::requestUsersubScriptions();
}

void SiftNewViewController::buildTable() {
    Rect bounds = view()->bounds();
    m_tableView = std::make_shared<TableView>(Rect{0, 0, bounds.width(), bounds.height() - TableBottomGap},
                                              TableViewStyle::Plain);
    m_tableView->setBackgroundColor(Color::clear());
    m_tableView->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    m_tableView->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    m_tableView->setBounces(false);
    m_tableView->setDataSource(weakSelf<SiftNewViewController>());
    m_tableView->setDelegate(weakSelf<SiftNewViewController>());
    view()->addSubview(m_tableView);
}

void SiftNewViewController::buildIndexBar() {
    Rect bounds = view()->bounds();
    m_siftIndexView =
        SiftIndexView::initWithFrame({0, bounds.height() - IndexBarBottomGap, bounds.width(), IndexBarHeight});
    std::weak_ptr<SiftNewViewController> weak = weakSelf<SiftNewViewController>();
    m_siftIndexView->setIndexBlock([weak](int64_t index) {
        if (auto screen = weak.lock()) {
            screen->scrollNewIndex(index);
        }
    });
    view()->addSubview(m_siftIndexView);
}

void SiftNewViewController::reload() {
    m_channelTable.setChannelArray(
        ChannelManager::sharedManager()->getChannelData().value_or(ChannelManager::Channels{}));
    m_shopArray = MMDBManager::sharedManager()->getShopArray();
    // The header is made once and kept, so later reloads refill the same view and its block stays
    // set. It takes its width from the table, so buildTable must have run.
    if (!m_tableHeaderView) {
        m_tableHeaderView = SiftHeadView::initWithFrame({0, 0, m_tableView->bounds().width(), 120});
        std::weak_ptr<SiftNewViewController> weak = weakSelf<SiftNewViewController>();
        m_tableHeaderView->setSiftHeadBlock([weak](int64_t command) {
            if (auto screen = weak.lock()) {
                screen->editWithCat(command);
            }
        });
    }
    refreshHeader();
}

void SiftNewViewController::refreshHeader() {
    m_tableHeaderView->initDataArray();
    m_tableView->setTableHeaderView(m_tableHeaderView);
    m_tableView->reloadData();
}

void SiftNewViewController::viewWillAppear(bool animated) {
    MMViewController::viewWillAppear(animated);
    if (auto nav = navigationController()) {
        nav->setNavigationBarHidden(false, false);
    }
    // Footprints visited meanwhile show at once.
    if (m_tableHeaderView) {
        refreshHeader();
    }
}

void SiftNewViewController::viewDidAppear(bool animated) {
    MMViewController::viewDidAppear(animated);
    if (kit::AppContext::current().settings().boolForKey(GuideSetting)) {
        return;
    }
    std::weak_ptr<SiftNewViewController> weak = weakSelf<SiftNewViewController>();
    kit::AppContext::current().loop().schedule(GuideDelay, [weak] {
        if (auto screen = weak.lock()) {
            screen->showGuide();
        }
    });
}

void SiftNewViewController::showGuide() {
    auto& settings = kit::AppContext::current().settings();
    // Asked again because the screen can appear twice within GuideDelay and schedule two calls;
    // the flag is set before the guide is shown, so the second call stops here.
    if (settings.boolForKey(GuideSetting)) {
        return;
    }
    settings.setBool(GuideSetting, true);
    settings.synchronize();
    std::make_shared<GuideLayer>()->showWithType(GuideLayer::TypeFoot);
}

void SiftNewViewController::scrollNewIndex(int64_t index) {
    // Stops scrollViewDidScroll from moving the bar during this scroll; the next drag turns that
    // on again. With a header 400 high and a foot view of 90, index 2 goes to 310 and index 3 to
    // 400. Index 0 starts the search and, like an unknown index, scrolls to the top.
    m_autoScrollIndex = false;
    double headerHeight = m_tableHeaderView->frame().height();
    double mallHeight = m_tableHeaderView->footView()->frame().height();
    double y = 0;
    switch (index) {
    case 0:
        m_tableHeaderView->startSearch();
        break;
    case 1:
        y = SiftHeadView::SearchHeight;
        break;
    case 2:
        y = headerHeight - mallHeight;
        break;
    case 3:
        y = headerHeight;
        break;
    default:
        break;
    }
    m_tableView->setContentOffset({0, y}, true);
}

void SiftNewViewController::scrollViewWillBeginDragging(ScrollView& /*scrollView*/) {
    m_tableHeaderView->endSearch();
    m_autoScrollIndex = true;
}

void SiftNewViewController::scrollViewDidScroll(ScrollView& scrollView) {
    Utils::shareUtils()->hideTipeAnimated(false);
    if (!m_autoScrollIndex) {
        return;
    }
    double y = scrollView.contentOffset().y;
    double headerHeight = m_tableHeaderView->frame().height();
    double mallHeight = m_tableHeaderView->footView()->frame().height();
    int64_t stop = 3;
    // The first two limits are inclusive: with a header of 400 and a foot view of 90, offset 310
    // still gives stop 1.
    if (y <= SiftHeadView::SearchHeight) {
        stop = 0;
    } else if (y <= headerHeight - mallHeight) {
        stop = 1;
    } else if (y < scrollView.contentSize().height - headerHeight) {
        stop = 2;
    }
    m_siftIndexView->setIndex(stop);
}

void SiftNewViewController::navLeftButtonAction() {
    Utils::shareUtils()->hideTipeAnimated(false);
    auto app = AppDelegate::current();
    auto nav = app ? app->nav() : navigationController();
    if (!nav) {
        return;
    }
    Transition reveal;
    reveal.type = TransitionType::Reveal;
    reveal.subtype = TransitionSubtype::FromBottom;
    reveal.duration = LeaveSeconds;
    reveal.curve = AnimationCurve::EaseInOut;
    // The transition is put on the navigation view before the pop, and the pop itself is not
    // animated, so the reveal is the one movement seen.
    nav->view()->addTransition(reveal);
    nav->popViewController(false);
}
