// The reminder detail itself: its views, the goods from the server or the opener, the picture and
// its sizes, the strip or the time left, and the screen's lifecycle. The way to the shop, the
// watch toggle, sharing and leaving are in RemindDetailActions.cpp.
#include "RemindDetailViewController.h"

#include "DetailTimeSet.h"

#include "app/AppScreen.h"
#include "goods/GoodsCell.h"
#include "goods/GoodsDetailParts.h"
#include "goods/GoodsPriceView.h"
#include "goods/MMDateManager.h"
#include "net/AppConfig.h"
#include "net/MMHTTPRequest.h"
#include "net/state/MMNetworkNotifcator.h"
#include "net/state/StatUtils.h"
#include "store/GoodsModel.h"
#include "store/MMJsonPaserManager.h"
#include "store/ShopModel.h"
#include "store/UserBrowseCache.h"
#include "widgets/BundlePicture.h"
#include "widgets/MMTimer.h"
#include "widgets/Utils.h"

#include "kit/base/AppContext.h"
#include "kit/ui/Application.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/Font.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ScrollView.h"

#include <nlohmann/json.hpp>

using namespace kit::ui;

// A missing goods item counts as started, so callers that care about the difference check
// m_curGoods first. The start second itself already counts: with publish_time 1000 the answer
// turns true at 1000, not at 1001.
bool RemindDetailViewController::saleStarted() const {
    return !m_curGoods || double(m_curGoods->publish_time) <= kit::AppContext::current().now();
}

RemindDetailViewController::RemindDetailViewController()
    : GoodsDetailScreen(Look{Color::white(), Color::clear(), PictureSide, "like_h.png", "like.png"}) {}

void RemindDetailViewController::viewDidLoad() {
    // The history's goods item shows in the detail's own layout.
    if (m_curGoods) {
        m_curGoods->cellTemplate = 1;
    }
    GoodsDetailScreen::viewDidLoad();
    // A goods id takes precedence over an item already held. On that path the strip or the time
    // left is built only when the reply reaches handleGoodsDetail; without an id both steps run
    // here at once.
    if (m_goodsID != 0) {
        requestGoodsDetail();
    } else {
        // This comes before refreshData, whose layout step gives the countdown label a frame and
        // room in the info block only if the label already exists.
        buildSaleState();
        refreshData();
    }
    addLookGoodsNote();
}

void RemindDetailViewController::viewWillAppear(bool animated) {
    MMViewController::viewWillAppear(animated);
    if (auto stack = navigationController()) {
        stack->setNavigationBarHidden(false, animated);
    }
    Application::shared().setStatusBarHidden(false);
}

void RemindDetailViewController::viewDidAppear(bool animated) {
    MMViewController::viewDidAppear(animated);
    StatUtils::defStatUtils()->cachePVStatWithPVID(m_pvID);
    // An ended sale has nothing to count: it neither takes nor stops the lists' timer.
    if (m_curGoods && hasEnded()) {
        return;
    }
    // While the goods item is still being fetched the timer is taken anyway;
    // refreshCountDownAction ignores the ticks until the item is there. The weak handle keeps the
    // timer's closure from holding a closed screen alive.
    auto weak = weakSelf<RemindDetailViewController>();
    MMTimer::sharedTimer()->setTargetAction(weak, [weak] {
        if (auto screen = weak.lock()) {
            screen->refreshCountDownAction();
        }
    });
}

void RemindDetailViewController::buildInfoView() {
    buildTextBlock();
}

void RemindDetailViewController::buildSaleState() {
    if (!m_curGoods) {
        return;
    }
    if (!saleStarted()) {
        // The strip starts 34 points above the picture's lower edge and so overlaps it: a picture
        // ending at 170 puts the strip's top at 136. resetGoodsImage uses the same offset, and the
        // two have to stay equal.
        m_timeSet = DetailTimeSet::initWithFrame(
            {0, m_goodsImage->frame().maxY() - 34, view()->bounds().width(), DetailTimeSet::Height});
        m_scrollView->addSubview(m_timeSet);
        m_timeSet->setGoods(m_curGoods);
    } else {
        createCountdownLabel();
    }
}

// Makes the label at most once and fills it at once, so that it doesn't stand empty until the next
// tick. It sets no frame; the caller has to run refreshData afterwards.
void RemindDetailViewController::createCountdownLabel() {
    if (m_countdownLabel) {
        return;
    }
    makeCountdownLabel();
    showTimeLeft();
}

// Needs both the goods item and the label. With goods_endtime 1000, at 940 it shows 60 seconds and
// returns true; at 1000 nothing is left, so the label is hidden and the false result lets the tick
// stop the timer.
bool RemindDetailViewController::showTimeLeft() {
    double left = double(m_curGoods->goods_endtime) - kit::AppContext::current().now();
    m_countdownLabel->setHidden(left <= 0);
    if (left > 0) {
        m_countdownLabel->setText(TimeLeftPrefix + Utils::timeDownStringFronTimeInterval(left));
    }
    return left > 0;
}

