// The in-app goods detail itself: its text block, the countdown or the ended-sale stamp, and the
// screen's lifecycle. The watch toggle and the look note are in LocalDetailActions.cpp; the rest is
// the goods pages' common GoodsDetailScreen.
#include "LocalDetailViewController.h"

#include "GoodsPriceView.h"
#include "MMDateManager.h"

#include "app/AppScreen.h"
#include "net/state/StatUtils.h"
#include "store/GoodsModel.h"
#include "store/ShopModel.h"
#include "widgets/BundlePicture.h"
#include "widgets/MMTimer.h"
#include "widgets/UIImageView_WebCache.h"
#include "widgets/Utils.h"

#include "kit/base/AppContext.h"
#include "kit/ui/Button.h"
#include "kit/ui/Font.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ScrollView.h"

using namespace kit::ui;

LocalDetailViewController::LocalDetailViewController()
    : GoodsDetailScreen(Look{Color::fromRGB(239, 239, 244), Color::white(), SmallPictureSide, "collection_yes.png",
                             "collection_no.png"}) {}

LocalDetailViewController::~LocalDetailViewController() {
    // The load is kept in m_logoLoad only so that it can be cancelled here. It stays null when
    // there was no goods item or no shop, hence the check.
    if (m_logoLoad) {
        m_logoLoad->cancel();
    }
}

void LocalDetailViewController::viewDidLoad() {
    // The base comes first: refreshData() writes to the price view and the labels without null
    // checks, so they must exist by then.
    GoodsDetailScreen::viewDidLoad();
    refreshData();
    addLookGoodsNote();
}

void LocalDetailViewController::viewDidAppear(bool animated) {
    MMViewController::viewDidAppear(animated);
    // Only a running sale ticks: an ended one neither takes nor stops the lists' timer.
    if (!hasEnded()) {
        // The timer is shared and holds this closure, so it gets a weak pointer; a strong one
        // would keep a closed screen alive.
        auto weak = weakSelf<LocalDetailViewController>();
        MMTimer::sharedTimer()->setTargetAction(weak, [weak] {
            if (auto screen = weak.lock()) {
                screen->refreshCountDownAction();
                // Tested after the refresh, so the tick that finds the time used up first hides
                // the label and then stops the timer.
                if (screen->hasEnded()) {
                    MMTimer::sharedTimer()->timerInvalidate();
                }
            }
        });
    }
    StatUtils::defStatUtils()->cachePVStatWithPVID(m_pvID);
}

void LocalDetailViewController::buildInfoView() {
    buildTextBlock();
    // The shop's logo leads the shop line.
    m_shopImgView = std::make_shared<ImageView>(Rect{20, 9, 15, 15});
    m_infoView->addSubview(m_shopImgView);
    Rect shop = m_shopNameLabel->frame();
    // The logo spans x 20 to 35, so the name starts at 40, with its top at 10. The age label below
    // takes its height from this new frame, so the name has to be moved first.
    m_shopNameLabel->setFrame({m_shopImgView->frame().maxX() + 5, 16 - 6, shop.width(), shop.height()});
    Rect age = m_sinTimeLabel->frame();
    m_sinTimeLabel->setFrame({age.x(), m_shopNameLabel->frame().midY() - 12, age.width(), age.height()});

    if (m_curGoods) {
        m_shopNameLabel->setText(shopName() + " " + m_curGoods->activityname);
        if (m_curGoods->shopModel) {
            m_logoLoad = UIImageView_WebCache::setImageWithURL(m_shopImgView, m_curGoods->shopModel->tinyLogo, nullptr);
        }
    }
    // The choice is made only when the block is built. A sale that runs out while the screen is
    // open just loses its countdown in refreshCountDownAction(), which adds no stamp.
    if (!hasEnded()) {
        makeCountdownLabel();
        refreshCountDownAction();
    } else {
        ImagePtr stamp = bundlePicture("expired_big.png");
        Size size = stamp ? stamp->size() : Size{};
        // The stamp is centred on y 30 of the scroll view: a picture 40 high starts at 10. A
        // missing picture gives an empty frame.
        m_expiredImage = std::make_shared<ImageView>(Rect{0, 30 - size.height / 2, size.width, size.height});
        m_expiredImage->setImage(stamp);
        m_scrollView->addSubview(m_expiredImage);
        m_goodsImage->setAlpha(0.6);
    }
}

// Texts and price go in before layoutInfoView(), which measures the title and stacks everything
// below it.
void LocalDetailViewController::refreshData() {
    if (!m_curGoods) {
        return;
    }
    setGoodsImage();
    m_goodPriceView->setGoods(m_curGoods);
    m_goodPriceView->reset();
    m_descLabel->setText(m_curGoods->title);
    m_sinTimeLabel->setText(MMDateManager::dateManager()->startTimeStringWithGoods(*m_curGoods));
    refreshRightButtonState();
    layoutInfoView();
}

// Stacks the block from the shop line down, each frame starting from the bottom of the one above.
// With the price view ending at 100, a visible countdown takes 110 to 130 and the block becomes
// 140 high; without one it is 110 high.
void LocalDetailViewController::layoutInfoView() {
    double a = app_screen::width();
    double titleHeight = Utils::sizeWithString(m_descLabel->text(), {a - 40, 100}, m_descLabel->font()).height;
    m_descLabel->setFrame({20, m_shopNameLabel->frame().maxY() + 15, a - 40, titleHeight});
    bool withRange = m_curGoods && m_curGoods->hasPriceRate;
    m_goodPriceView->setFrame({20, m_descLabel->frame().maxY() + 10, a - 40, withRange ? 50.0 : 20.0});
    double last = m_goodPriceView->frame().maxY();
    if (m_countdownLabel && !m_countdownLabel->isHidden()) {
        m_countdownLabel->setFrame({20, last + 10, 120, 20});
        last = m_countdownLabel->frame().maxY();
    }
    Rect info = m_infoView->frame();
    info.size.height = last + 10;
    m_infoView->setFrame(info);
    m_scrollView->setContentSize({m_scrollView->bounds().width(), info.maxY() + 10});
    // The indicator appears only when the block is more than 5 points taller than the scroll view.
    m_scrollView->setShowsVerticalScrollIndicator(info.height() - m_scrollView->bounds().height() > 5);
}

void LocalDetailViewController::refreshCountDownAction() {
    if (!m_countdownLabel) {
        return;
    }
    // A missing goods item counts as no time left. With an end time of 1000 and the clock at 940,
    // 60 seconds remain; at 1000 the label is hidden. Only text and visibility change here, as
    // frames belong to layoutInfoView().
    double left = m_curGoods ? double(m_curGoods->goods_endtime) - kit::AppContext::current().now() : 0;
    if (left <= 0) {
        m_countdownLabel->setHidden(true);
        return;
    }
    m_countdownLabel->setText("仅剩 " + Utils::timeDownStringFronTimeInterval(left));
}
