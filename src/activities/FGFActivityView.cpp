/*
 * Lays the official and the sellers' activities side by side in a scroll view twice as wide as the
 * frame, and moves between them by setting its offset. Both pages are built at once, with
 * positions taken from the frame's width, so that width should be final when initWithFrame is
 * called; the pages' masks let just their height follow later. Each page's addresses are set last
 * because setting them builds the page from the type and tab names already stored.
 */
#include "FGFActivityView.h"

#include "AcNotificationController.h"
#include "AppDelegate.h"
#include "HBActivityView.h"

#include "net/AppConfig.h"
#include "net/state/MMUserInfoManager.h"
#include "widgets/TabStripScrolling.h"

#include "kit/base/Digest.h"
#include "kit/ui/NavigationController.h"

#include <nlohmann/json.hpp>

using namespace kit::ui;

std::shared_ptr<FGFActivityView> FGFActivityView::initWithFrame(const Rect& frame) {
    auto view = std::make_shared<FGFActivityView>(frame);
    view->build();
    return view;
}

FGFActivityView::FGFActivityView(const Rect& frame) : View(frame) {
    setBackgroundColor(Color::white());
}

void FGFActivityView::build() {
    createBigScrollView();
    addHBActivityView();
}

void FGFActivityView::createBigScrollView() {
    Size size = bounds().size;
    m_bigScroll = TabStripScrolling::pagesWithFrame({0, 0, size.width, size.height});
    m_bigScroll->setScrollEnabled(false);
    m_bigScroll->setContentSize({2 * size.width, size.height});
    m_bigScroll->setDelegate(weakSelf<FGFActivityView>());
    addSubview(m_bigScroll);
}

void FGFActivityView::addHBActivityView() {
    Size size = bounds().size;
    m_officialPage = HBActivityView::initWithFrame({0, 0, size.width, size.height});
    m_officialPage->setType(HBActivityView::OfficialType);
    m_officialPage->setNameArray({" 进行中", " 所有", " 我参与的"});
    m_officialPage->setUrlArray(getUrlArray(HBActivityView::OfficialType));
    // A pushed screen's view settles under the navigation bar after the pages are built.
    m_officialPage->setAutoresizingMask(Autoresizing::FlexibleHeight);
    m_bigScroll->addSubview(m_officialPage);

    m_sellersPage = HBActivityView::initWithFrame({size.width, 0, size.width, size.height});
    m_sellersPage->setType(HBActivityView::SellersType);
    m_sellersPage->setNameArray({" 进行中", " 所有", " 我发布的"});
    m_sellersPage->setUrlArray(getUrlArray(HBActivityView::SellersType));
    m_sellersPage->setAutoresizingMask(Autoresizing::FlexibleHeight);
    m_bigScroll->addSubview(m_sellersPage);
}

// Without a login the id stays empty, so the official address ends in "userid=" while the sellers'
// addresses carry "0". The three sellers' addresses differ just in their flag, 1 to 3, and a type
// that is neither page gets an empty list.
std::vector<std::string> FGFActivityView::getUrlArray(int64_t type) {
    auto users = MMUserInfoManager::sharedPaser();
    std::string uid;
    if (users->userIsLogin()) {
        auto user = users->curUserInfo();
        uid = user ? kit::readText(*user, "uid") : std::string();
    }
    // The id goes into a query string, so it is encoded before joining; a raw "&" in it would
    // start another parameter.
    uid = kit::percentEncode(uid);
    std::string root = AppConfig::shared()->apiRoot();
    if (type == HBActivityView::OfficialType) {
        return {root + "Weitpl/newredenvelope?userid=" + uid};
    }
    if (type != HBActivityView::SellersType) {
        return {};
    }
    // The lists show a user outside the union, or logged out, as nobody.
    if (!users->userIsLogin() || !users->userIsWeiShang()) {
        uid = "0";
    }
    std::string common = root + "Weitpl/redEnlpActivityList?user_id=" + uid +
                         "&platform=iOS&my_list=1&inapp=2&identity_id=" + uid + "&flag=";
    return {common + "1", common + "2", common + "3"};
}

// The segment's index times the width is the page's left edge: with a width of 320, index 1
// scrolls to 320, where the sellers' page was placed.
void FGFActivityView::changeActivity(SegmentedControl& segment) {
    double x = bounds().size.width * segment.selectedSegmentIndex();
    m_bigScroll->setContentOffset({x, 0}, true, SwitchSeconds);
}

void FGFActivityView::alarmAction() {
    auto app = AppDelegate::current();
    if (app && app->nav()) {
        app->nav()->pushViewController(std::make_shared<AcNotificationController>(), true);
    }
}
