/*
 * Builds an in-app goods page and carries out its taps: to the shop, watch, share and back.
 * Loading the view creates the scroll view with the picture, then the text, then the bottom bar.
 * The way to the shop is a chain in which the ended-sale question and the missing mobile page can
 * each stop the user, and the alert answers rejoin that chain further on. The goods item may still
 * be missing while the page is open, so most steps test for it first. Callbacks handed to views,
 * loads and requests hold the screen weakly.
 */
#include "GoodsDetailScreen.h"

#include "GoodsLinkViewController.h"
#include "GoodsPriceView.h"
#include "GoodsWatchRequest.h"
#include "LoaclDetailShareView.h"
#include "NavUniPush.h"
#include "OpenOAuthManager.h"

#include "store/GoodsModel.h"
#include "store/ShopModel.h"
#include "store/UserBrowseCache.h"
#include "widgets/BundlePicture.h"
#include "widgets/Utils.h"

#include "kit/base/AppContext.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ScrollView.h"

using namespace kit::ui;

namespace {

std::shared_ptr<Label> clearDetailLabel(const Rect& frame, const Font& font, const Color& colour) {
    auto label = std::make_shared<Label>(frame);
    label->setFont(font);
    label->setTextColor(colour);
    label->setBackgroundColor(Color::clear());
    return label;
}

} // namespace

GoodsDetailScreen::GoodsDetailScreen(Look look) : m_look(look) {}

// Missing goods count as ended, and so does a sale whose end time equals the present moment.
// linkAction therefore tests for goods first, since the ended alert needs an item.
bool GoodsDetailScreen::hasEnded() const {
    return !m_curGoods || double(m_curGoods->goods_endtime) <= kit::AppContext::current().now();
}

// Empty when the goods or their shop are missing; the link button then reads just "去购买".
std::string GoodsDetailScreen::shopName() const {
    return m_curGoods && m_curGoods->shopModel ? m_curGoods->shopModel->shopName : std::string();
}

void GoodsDetailScreen::viewDidLoad() {
    MMViewController::viewDidLoad();
    view()->setBackgroundColor(m_look.background);
    if (m_curGoods) {
        UserBrowseCache::shareUserBrowseCache()->updateUserBrowseCacheWithGood(m_curGoods);
        setTitle(m_curGoods->title);
    }
    auto placeholder = Button::make(ButtonType::Custom, {0, 0, 30, 30});
    navigationItem().setRightBarButtonItem(BarButtonItem::withCustomView(placeholder));

    // Laid out in the view's size at load; the scroll view grows and the bottom bar moves with the
    // view once the stack gives it the room below the bars.
    double height = view()->bounds().height();
    // The order matters: the text block takes its place from the picture made in buildScrollView,
    // and the night image is added after these parts so that it lies over them.
    buildScrollView(height - BottomBarHeight);
    buildInfoView();
    buildBottomBar(height - BottomBarHeight);
    if (Utils::getNightModeStatus()) {
        view()->addSubview(Utils::nightModeImageViewWithFrame(view()->bounds()));
    }
    // The screen owns the view and the view owns the recognizer, so a strong pointer here would
    // keep all three alive for good.
    auto weak = weakSelf<GoodsDetailScreen>();
    view()->addGestureRecognizer(std::make_shared<PanGestureRecognizer>([weak](GestureRecognizer& recognizer) {
        if (auto screen = weak.lock()) {
            screen->panGestureRecognizer(recognizer);
        }
    }));
}

void GoodsDetailScreen::buildScrollView(double height) {
    double w = view()->bounds().width();
    m_scrollView = std::make_shared<ScrollView>(Rect{0, 0, w, height});
    m_scrollView->setBackgroundColor(m_look.scrollBackground);
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    m_scrollView->setShowsVerticalScrollIndicator(false);
    m_scrollView->setAutoresizingMask(Autoresizing::FlexibleHeight);
    view()->addSubview(m_scrollView);

    double side = m_look.pictureSide;
    double a = Screen::current().applicationFrame().width();
    // Centred across the screen: at a width of 320 a side of 200 starts at 60. This frame only
    // lasts until GoodsDetailPicture lays the picture out.
    m_goodsImage = std::make_shared<ImageView>(Rect{a / 2 - side / 2, PictureTop, side, side});
    m_goodsImage->setContentMode(ContentMode::ScaleAspectFit);
    m_goodsImage->setBackgroundColor(Color::clear());
    m_goodsImage->setUserInteractionEnabled(true);
    auto weak = weakSelf<GoodsDetailScreen>();
    m_goodsImage->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak](GestureRecognizer&) {
        if (auto screen = weak.lock()) {
            screen->linkAction();
        }
    }));
    m_scrollView->addSubview(m_goodsImage);
    // Shares the two views made above, so it has to come after them.
    m_picture = std::make_unique<GoodsDetailPicture>(m_goodsImage, m_scrollView, side);
}

