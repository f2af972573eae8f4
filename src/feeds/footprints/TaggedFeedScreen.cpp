#include "TaggedFeedScreen.h"

#include "net/state/StatUtils.h"
#include "widgets/MMIndicatorView.h"
#include "widgets/Utils.h"

#include "kit/net/ImageLoader.h"
#include "kit/net/UrlCache.h"
#include "kit/ui/NavigationController.h"

void TaggedFeedScreen::removeIndicator() {
    if (m_indicator) {
        m_indicator->hidden();
        m_indicator->removeFromSuperview();
        m_indicator.reset();
    }
}

void TaggedFeedScreen::viewWillAppear(bool animated) {
    MMViewController::viewWillAppear(animated);
    if (auto nav = navigationController()) {
        nav->setNavigationBarHidden(false, animated);
    }
}

void TaggedFeedScreen::viewDidAppear(bool animated) {
    MMFeedViewController::viewDidAppear(animated);
    addPvStat();
}

void TaggedFeedScreen::addPvStat() {
    if (!m_pvID.empty()) {
        StatUtils::defStatUtils()->cachePVStatWithPVID(m_pvID);
    }
}
