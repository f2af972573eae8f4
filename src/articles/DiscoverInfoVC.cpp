// The article page itself: the page request and its loading, the bottom bar, the comment badge and
// going back. What the page asks for is in DiscoverInfoBridge.cpp, shares, collecting and comments
// in DiscoverInfoActions.cpp.
#include "DiscoverInfoVC.h"

#include "AppConfig.h"
#include "AppDelegate.h"
#include "ArticleBarSkin.h"
#include "ArticleModel.h"
#include "ArticleScreenParts.h"
#include "GoodsLinkViewController.h"
#include "MMDBManager.h"
#include "MMUserInfoManager.h"
#include "OpenOAuthManager.h"
#include "ShareView.h"

#include "widgets/BundlePicture.h"
#include "widgets/MMIndicatorView.h"
#include "widgets/UIButton_Utils.h"
#include "widgets/Utils.h"

#include "kit/base/AppContext.h"
#include "kit/base/Digest.h"
#include "kit/base/Text.h"
#include "kit/net/UrlCache.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"

using namespace kit::ui;

namespace {

// Builds the article screen, loads its page and takes it down again. viewDidLoad calls initUI,
// which asks webView() for the page; that call connects the bridge and starts the request, so the
// article, channel and flags must be set before the view loads. The loading view goes through
// removeIndicatorView, reached both from didFinishLoad and from the page's own message, in either
// order. Taps on the bar run through btnClicked or the two tap actions, and callbacks hold the
// screen weakly because the views it owns store them.
const Color BarColor = Color::fromRGB(249, 249, 249);
const Color LineColor = Color::fromRGB(204, 204, 204);
const Color BarTextColor = Color::fromRGB(178, 178, 178);

std::shared_ptr<Label> barLabel(const Rect& frame, const std::string& text) {
    auto label = std::make_shared<Label>(frame);
    label->setFont(Font::system(16));
    label->setTextColor(BarTextColor);
    label->setBackgroundColor(Color::clear());
    label->setText(text);
    return label;
}

// No stored user gives nullopt, which pageRequest turns into an empty sign.
std::optional<std::string> storedUserSign() {
    auto user = MMUserInfoManager::sharedPaser()->curUserInfo();
    if (!user) {
        return std::nullopt;
    }
    return kit::readText(*user, "user_sign");
}

} // namespace

std::string DiscoverInfoVC::articleDetailURL() {
    return AppConfig::shared()->apiBase() + "/index.php/AppWeb/FxArticle/articleDetail";
}

std::optional<kit::HttpRequest> DiscoverInfoVC::pageRequest(const ArticleModel& article, int64_t channel,
                                                            const std::string& deviceID,
                                                            const std::optional<std::string>& userSign) {
    if (article.article_url.empty()) {
        // There is no page to show; a fixed sample article would be another article than the one
        // the reader tapped.
        return std::nullopt;
    }
    // The sign goes only to the app's own hosts, in the query and the header.
    std::string sign = userSign ? GoodsLinkViewController::signForURL(article.article_url, *userSign) : "";
    kit::HttpRequest request;
    // Id and device are percent-encoded so that a "&" or "=" inside them can't start another
    // parameter. With id 12, device D, sign S and channel 1 the query becomes
    // "?article_id=12&device_id=D&usersign=S&qid=1&degenerate=1".
    request.url = article.article_url + "?article_id=" + kit::percentEncode(article.article_id) +
                  "&device_id=" + kit::percentEncode(deviceID);
    if (!sign.empty()) {
        request.url += "&usersign=" + kit::percentEncode(sign);
    }
    request.url += "&qid=" + std::to_string(channel) + "&degenerate=1";
    // The header goes along even when the sign is empty, unlike the query parameter, which is left
    // out then.
    request.headers.emplace_back("user_sign", sign);
    return request;
}

DiscoverInfoVC::~DiscoverInfoVC() {
    m_collectRequest.cancel();
    ArticleBarSkin::removeOverlay(m_backImage);
    // The panel stands for the whole share sheet: its dim view is taken away with it, and is not
    // touched when no sheet is up.
    if (m_sharePanel.panel()) {
        m_sharePanel.panel()->removeFromSuperview();
        m_sharePanel.dimView()->removeFromSuperview();
    }
    if (m_webView) {
        // The web view is shared and may outlive the screen, so loading stops and the delegate and
        // message handler are detached before it is removed.
        m_webView->stopLoading();
        m_webView->setDelegate({});
        m_webView->setPageMessageHandler({});
        m_webView->removeFromSuperview();
    }
    // This empties the shared cache, so responses cached for other screens go as well.
    kit::UrlCache::shared()->removeAllCachedResponses();
}