void GoodsDetailScreen::buildBottomBar(double top) {
    auto weak = weakSelf<GoodsDetailScreen>();
    // Turns a member function into a callback that does nothing once the screen is gone.
    auto action = [weak](void (GoodsDetailScreen::*member)()) {
        return [weak, member] {
            if (auto screen = weak.lock()) {
                ((*screen).*member)();
            }
        };
    };
    auto bar =
        GoodsDetailParts::bottomBar(view()->bounds().width(), top, action(&GoodsDetailScreen::handleCollectionbutton),
                                    action(&GoodsDetailScreen::linkAction), action(&GoodsDetailScreen::shareAction));
    m_bottomView = bar.view;
    m_rightButton = bar.rightButton;
    m_linkButton = bar.linkButton;
    m_shareButon = bar.shareButton;
    // A page waiting for its goods item names no shop yet.
    if (m_curGoods) {
        m_linkButton->setTitle("去" + shopName() + "购买");
    }
    view()->addSubview(m_bottomView);
}

void GoodsDetailScreen::buildTextBlock() {
    double a = Screen::current().applicationFrame().width();
    // The block starts with no height. resetGoodsImage takes the scroll length from its frame, so
    // the height has to be set once the texts are known.
    m_infoView = std::make_shared<View>(Rect{0, m_goodsImage->frame().maxY() + 10, m_scrollView->bounds().width(), 0});
    m_infoView->setBackgroundColor(Color::clear());
    m_scrollView->addSubview(m_infoView);

    m_shopNameLabel = clearDetailLabel({20, 16, 160, 12}, Font::boldSystem(12), Color::grey(123));
    m_infoView->addSubview(m_shopNameLabel);
    m_sinTimeLabel = clearDetailLabel({a - 140, 16, 120, 24}, Font::system(12), Color::grey(166));
    m_sinTimeLabel->setTextAlignment(TextAlignment::Right);
    m_infoView->addSubview(m_sinTimeLabel);
    m_descLabel = clearDetailLabel({20, 43, a - 40, 0}, Font::system(15), Color::grey(69));
    // Zero lines means no limit, so a long description wraps instead of being cut.
    m_descLabel->setNumberOfLines(0);
    m_descLabel->setLineBreakMode(LineBreakMode::WordWrap);
    m_infoView->addSubview(m_descLabel);
    m_goodPriceView = GoodsPriceView::make({20, 0, a - 40, 20});
    m_infoView->addSubview(m_goodPriceView);
}

// Takes its place from the price view's frame, so call it only after that view has been moved to
// its final position; buildTextBlock leaves it at 0.
void GoodsDetailScreen::makeCountdownLabel() {
    m_countdownLabel = clearDetailLabel({20, m_goodPriceView->frame().maxY() + 10, 120, 20}, Font::system(14),
                                        Color::fromRGB(228, 44, 49));
    m_countdownLabel->setBackgroundColor(Color::grey(245));
    m_countdownLabel->setTextAlignment(TextAlignment::Center);
    m_countdownLabel->setAdjustsFontSizeToFitWidth(true);
    m_infoView->addSubview(m_countdownLabel);
}

