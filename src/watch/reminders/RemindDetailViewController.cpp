// The reminder detail itself: its views, the goods from the server or the opener, the picture and
// its sizes, the strip or the time left, and the screen's lifecycle. The way to the shop, the
// watch toggle, sharing and leaving are in RemindDetailActions.cpp.
#include "RemindDetailViewController.h"

#include "DetailTimeSet.h"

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

namespace {

Color grey(int value) {
    return Color::fromRGB(value, value, value);
}

double applicationWidth() {
    return Screen::current().applicationFrame().width();
}

double now() {
    return kit::AppContext::current().now();
}

std::shared_ptr<Label> label(const Rect& frame, const Font& font, const Color& colour) {
    auto made = std::make_shared<Label>(frame);
    made->setFont(font);
    made->setTextColor(colour);
    made->setBackgroundColor(Color::clear());
    return made;
}

} // namespace

bool RemindDetailViewController::saleStarted() const {
    return !m_curGoods || double(m_curGoods->publish_time) <= now();
}

bool RemindDetailViewController::hasEnded() const {
    return !m_curGoods || double(m_curGoods->goods_endtime) - now() <= 0;
}

void RemindDetailViewController::viewDidLoad() {
    MMViewController::viewDidLoad();
    view()->setBackgroundColor(Color::white());
    if (m_curGoods) {
        m_curGoods->cellTemplate = 1;
        UserBrowseCache::shareUserBrowseCache()->updateUserBrowseCacheWithGood(m_curGoods);
        setTitle(m_curGoods->title);
    }
    auto placeholder = Button::make(ButtonType::Custom, {0, 0, 30, 30});
    navigationItem().setRightBarButtonItem(BarButtonItem::withCustomView(placeholder));

    // Laid out in the view's size at load; the scroll view grows and the bottom bar moves with the
    // view once the stack gives it the room below the bars.
    double height = view()->bounds().height();
    buildScrollView(height - BottomBarHeight);
    buildInfoView();
    buildBottomBar(height - BottomBarHeight);
    if (Utils::getNightModeStatus()) {
        view()->addSubview(Utils::nightModeImageViewWithFrame(view()->bounds()));
    }
    auto weak = weakSelf<RemindDetailViewController>();
    view()->addGestureRecognizer(std::make_shared<PanGestureRecognizer>([weak](GestureRecognizer& recognizer) {
        if (auto screen = weak.lock()) {
            screen->panGestureRecognizer(recognizer);
        }
    }));
    if (m_goodsID != 0) {
        requestGoodsDetail();
    } else {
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
    auto weak = weakSelf<RemindDetailViewController>();
    MMTimer::sharedTimer()->setTargetAction(weak, [weak] {
        if (auto screen = weak.lock()) {
            screen->refreshCountDownAction();
        }
    });
}

void RemindDetailViewController::buildScrollView(double height) {
    double w = view()->bounds().width();
    m_scrollView = std::make_shared<ScrollView>(Rect{0, 0, w, height});
    m_scrollView->setShowsVerticalScrollIndicator(false);
    m_scrollView->setBackgroundColor(Color::clear());
    m_scrollView->setAutoresizingMask(Autoresizing::FlexibleHeight);
    view()->addSubview(m_scrollView);

    m_goodsImage = std::make_shared<ImageView>(
        Rect{applicationWidth() / 2 - PictureSide / 2, PictureTop, PictureSide, PictureSide});
    m_goodsImage->setContentMode(ContentMode::ScaleAspectFit);
    m_goodsImage->setBackgroundColor(Color::clear());
    m_goodsImage->setUserInteractionEnabled(true);
    auto weak = weakSelf<RemindDetailViewController>();
    m_goodsImage->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak](GestureRecognizer&) {
        if (auto screen = weak.lock()) {
            screen->linkAction();
        }
    }));
    m_scrollView->addSubview(m_goodsImage);
    m_picture = std::make_unique<GoodsDetailPicture>(m_goodsImage, m_scrollView, PictureSide);
}

void RemindDetailViewController::buildInfoView() {
    double a = applicationWidth();
    m_infoView =
        std::make_shared<View>(Rect{0, m_goodsImage->frame().maxY() + 10, m_scrollView->bounds().width(), 100});
    m_infoView->setBackgroundColor(Color::clear());
    m_scrollView->addSubview(m_infoView);

    m_shopNameLabel = label({20, 16, 160, 12}, Font::boldSystem(12), grey(123));
    m_infoView->addSubview(m_shopNameLabel);
    m_sinTimeLabel = label({a - 140, 16, 120, 24}, Font::system(12), grey(166));
    m_sinTimeLabel->setTextAlignment(TextAlignment::Right);
    m_infoView->addSubview(m_sinTimeLabel);
    m_descLabel = label({20, 43, a - 40, 0}, Font::system(15), grey(69));
    m_descLabel->setNumberOfLines(0);
    m_descLabel->setLineBreakMode(LineBreakMode::WordWrap);
    m_infoView->addSubview(m_descLabel);
    m_goodPriceView = GoodsPriceView::make({20, 0, a - 40, 20});
    m_infoView->addSubview(m_goodPriceView);
}