void RemindDetailViewController::requestGoodsDetail() {
    auto request =
        MMHTTPRequest::getWithBaseURLString(AppConfig::shared()->apiRoot() + DetailPath,
                                            MMHTTPRequest::pathForm({{"goods_id", std::to_string(m_goodsID)}}), {});
    request->setTag(DetailTag);
    auto weak = weakSelf<RemindDetailViewController>();
    // The reply may come after the user has left, so the screen is looked up through the weak
    // handle and the reply is dropped if it is gone.
    m_detailRequest.start(request, [weak](const MMReplyEnvelope& reply) {
        auto screen = weak.lock();
        if (!screen) {
            return;
        }
        if (reply.succeeded()) {
            screen->handleGoodsDetail(reply.data());
        } else {
            screen->showFailure(reply);
        }
    });
}

// Data that is no object, or that the parser can't turn into a goods item, leaves the screen as it
// was. Otherwise m_curGoods is replaced first, because buildSaleState and refreshData both read
// it.
void RemindDetailViewController::handleGoodsDetail(const kit::Value& data) {
    if (!data.is_object()) {
        return;
    }
    auto goods = MMJsonPaserManager::sharedPaser()->jsonPaserOneGoodsWithDictionary(data);
    if (!goods) {
        return;
    }
    m_curGoods = goods;
    // The parsed item is a new object, so the layout choice made in viewDidLoad for a handed-in
    // item has to be made again here.
    m_curGoods->cellTemplate = 1;
    UserBrowseCache::shareUserBrowseCache()->updateUserBrowseCacheWithGood(m_curGoods);
    setTitle(m_curGoods->title);
    buildSaleState();
    refreshData();
}

// Only a failed transport or an HTTP status brings up the network label; other outcomes, such as a
// refusal by the server, show nothing here.
void RemindDetailViewController::showFailure(const MMReplyEnvelope& reply) {
    if (reply.outcome == MMReplyOutcome::TransportFailure || reply.outcome == MMReplyOutcome::HttpStatus) {
        MMNetworkNotifcator::sharedNotifcator()->showNetStateLabel();
    }
}

void RemindDetailViewController::refreshData() {
    if (!m_curGoods) {
        return;
    }
    m_linkButton->setTitle("去" + shopName() + "购买");
    m_shopNameLabel->setText(shopName() + " " + m_curGoods->activityname);
    setGoodsImage();
    m_descLabel->setText(m_curGoods->title);
    m_goodPriceView->setGoods(m_curGoods);
    m_goodPriceView->reset();
    m_sinTimeLabel->setText(MMDateManager::dateManager()->startTimeStringWithGoods(*m_curGoods));
    refreshRightButtonState();
    // Last, because the layout measures the title text set above and takes the price block's
    // height from the goods item.
    layoutInfoView();
}

// Stacks title, price block and countdown label, each 10 points below the one before. On a 320
// wide screen a title 30 high ends at 73, a price block without a range fills 83 to 103, the label
// 113 to 133, and the info block becomes 143 high. Without the label it is 113.
void RemindDetailViewController::layoutInfoView() {
    double a = app_screen::width();
    double titleHeight = Utils::sizeWithString(m_descLabel->text(), {a - 40, 100}, m_descLabel->font()).height;
    m_descLabel->setFrame({20, 43, a - 40, titleHeight});
    bool withRange = m_curGoods && m_curGoods->hasPriceRate;
    m_goodPriceView->setFrame({20, m_descLabel->frame().maxY() + 10, a - 40, withRange ? 50.0 : 20.0});
    double last = m_goodPriceView->frame().maxY();
    if (m_countdownLabel) {
        m_countdownLabel->setFrame({20, last + 10, 120, 20});
        last = m_countdownLabel->frame().maxY();
    }
    Rect info = m_infoView->frame();
    info.size.height = last + 10;
    m_infoView->setFrame(info);
    m_scrollView->setContentSize({m_scrollView->bounds().width(), info.maxY() + 10});
    // The 5 points are slack, so a block that barely overflows shows no indicator: with 400
    // visible points, 405 shows none and 406 does.
    m_scrollView->setShowsVerticalScrollIndicator(info.height() > m_scrollView->bounds().height() + 5);
    m_scrollView->setContentOffset({0, 0});
}

// Keeps the strip on the lower edge of the picture's large frame; only its position follows the
// picture, its width stays. Once the sale has started there is no strip to move.
void RemindDetailViewController::resetGoodsImage() {
    GoodsDetailScreen::resetGoodsImage();
    if (m_timeSet) {
        const Rect& large = m_picture->largeFrame();
        m_timeSet->setFrame({0, large.maxY() - 34, m_timeSet->frame().width(), DetailTimeSet::Height});
    }
}

void RemindDetailViewController::refreshCountDownAction() {
    if (!m_curGoods) {
        return;
    }
    if (!saleStarted()) {
        if (m_timeSet) {
            m_timeSet->countDown();
        }
        return;
    }
    if (m_timeSet) {
        // The sale has started: the strip gives way to the time left for good.
        m_timeSet->removeFromSuperview();
        // Clearing the pointer makes the swap happen once; later ticks skip this block. The label
        // is then created before refreshData so that the new layout includes it.
        m_timeSet.reset();
        createCountdownLabel();
        refreshData();
    }
    // This also covers a sale that had already ended when its details arrived: the label was built
    // hidden, and the first tick stops the timer.
    if (m_countdownLabel && !showTimeLeft()) {
        MMTimer::sharedTimer()->timerInvalidate();
    }
}
