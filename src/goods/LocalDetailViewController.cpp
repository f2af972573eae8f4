// The in-app goods detail itself: its views, the picture and its sizes, the countdown and the
// screen's lifecycle. The way to the shop, the watch toggle, sharing and leaving are in
// LocalDetailActions.cpp.
#include "LocalDetailViewController.h"

#include "GoodsCell.h"
#include "GoodsPriceView.h"
#include "LoaclDetailShareView.h"
#include "MMDateManager.h"

#include "net/state/StatUtils.h"
#include "store/GoodsModel.h"
#include "store/ShopModel.h"
#include "store/UserBrowseCache.h"
#include "widgets/BundlePicture.h"
#include "widgets/MMTimer.h"
#include "widgets/UIImageView_WebCache.h"
#include "widgets/Utils.h"

#include "kit/base/AppContext.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/Font.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ScrollView.h"

using namespace kit::ui;

namespace {

constexpr double PictureTop = 20;

Color grey(int value) {
    return Color::fromRGB(value, value, value);
}

double applicationWidth() {
    return Screen::current().applicationFrame().width();
}

std::shared_ptr<Label> label(const Font& font, const Color& colour) {
    auto made = std::make_shared<Label>();
    made->setFont(font);
    made->setTextColor(colour);
    made->setBackgroundColor(Color::clear());
    return made;
}

} // namespace

LocalDetailViewController::~LocalDetailViewController() {
    if (m_logoLoad) {
        m_logoLoad->cancel();
    }
}

bool LocalDetailViewController::hasEnded() const {
    return !m_curGoods || double(m_curGoods->goods_endtime) <= kit::AppContext::current().now();
}

void LocalDetailViewController::viewDidLoad() {
    MMViewController::viewDidLoad();
    view()->setBackgroundColor(Color::fromRGB(239, 239, 244));
    if (m_curGoods) {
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
    auto weak = weakSelf<LocalDetailViewController>();
    view()->addGestureRecognizer(std::make_shared<PanGestureRecognizer>([weak](GestureRecognizer& recognizer) {
        if (auto screen = weak.lock()) {
            screen->panGestureRecognizer(recognizer);
        }
    }));
    refreshData();
    addLookGoodsNote();
}

void LocalDetailViewController::viewDidAppear(bool animated) {
    MMViewController::viewDidAppear(animated);
    // Only a running sale ticks: an ended one neither takes nor stops the lists' timer.
    if (!hasEnded()) {
        auto weak = weakSelf<LocalDetailViewController>();
        MMTimer::sharedTimer()->setTargetAction(weak, [weak] {
            if (auto screen = weak.lock()) {
                screen->refreshCountDownAction();
                if (screen->hasEnded()) {
                    MMTimer::sharedTimer()->timerInvalidate();
                }
            }
        });
    }
    StatUtils::defStatUtils()->cachePVStatWithPVID(m_pvID);
}

void LocalDetailViewController::buildScrollView(double height) {
    double w = view()->bounds().width();
    m_scrollView = std::make_shared<ScrollView>(Rect{0, 0, w, height});
    m_scrollView->setBackgroundColor(Color::white());
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    m_scrollView->setAutoresizingMask(Autoresizing::FlexibleHeight);
    view()->addSubview(m_scrollView);

    double a = applicationWidth();
    m_goodsImage =
        std::make_shared<ImageView>(Rect{a / 2 - SmallPictureSide / 2, PictureTop, SmallPictureSide, SmallPictureSide});
    m_goodsImage->setContentMode(ContentMode::ScaleAspectFit);
    m_goodsImage->setBackgroundColor(Color::clear());
    m_goodsImage->setUserInteractionEnabled(true);
    auto weak = weakSelf<LocalDetailViewController>();
    m_goodsImage->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak](GestureRecognizer&) {
        if (auto screen = weak.lock()) {
            screen->linkAction();
        }
    }));
    m_scrollView->addSubview(m_goodsImage);
    m_picture = std::make_unique<GoodsDetailPicture>(m_goodsImage, m_scrollView, SmallPictureSide);
}