void RemindDetailViewController::buildBottomBar(double top) {
    auto weak = weakSelf<RemindDetailViewController>();
    auto action = [weak](void (RemindDetailViewController::*member)()) {
        return [weak, member] {
            if (auto screen = weak.lock()) {
                ((*screen).*member)();
            }
        };
    };
    auto bar = GoodsDetailParts::bottomBar(
        view()->bounds().width(), top, action(&RemindDetailViewController::handleCollectionbutton),
        action(&RemindDetailViewController::linkAction), action(&RemindDetailViewController::shareAction));
    m_bottomView = bar.view;
    m_rightButton = bar.rightButton;
    m_linkButton = bar.linkButton;
    m_shareButon = bar.shareButton;
    view()->addSubview(m_bottomView);
}

void RemindDetailViewController::buildSaleState() {
    if (!m_curGoods) {
        return;
    }
    if (!saleStarted()) {
        m_timeSet = DetailTimeSet::initWithFrame(
            {0, m_goodsImage->frame().maxY() - 34, view()->bounds().width(), DetailTimeSet::Height});
        m_scrollView->addSubview(m_timeSet);
        m_timeSet->setGoods(m_curGoods);
    } else {
        createCountdownLabel();
    }
}

void RemindDetailViewController::createCountdownLabel() {
    if (m_countdownLabel) {
        return;
    }
    m_countdownLabel =
        label({20, m_goodPriceView->frame().maxY() + 10, 120, 20}, Font::system(14), Color::fromRGB(228, 44, 49));
    m_countdownLabel->setBackgroundColor(grey(245));
    m_countdownLabel->setTextAlignment(TextAlignment::Center);
    m_countdownLabel->setAdjustsFontSizeToFitWidth(true);
    m_infoView->addSubview(m_countdownLabel);
    showTimeLeft();
}

bool RemindDetailViewController::showTimeLeft() {
    double left = double(m_curGoods->goods_endtime) - now();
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

void RemindDetailViewController::handleGoodsDetail(const kit::Value& data) {
    if (!data.is_object()) {
        return;
    }
    auto goods = MMJsonPaserManager::sharedPaser()->jsonPaserOneGoodsWithDictionary(data);
    if (!goods) {
        return;
    }
    m_curGoods = goods;
    m_curGoods->cellTemplate = 1;
    UserBrowseCache::shareUserBrowseCache()->updateUserBrowseCacheWithGood(m_curGoods);
    setTitle(m_curGoods->title);
    buildSaleState();
    refreshData();
}

void RemindDetailViewController::showFailure(const MMReplyEnvelope& reply) {
    if (reply.outcome == MMReplyOutcome::TransportFailure || reply.outcome == MMReplyOutcome::HttpStatus) {
        MMNetworkNotifcator::sharedNotifcator()->showNetStateLabel();
    }
}

void RemindDetailViewController::refreshData() {
    if (!m_curGoods) {
        return;
    }
    std::string shopName = m_curGoods->shopModel ? m_curGoods->shopModel->shopName : std::string();
    m_linkButton->setTitle("去" + shopName + "购买");
    m_shopNameLabel->setText(shopName + " " + m_curGoods->activityname);
    setGoodsImage();
    m_descLabel->setText(m_curGoods->title);
    m_goodPriceView->setGoods(m_curGoods);
    m_goodPriceView->reset();
    m_sinTimeLabel->setText(MMDateManager::dateManager()->startTimeStringWithGoods(*m_curGoods));
    refreshRightButtonState();
    layoutInfoView();
}

void RemindDetailViewController::layoutInfoView() {
    double a = applicationWidth();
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
    m_scrollView->setShowsVerticalScrollIndicator(info.height() > m_scrollView->bounds().height() + 5);
    m_scrollView->setContentOffset({0, 0});
}

void RemindDetailViewController::setGoodsImage() {
    auto weak = weakSelf<RemindDetailViewController>();
    m_picture->load(
        *m_curGoods, view()->bounds().width(),
        [weak] {
            if (auto screen = weak.lock()) {
                screen->resetGoodsImage();
            }
        },
        [weak] {
            if (auto screen = weak.lock()) {
                screen->enlargeAction();
            }
        });
}

void RemindDetailViewController::resetGoodsImage() {
    const Rect& large = m_picture->largeFrame();
    if (m_timeSet) {
        m_timeSet->setFrame({0, large.maxY() - 34, m_timeSet->frame().width(), DetailTimeSet::Height});
    }
    Rect info = m_infoView->frame();
    info.origin.y = large.maxY() + 10;
    m_infoView->setFrame(info);
    m_scrollView->setContentSize({m_scrollView->bounds().width(), info.maxY() + 10});
}

void RemindDetailViewController::enlargeAction() {
    if (m_curGoods && !m_picture->enlarge(*m_curGoods)) {
        goStraightly();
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
        m_timeSet.reset();
        createCountdownLabel();
        refreshData();
    }
    if (m_countdownLabel && !showTimeLeft()) {
        MMTimer::sharedTimer()->timerInvalidate();
    }
}

void RemindDetailViewController::panGestureRecognizer(GestureRecognizer& recognizer) {
    auto* pan = dynamic_cast<PanGestureRecognizer*>(&recognizer);
    if (pan && pan->state() == GestureState::Ended && pan->translationInView(view().get()).x > SwipeBackDistance) {
        navLeftButtonAction();
    }
}