// Starts no load: webView() reads the article once, when it makes the page. A null article gives
// an empty title and the state "not collected".
void DiscoverInfoVC::setArtModel(std::shared_ptr<ArticleModel> article) {
    m_artModel = std::move(article);
    setTitle(m_artModel ? m_artModel->article_title : std::string());
    m_collection_status = m_artModel && m_artModel->collection_status;
}

const std::shared_ptr<WebView>& DiscoverInfoVC::webView() {
    // Later calls return the same view without a new request, so giving the screen another article
    // afterwards doesn't reload the page.
    if (m_webView) {
        return m_webView;
    }
    double width = Screen::current().applicationFrame().width();
    // The page ends 28 above the lower edge: a view 640 high gives it 612. The resizing mask below
    // lets it follow later changes of size.
    m_webView = std::make_shared<WebView>(Rect{0, 0, width, view()->bounds().height() - 28});
    m_webView->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    // The bridge comes first, so that no message or load of the page passes it by.
    m_bridge = JavascriptBridge::bridgeForWebView(
        m_webView, weakSelf<DiscoverInfoVC>(), [weak = weakSelf<DiscoverInfoVC>()](const kit::Value& data, auto) {
            auto screen = weak.lock();
            if (!screen) {
                return;
            }
            // Text is passed on as it is, since serializing would put quotes round a bare word
            // such as "unlogin" and it would no longer match. Other values become JSON text, so
            // that dealWebViewWithJS deals with one form.
            screen->dealWebViewWithJS(data.is_string() ? data.get<std::string>() : kit::serializeValue(data));
        });
    std::optional<kit::HttpRequest> request;
    if (m_artModel) {
        request = pageRequest(*m_artModel, m_articleChannel, Utils::getUUID().value_or(""), storedUserSign());
    }
    // Without a page address the web view stays blank, and viewDidLoad hides the loading view for
    // the same case.
    if (request) {
        m_webView->loadRequest(*request);
    }
    return m_webView;
}

void DiscoverInfoVC::viewDidLoad() {
    MMViewController::viewDidLoad();
    m_collectObserver = kit::AppContext::current().notifications().addObserver(
        "ArticleGoodsCollectChange", [weak = weakSelf<DiscoverInfoVC>()](const kit::Notification& notification) {
            if (auto screen = weak.lock()) {
                screen->collectChange(notification);
            }
        });
    auto spacer = Button::make(ButtonType::Custom, {0, 0, 7, 30});
    spacer->setAlpha(0);
    navigationItem().setRightBarButtonItem(BarButtonItem::withCustomView(spacer));
    view()->setBackgroundColor(BarColor);
    view()->addGestureRecognizer(
        std::make_shared<PanGestureRecognizer>([weak = weakSelf<DiscoverInfoVC>()](GestureRecognizer& recognizer) {
            if (auto screen = weak.lock()) {
                screen->panGestureRecognizer(recognizer);
            }
        }));
    initUI();
    // Added after initUI, so that it lies above the page and the bar.
    m_indicatorView = MMIndicatorView::initWithFrame(view()->bounds());
    view()->addSubview(m_indicatorView);
    m_indicatorView->show();
    if (!m_artModel || m_artModel->article_url.empty()) {
        // Nothing loads: the loading view would turn for ever.
        m_indicatorView->hidden();
    }
}

void DiscoverInfoVC::initUI() {
    view()->addSubview(webView());
    Rect app = Screen::current().applicationFrame();
    // With an application frame 640 high the bar starts at 556 and, being 40 high, ends at 596.
    m_btnBgView = std::make_shared<View>(Rect{0, app.height() - 84, app.width(), BarHeight});
    m_btnBgView->setBackgroundColor(BarColor);
    auto line = std::make_shared<View>(Rect{0, 0, app.width(), 0.5});
    line->setBackgroundColor(LineColor);
    m_btnBgView->addSubview(line);
    view()->addSubview(m_btnBgView);
    // The bar is picked once, from the article as it stands when the view loads. The plain bar
    // leaves m_lookComment and m_commentCount null, which is why the badge code tests them.
    if (m_artModel && m_artModel->is_allow_comment) {
        createCommentBar();
    } else {
        createBottomBar();
    }
}

// Needs m_btnBgView, so initUI makes the bar's background first. The tag is copied into the tap
// callback and decides in btnClicked what the button does.
std::shared_ptr<Button> DiscoverInfoVC::barButton(const Rect& frame, const std::string& picture, int64_t tag) {
    auto button = Button::make(ButtonType::Custom, frame);
    UIButton_Utils::setNormalImage(*button, bundlePicture(picture));
    button->setTag(tag);
    UIButton_Utils::addTarget(*button, [weak = weakSelf<DiscoverInfoVC>(), tag](Control&) {
        if (auto screen = weak.lock()) {
            screen->btnClicked(tag);
        }
    });
    m_btnBgView->addSubview(button);
    return button;
}