void LocalDetailViewController::buildInfoView() {
    double a = applicationWidth();
    m_infoView = std::make_shared<View>(Rect{0, m_goodsImage->frame().maxY() + 10, m_scrollView->bounds().width(), 0});
    m_infoView->setBackgroundColor(Color::clear());
    m_scrollView->addSubview(m_infoView);

    m_shopImgView = std::make_shared<ImageView>(Rect{20, 9, 15, 15});
    m_infoView->addSubview(m_shopImgView);
    m_shopNameLabel = label(Font::boldSystem(12), grey(123));
    m_shopNameLabel->setFrame({m_shopImgView->frame().maxX() + 5, 16 - 6, 160, 12});
    m_infoView->addSubview(m_shopNameLabel);
    m_sinTimeLabel = label(Font::system(12), grey(166));
    m_sinTimeLabel->setTextAlignment(TextAlignment::Right);
    m_sinTimeLabel->setFrame({a - 140, m_shopNameLabel->frame().midY() - 12, 120, 24});
    m_infoView->addSubview(m_sinTimeLabel);
    m_descLabel = label(Font::system(15), grey(69));
    m_descLabel->setNumberOfLines(0);
    m_descLabel->setLineBreakMode(LineBreakMode::WordWrap);
    m_infoView->addSubview(m_descLabel);
    m_goodPriceView = GoodsPriceView::make({20, 0, a - 40, 20});
    m_infoView->addSubview(m_goodPriceView);

    if (m_curGoods) {
        std::string shopName = m_curGoods->shopModel ? m_curGoods->shopModel->shopName : std::string();
        m_shopNameLabel->setText(shopName + " " + m_curGoods->activityname);
        if (m_curGoods->shopModel) {
            m_logoLoad = UIImageView_WebCache::setImageWithURL(m_shopImgView, m_curGoods->shopModel->tinyLogo, nullptr);
        }
    }
    if (!hasEnded()) {
        m_countdownLabel = label(Font::system(14), Color::fromRGB(228, 44, 49));
        m_countdownLabel->setBackgroundColor(grey(245));
        m_countdownLabel->setTextAlignment(TextAlignment::Center);
        m_countdownLabel->setAdjustsFontSizeToFitWidth(true);
        m_infoView->addSubview(m_countdownLabel);
        refreshCountDownAction();
    } else {
        ImagePtr stamp = bundlePicture("expired_big.png");
        Size size = stamp ? stamp->size() : Size{};
        m_expiredImage = std::make_shared<ImageView>(Rect{0, 30 - size.height / 2, size.width, size.height});
        m_expiredImage->setImage(stamp);
        m_scrollView->addSubview(m_expiredImage);
        m_goodsImage->setAlpha(0.6);
    }
}

void LocalDetailViewController::buildBottomBar(double top) {
    auto weak = weakSelf<LocalDetailViewController>();
    auto action = [weak](void (LocalDetailViewController::*member)()) {
        return [weak, member] {
            if (auto screen = weak.lock()) {
                ((*screen).*member)();
            }
        };
    };
    auto bar = GoodsDetailParts::bottomBar(
        view()->bounds().width(), top, action(&LocalDetailViewController::handleCollectionbutton),
        action(&LocalDetailViewController::linkAction), action(&LocalDetailViewController::shareAction));
    m_bottomView = bar.view;
    m_rightButton = bar.rightButton;
    m_linkButton = bar.linkButton;
    m_shareButon = bar.shareButton;
    std::string shopName = m_curGoods && m_curGoods->shopModel ? m_curGoods->shopModel->shopName : std::string();
    m_linkButton->setTitle("去" + shopName + "购买");
    view()->addSubview(m_bottomView);
}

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

void LocalDetailViewController::layoutInfoView() {
    double a = applicationWidth();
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
    m_scrollView->setShowsVerticalScrollIndicator(info.height() - m_scrollView->bounds().height() > 5);
}

void LocalDetailViewController::setGoodsImage() {
    auto weak = weakSelf<LocalDetailViewController>();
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

void LocalDetailViewController::resetGoodsImage() {
    const Rect& large = m_picture->largeFrame();
    Rect info = m_infoView->frame();
    info.origin.y = large.maxY() + 10;
    m_infoView->setFrame(info);
    m_scrollView->setContentSize({m_scrollView->bounds().width(), info.maxY() + 10});
}

void LocalDetailViewController::enlargeAction() {
    if (m_curGoods && !m_picture->enlarge(*m_curGoods)) {
        goStraightly();
    }
}

void LocalDetailViewController::refreshCountDownAction() {
    if (!m_countdownLabel) {
        return;
    }
    double left = m_curGoods ? double(m_curGoods->goods_endtime) - kit::AppContext::current().now() : 0;
    if (left <= 0) {
        m_countdownLabel->setHidden(true);
        return;
    }
    m_countdownLabel->setText("仅剩 " + Utils::timeDownStringFronTimeInterval(left));
}

void LocalDetailViewController::panGestureRecognizer(GestureRecognizer& recognizer) {
    auto* pan = dynamic_cast<PanGestureRecognizer*>(&recognizer);
    if (pan && pan->state() == GestureState::Ended && pan->translationInView(view().get()).x > SwipeBackDistance) {
        navLeftButtonAction();
    }
}