void GoodsDetailScreen::setGoodsImage() {
    if (!m_curGoods) {
        return;
    }
    auto weak = weakSelf<GoodsDetailScreen>();
    // load() lays the picture out before the download starts, so the first callback already runs
    // inside this call. The info view must exist by then, because resetGoodsImage uses it
    // unchecked.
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

// Uses the large frame even while the small picture shows, so the text stays where it is when the
// picture grows. If that frame ends at 340, the text starts at 350, and a block 200 high gives a
// scroll length of 560.
void GoodsDetailScreen::resetGoodsImage() {
    const Rect& large = m_picture->largeFrame();
    Rect info = m_infoView->frame();
    info.origin.y = large.maxY() + 10;
    m_infoView->setFrame(info);
    m_scrollView->setContentSize({m_scrollView->bounds().width(), info.maxY() + 10});
}

void GoodsDetailScreen::enlargeAction() {
    // enlarge() returns false when the big picture was loaded from the start; the tap then goes
    // straight to the shop page, without the ended-sale and mobile-page questions.
    if (m_curGoods && !m_picture->enlarge(*m_curGoods)) {
        goStraightly();
    }
}

void GoodsDetailScreen::linkAction() {
    if (!m_curGoods) {
        return;
    }
    if (hasEnded()) {
        GoodsDetailParts::showEndedAlert(*m_curGoods, weakSelf<GoodsDetailScreen>());
        return;
    }
    checkGoods();
}

// Entered from linkAction and again from the ended alert's answer, so it tests the goods itself.
void GoodsDetailScreen::checkGoods() {
    if (!m_curGoods) {
        return;
    }
    if (m_curGoods->has_wap) {
        goStraightly();
        return;
    }
    GoodsDetailParts::showNoWapAlert(weakSelf<GoodsDetailScreen>());
}

void GoodsDetailScreen::alertViewClickedButtonAtIndex(AlertView& alert, int buttonIndex) {
    if (alert.tag() == EndedAlertTag) {
        if (buttonIndex == 1) {
            checkGoods();
        }
        // Declining the ended sale stops here; falling through would read the index as an answer
        // to the other alert.
        return;
    }
    // Capturing `this` is enough here, because answerNoWapAlert calls the actions before it
    // returns and does not keep them.
    GoodsDetailParts::answerNoWapAlert(
        buttonIndex, m_curGoods, [this] { handleCollectionbutton(); }, [this] { goStraightly(); });
}

void GoodsDetailScreen::goStraightly() {
    if (!m_curGoods) {
        return;
    }
    // The page keeps the entrance and page-view id it last had.
    auto page = NavUniPush::sharedUniPush()->getGoodsLinkVCWithtypeString(GoodsLinkViewController::ListGoods);
    // The goods and the delegate are set on every visit, before the push, so the page opens with
    // this item and reports to this screen.
    page->setCurModel(m_curGoods);
    page->setDelegate(weakSelf<GoodsDetailScreen>());
    NavUniPush::push(page);
}

void GoodsDetailScreen::refreshRightButtonState() {
    // Goods can change before the view is loaded, when there is no button yet.
    if (!m_rightButton || !m_curGoods) {
        return;
    }
    bool watched = m_curGoods->collection_status == 1;
    // Watched goods count at least this user, so the item's count is corrected here as well as the
    // button drawn.
    if (watched && m_curGoods->collection_count == 0) {
        m_curGoods->collection_count = 1;
    }
    m_rightButton->setImage(bundlePicture(watched ? m_look.watchedPicture : m_look.unwatchedPicture));
    m_rightButton->setTitle(watched ? WatchedTitle : UnwatchedTitle);
    m_rightButton->setTitleColor(watched ? Color::fromRGB(228, 44, 49) : Color::fromRGB(123, 123, 123));
}

// The goods must be present, as they are used unchecked. The result tells whether a change was
// begun, not whether the server took it.
bool GoodsDetailScreen::toggleWatch() {
    std::string path = GoodsWatchRequest::toggle(*m_curGoods);
    // An empty path means there is no request to send, so the button is left as it is.
    if (path.empty()) {
        return false;
    }
    // Redrawn at once from the toggled state; the callback draws it again from whatever the goods
    // hold by then.
    refreshRightButtonState();
    auto weak = weakSelf<GoodsDetailScreen>();
    // No toast when the server takes it.
    GoodsWatchRequest::send(m_watchRequest, m_curGoods, path, false, [weak] {
        if (auto screen = weak.lock()) {
            screen->refreshRightButtonState();
        }
    });
    return true;
}

void GoodsDetailScreen::shareAction() {
    if (!m_curGoods) {
        return;
    }
    auto weak = weakSelf<GoodsDetailScreen>();
    // The panel does not forget itself on a tap beside it, so the cancel action has to come back
    // through dissmissShareView.
    m_sharePanel.show(weak, [weak] {
        if (auto screen = weak.lock()) {
            screen->dissmissShareView();
        }
    });
}

void GoodsDetailScreen::dissmissShareView() {
    m_sharePanel.dismiss();
}

// The panel closes first for every channel. The computer-screen code then leaves early, without
// handing the goods back or starting a share.
void GoodsDetailScreen::startShareWithShareChannel(int64_t shareCode) {
    dissmissShareView();
    if (shareCode == LoaclDetailShareView::AcroScreenCode) {
        NavUniPush::sharedUniPush()->gotoAcroScreenViewControllerWithGoods(m_curGoods);
        return;
    }
    // A goods share closes this screen without its back button: the opener hears of the item first.
    if (m_curGoods) {
        handBackGoods();
    }
    OpenOAuthManager::sharedManager()->shareOneGoods(m_curGoods, shareCode);
}

// A null item keeps the present goods, but the button is still redrawn, since the same object may
// have been changed in place.
void GoodsDetailScreen::goodsChanged(const std::shared_ptr<GoodsModel>& goods) {
    if (goods) {
        m_curGoods = goods;
    }
    refreshRightButtonState();
}

void GoodsDetailScreen::navLeftButtonAction() {
    if (m_curGoods) {
        // Done before the base class handles the button, so the opener has the item by the time
        // the page closes.
        handBackGoods();
    }
    MMViewController::navLeftButtonAction();
}

// A swipe counts only when it ends and has gone further right than SwipeBackDistance; a leftward
// swipe gives a negative x. It takes the same path as the back button, so the goods are handed
// back too.
void GoodsDetailScreen::panGestureRecognizer(GestureRecognizer& recognizer) {
    auto* pan = dynamic_cast<PanGestureRecognizer*>(&recognizer);
    if (pan && pan->state() == GestureState::Ended && pan->translationInView(view().get()).x > SwipeBackDistance) {
        navLeftButtonAction();
    }
}