void DiscoverInfoVC::createCommentBar() {
    // Four equal columns: a width of 320 gives 80 each, starting at 0, 80, 160 and 240.
    double w = Screen::current().applicationFrame().width() / 4;
    barButton({0, 0, w, BarHeight}, "art_shareicon_small.png", ShareTag);
    barButton({w, 0, w, BarHeight}, "write_comment.png", WriteCommentTag);
    m_lookComment = barButton({2 * w, 0, w, BarHeight}, "look_comment.png", LookCommentTag);
    barButton({3 * w, 0, w, BarHeight}, "moreicon_small.png", MoreTag);
    // The frame is meant inside the read-comments button, not the bar: for a column of 80 the
    // badge starts at 40, the middle of the button. It is not added here, because
    // removeIndicatorView shows it once there are new comments to count.
    m_commentCount = Button::make(ButtonType::Custom, {w / 2, 2, 24, 20});
    UIButton_Utils::setNormalBackgroundImage(*m_commentCount, bundlePicture("comment_num.png"));
    m_commentCount->titleLabel()->setFont(Font::system(12));
    // The badge covers part of the button and takes the touches there, so it needs its own way to
    // the comments.
    UIButton_Utils::addTarget(*m_commentCount, [weak = weakSelf<DiscoverInfoVC>()](Control&) {
        if (auto screen = weak.lock()) {
            screen->lookComment();
        }
    });
}

void DiscoverInfoVC::createBottomBar() {
    double width = Screen::current().applicationFrame().width();
    // The share side takes two fifths: at a width of 320 it is 128 wide, the dividing line follows
    // at 128, and the other side runs from 128.5 for 191.5.
    double a = 0.4 * width;
    auto weak = weakSelf<DiscoverInfoVC>();
    // The gesture callback outlives this function, so it copies the weak handle and the action;
    // just the outer lambda, used here alone, captures by reference.
    auto tapArea = [&](const Rect& frame, void (DiscoverInfoVC::*action)()) {
        auto area = std::make_shared<View>(frame);
        area->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak, action](GestureRecognizer&) {
            if (auto screen = weak.lock()) {
                ((*screen).*action)();
            }
        }));
        m_btnBgView->addSubview(area);
        return area;
    };
    auto left = tapArea({0, 0, a, BarHeight}, &DiscoverInfoVC::leftTapAction);
    auto right = tapArea({a + 0.5, 0, width - a - 0.5, BarHeight}, &DiscoverInfoVC::rightTapAction);
    auto line = std::make_shared<View>(Rect{a, 0, 0.5, BarHeight});
    line->setBackgroundColor(LineColor);
    m_btnBgView->addSubview(line);

    // 72 is the picture (27), the gap (10) and the label (35), so the group sits in the middle of
    // its side: (128 - 72) / 2 = 28.
    double shareX = (a - 72) / 2;
    // Added after the tap area, so the button lies above it and takes its own touches; both lead
    // to shareAction.
    barButton({shareX, 7, 27, 22}, "art_shareicon.png", ShareTag);
    m_btnBgView->addSubview(barLabel({shareX + 27 + 10, 1, 35, 38}, "分享"));
    // At a width of 320 this is (320 - 128 - 137) / 2 + 128 = 155.5, which puts the label at
    // 187.5.
    double moreX = (width - a - 137) / 2 + a;
    barButton({moreX, 10, 22, 17}, "moreicon.png", MoreTag);
    std::string channelName;
    // The list must be an array with an entry before [0] is read; otherwise the label is " 更多"
    // alone.
    if (m_artModel && m_artModel->channel_list.is_array() && !m_artModel->channel_list.empty()) {
        channelName = kit::readText(m_artModel->channel_list[0], "channel_name");
    }
    m_btnBgView->addSubview(barLabel({moreX + 22 + 10, 1, 140, 36}, " 更多" + channelName));
    (void)left;
    (void)right;
}

void DiscoverInfoVC::btnClicked(int64_t tag) {
    switch (tag) {
    case CollectTag:
        collectAction(ArticleObjectType);
        break;
    case WriteCommentTag:
        writeComment();
        break;
    case LookCommentTag:
        lookComment();
        break;
    case ShareTag:
        shareAction();
        break;
    case MoreTag:
        rightTapAction();
        break;
    default:
        break;
    }
}

void DiscoverInfoVC::rightTapAction() {
    // Without a channel list an empty object is passed on. Otherwise it is the first channel, the
    // same one the plain bar names in its label.
    kit::Value channel = kit::Value::object();
    if (m_artModel && m_artModel->channel_list.is_array() && !m_artModel->channel_list.empty()) {
        channel = m_artModel->channel_list[0];
    }
    pushChannelList(channel);
}

void DiscoverInfoVC::removeIndicatorView() {
    // These are all set just on the comment bar with an article; the plain bar skips the badge and
    // goes on to the loading view.
    if (m_artModel && m_lookComment && m_commentCount) {
        // With 12 comments now and 9 at the last look the badge shows "3". Zero or less, as when
        // comments were deleted since, takes the badge away.
        int64_t fresh =
            m_artModel->comment_num - MMDBManager::sharedManager()->getLastCommentNumWithArtID(m_artModel->article_id);
        if (fresh < 1) {
            m_commentCount->removeFromSuperview();
        } else {
            UIButton_Utils::setTitle(*m_commentCount, std::to_string(fresh));
            m_lookComment->addSubview(m_commentCount);
        }
    }
    if (m_indicatorView) {
        m_indicatorView->stopAnimating();
        m_indicatorView->removeFromSuperview();
        // Clearing the pointer makes this block run once. The page's message and the finished load
        // both come here, and a second pass must not lay another night picture over the first.
        m_indicatorView.reset();
        if (Utils::getNightModeStatus()) {
            view()->addSubview(Utils::nightModeImageViewWithFrame(view()->bounds()));
        }
    }
}

// Hands over the article with its present comment_num, the number from which removeIndicatorView
// later counts the new comments.
void DiscoverInfoVC::storeSeenComments() {
    if (m_artModel) {
        MMDBManager::sharedManager()->insertOneArtCommemnt(m_artModel);
    }
}

// The button is taken off the bar but kept, so that a later removeIndicatorView can show it again
// with a new count.
void DiscoverInfoVC::hideBadge() {
    if (m_commentCount) {
        UIButton_Utils::setTitle(*m_commentCount, "");
        m_commentCount->removeFromSuperview();
    }
}

void DiscoverInfoVC::didFinishLoad(WebView&) {
    // The title comes from the article record, not from the web page. If the page's own record
    // arrives later, pageLoaded sets it again.
    if (m_artModel) {
        setTitle(m_artModel->article_title);
    }
    removeIndicatorView();
}

void DiscoverInfoVC::didFailLoad(WebView&, const WebError&) {
    if (m_indicatorView) {
        // Hidden but not released, so a later load that succeeds still runs the whole of
        // removeIndicatorView, the night picture included.
        m_indicatorView->hidden();
    }
}

void DiscoverInfoVC::viewWillAppear(bool animated) {
    MMViewController::viewWillAppear(animated);
    // The screen on top counts the shares: a page opened over this one had taken the count.
    OpenOAuthManager::sharedManager()->setDelegate(sharedSelf<DiscoverInfoVC>());
    // Paired with the restore in viewWillDisappear; both work on m_backImage, so neither should be
    // changed alone.
    ArticleBarSkin::apply(*this, m_backImage);
}

void DiscoverInfoVC::viewWillDisappear(bool animated) {
    MMViewController::viewWillDisappear(animated);
    ArticleBarSkin::restore(navigationController().get(), m_backImage);
}

void DiscoverInfoVC::navLeftButtonAction() {
    Utils::shareUtils()->hideTipeAnimated(true);
    // The overlay is removed before the base class handles the going back, and the destructor
    // removes it once more for a screen that leaves another way.
    ArticleBarSkin::removeOverlay(m_backImage);
    MMViewController::navLeftButtonAction();
}

void DiscoverInfoVC::panGestureRecognizer(GestureRecognizer& recognizer) {
    auto* pan = dynamic_cast<PanGestureRecognizer*>(&recognizer);
    // Judged when the finger lifts, by the whole distance: a drag that went far enough but came
    // back does not leave the screen.
    if (pan && pan->state() == GestureState::Ended &&
        pan->translationInView(view().get()).x > article_screens::PanBackDistance) {
        navLeftButtonAction();
    }
}

// A screen outside a navigation controller falls back on the app's own one; if there is neither,
// nothing opens and the caller isn't told.
void DiscoverInfoVC::pushScreen(const std::shared_ptr<ViewController>& screen) {
    auto nav = navigationController();
    if (!nav) {
        if (auto app = AppDelegate::current()) {
            nav = app->nav();
        }
    }
    if (nav) {
        nav->pushViewController(screen, true);
    }
}

void DiscoverInfoVC::showNetworkTip() {
    Utils::shareUtils()->showTipBarViewWithTip(NetworkTip, TipOriginY);
}
