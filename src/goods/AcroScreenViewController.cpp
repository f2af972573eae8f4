/*
 * Shows a goods item with a short-lived code and counts down the code's remaining time.
 * viewDidLoad stacks three blocks, the lower edge of one being the start of the next, and then
 * asks for the code. The reply either shows the code and sets the shared timer to tick once a
 * second, or goes to showFailure. m_acrossCode carries the state between them: while it is not
 * empty, refreshCountDownAction compares the end time with the clock, and when the time is up it
 * shows the expired texts and the button that asks again.
 */
#include "AcroScreenViewController.h"

#include "app/AppColors.h"
#include "net/AppConfig.h"
#include "net/MMHTTPRequest.h"
#include "net/state/MMNetworkNotifcator.h"
#include "store/GoodsModel.h"
#include "widgets/BundlePicture.h"
#include "widgets/MMTimer.h"
#include "widgets/UIImageView_SeperateLine.h"
#include "widgets/UIImageView_WebCache.h"
#include "widgets/UILabel_Utils.h"
#include "widgets/Utils.h"

#include "kit/base/AppContext.h"
#include "kit/base/Value.h"
#include "kit/ui/ActivityIndicator.h"
#include "kit/ui/AttributedString.h"
#include "kit/ui/Button.h"
#include "kit/ui/Font.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/ScrollView.h"

#include <cmath>

using namespace kit::ui;

namespace {

const Color HintGrey = Color::fromRGB(166, 166, 166);
constexpr const char* IntroPrefix = "② 填写接收码";
constexpr const char* IntroSuffix = ",即刻打开商品详情页。";

std::shared_ptr<Label> acroLabel(const Rect& frame, const std::string& text, const Font& font,
                                 TextAlignment alignment = TextAlignment::Left) {
    auto label = UILabel_Utils::defLabelWithFrame(frame, font);
    label->setText(text);
    label->setTextAlignment(alignment);
    return label;
}

// A picture of the bundle at its own size, centred on `centre`.
std::shared_ptr<ImageView> pictureCentredOn(const std::string& name, Point centre) {
    auto view = std::make_shared<ImageView>(bundlePicture(name));
    // A picture that is not found leaves a 0 by 0 view at the centre, and the layout below goes on
    // from that point.
    Size size = view->image() ? view->image()->size() : Size{};
    view->setFrame({0, 0, size.width, size.height});
    view->setCenter(centre);
    return view;
}

} // namespace

std::string AcroScreenViewController::remainingText(int64_t seconds) {
    // Minutes and seconds are not padded: 125 seconds reads 2分5秒 and 300 reads 5分0秒.
    return "接收码有效期  剩余：" + std::to_string(seconds / 60) + "分" + std::to_string(seconds % 60) + "秒";
}

void AcroScreenViewController::viewDidLoad() {
    MMViewController::viewDidLoad();
    view()->setBackgroundColor(Color::white());
    setTitle("如何在电脑上访问商品?");
    m_contentView = std::make_shared<ScrollView>(view()->bounds());
    m_contentView->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    m_contentView->setBackgroundColor(Color::clear());
    m_contentView->setShowsHorizontalScrollIndicator(false);
    m_contentView->setShowsVerticalScrollIndicator(false);
    view()->addSubview(m_contentView);

    double width = m_contentView->bounds().width();
    double bottom = buildGoodsHeader(width);
    bottom = buildCodeBlock(bottom, width);
    bottom = buildSteps(bottom, width);
    m_contentView->setContentSize({width, bottom + 20});

    // Asked for after the blocks are built, since the reply writes to the code, time and intro
    // labels they create.
    getAccessCode();
    auto weak = weakSelf<AcroScreenViewController>();
    view()->addGestureRecognizer(std::make_shared<PanGestureRecognizer>([weak](GestureRecognizer& recognizer) {
        if (auto screen = weak.lock()) {
            screen->panGestureRecognizer(static_cast<PanGestureRecognizer&>(recognizer));
        }
    }));
    if (Utils::getNightModeStatus()) {
        // Added last so that it lies over the whole content.
        view()->addSubview(Utils::nightModeImageViewWithFrame(view()->bounds()));
    }
}

// Without goods the picture address and the title are empty, but the positions hold. The title
// ends at y 60, so the line stands at 72 and the next block is measured from the line's lower
// edge.
double AcroScreenViewController::buildGoodsHeader(double width) {
    m_goodsImage = std::make_shared<ImageView>(Rect{20, 10, 50, 50});
    m_goodsImage->setBackgroundColor(Color::clear());
    m_goodsImage->setContentMode(ContentMode::ScaleAspectFit);
    m_pictureLoad = UIImageView_WebCache::setImageWithURL(m_goodsImage, m_curGoods ? m_curGoods->goods_image : "",
                                                          bundlePicture("goods_cell_place.png"));
    m_contentView->addSubview(m_goodsImage);

    auto title = acroLabel({90, 10, width - 110, 50}, m_curGoods ? m_curGoods->title : "", Font::system(15));
    title->setTextColor(Color::black());
    m_contentView->addSubview(title);

    auto line = UIImageView_SeperateLine::briefSeperateLineWithFrame({10, title->frame().maxY() + 12, width - 20, 0.5});
    m_contentView->addSubview(line);
    return line->frame().maxY();
}

double AcroScreenViewController::buildCodeBlock(double top, double width) {
    auto heading = acroLabel({0, top + 15, width, 20}, "本商品电脑访问接收码", Font::system(15), TextAlignment::Center);
    m_contentView->addSubview(heading);

    m_codeLabel = acroLabel({0, heading->frame().maxY() + 15, 100, 30}, "", Font::named("Futura-Medium", 20),
                            TextAlignment::Center);
    // The label is made at x 0 and then centred; at a width of 320 it spans 110 to 210. The
    // indicator takes the same centre, so it turns where the code will appear.
    m_codeLabel->setCenter({width / 2, m_codeLabel->center().y});
    m_codeLabel->setTextColor(app_colors::brandRed());
    m_codeLabel->setBorderWidth(0.5);
    m_codeLabel->setBorderColor(Color::fromRGB(216, 216, 216));
    m_contentView->addSubview(m_codeLabel);

    m_indicator = std::make_shared<ActivityIndicator>(ActivityIndicatorStyle::Gray);
    m_indicator->setCenter(m_codeLabel->center());
    m_indicator->startAnimating();
    m_contentView->addSubview(m_indicator);

    m_timeLabel = acroLabel({0, m_codeLabel->frame().maxY() + 15, width, 20}, remainingText(300),
                            Font::named("Futura-Medium", 16), TextAlignment::Center);
    m_timeLabel->setTextColor(app_colors::brandRed());
    m_contentView->addSubview(m_timeLabel);

    auto line =
        UIImageView_SeperateLine::briefSeperateLineWithFrame({10, m_timeLabel->frame().maxY() + 15, width - 20, 0.5});
    m_contentView->addSubview(line);
    return line->frame().maxY();
}

double AcroScreenViewController::buildSteps(double top, double width) {
    auto howTo = acroLabel({10, top + 10, 100, 20}, "使用方法", Font::system(16));
    m_contentView->addSubview(howTo);
    std::string stepOneText = "① 打开电脑中浏览器,输入";
    stepOneText += WebSiteHost;
    auto stepOne = acroLabel({10, howTo->frame().maxY() + 10, width - 20, 15}, stepOneText, Font::system(13));
    m_contentView->addSubview(stepOne);
    auto hint = acroLabel({28, stepOne->frame().maxY() + 5, width - 25, 15}, "(www + 露米的英文名zorva + .com)",
                          Font::system(12));
    hint->setTextColor(HintGrey);
    m_contentView->addSubview(hint);
    auto addressBar = pictureCentredOn("addressBar.png", {width / 2, hint->frame().maxY() + 25});
    m_contentView->addSubview(addressBar);

    // Kept in a member because showIntroWithCode later rewrites this line with the code or its
    // placeholder.
    m_introLabel = acroLabel({10, addressBar->frame().maxY() + 10, width - 20, 20},
                             "② 填写接收码，立即打开对应商品详情页", Font::system(13));
    m_contentView->addSubview(m_introLabel);
    auto website = pictureCentredOn("cro_website.png", {width / 2, m_introLabel->frame().maxY() + 90});
    m_contentView->addSubview(website);
    // The picture's lower edge ends the content, so its height helps decide how far the screen
    // scrolls.
    return website->frame().maxY();
}

// If the code has not arrived yet, nothing is started here; handleAccessCode starts the timer when
// it does.
void AcroScreenViewController::viewDidAppear(bool animated) {
    MMViewController::viewDidAppear(animated);
    // Coming back from a screen that took the shared timer: the countdown goes on.
    if (isCounting()) {
        startCountDown();
    }
}

void AcroScreenViewController::getAccessCode() {
    if (!m_curGoods) {
        return;
    }
    // Taken before the request goes out, so time spent on the network counts against the code's
    // lifetime. The first load and the refresh button both come through here, so a retry gets a
    // new start time.
    m_requestTime = kit::AppContext::current().now();
    MMHTTPRequest::Pairs pairs{{"goods_id", Utils::stringFromInteger(m_curGoods->feed_id)}};
    auto weak = weakSelf<AcroScreenViewController>();
    m_request.start(MMHTTPRequest::postFormWithBaseURLString(AppConfig::shared()->apiRoot() + CodePath, pairs, {}),
                    [weak](const MMReplyEnvelope& reply) {
                        if (auto screen = weak.lock()) {
                            screen->handleAccessCode(reply);
                        }
                    });
}

void AcroScreenViewController::handleAccessCode(const MMReplyEnvelope& reply) {
    // The indicator belongs to the first request; when a retry is answered it is already gone.
    if (m_indicator) {
        m_indicator->stopAnimating();
        m_indicator->removeFromSuperview();
        m_indicator.reset();
    }
    // Expiry leaves the label grey, so a new code needs its colour set again.
    m_codeLabel->setTextColor(app_colors::brandRed());
    // Read as text: a code may begin with zeros, and the user types what shows.
    std::string code = reply.succeeded() ? kit::readText(reply.data(), "code") : std::string();
    // A successful reply without a code takes the failure path too.
    if (code.empty()) {
        showFailure(reply);
        return;
    }
    m_acrossCode = code;
    m_acrossTime = kit::readInteger(reply.data(), "create_time");
    // The server's clock and this device's differ: the code lives its lifetime from when it was
    // asked for, on this device's clock (never longer than the server keeps it).
    m_endAcrTime = std::floor(m_requestTime) + double(CodeLifetime);
    m_codeLabel->setText(m_acrossCode);
    showIntroWithCode(m_acrossCode);
    if (m_refreshBtn) {
        m_refreshBtn->setHidden(true);
    }
    startCountDown();
    // Run at once so that the time label does not wait for the first tick.
    refreshCountDownAction();
}

// After expiry m_acrossCode still holds the old code; clearing it keeps later ticks from writing
// the expired text over the failure text. A transport failure goes to the network notice, while
// another failure shows the reply's message or FailedText.
void AcroScreenViewController::showFailure(const MMReplyEnvelope& reply) {
    // No code to count down: an expired one is not brought back, and the screen says what went
    // wrong and offers another try instead of waiting for ever.
    m_acrossCode.clear();
    m_timeLabel->setText(FailedText);
    showRefreshBtn();
    if (reply.outcome == MMReplyOutcome::TransportFailure) {
        MMNetworkNotifcator::sharedNotifcator()->showNetStateLabel();
    } else {
        showMessage(reply.messageOr(FailedText));
    }
}

void AcroScreenViewController::showIntroWithCode(const std::string& code) {
    AttributedString text(IntroPrefix + code + IntroSuffix);
    AttributedString prefix(IntroPrefix);
    AttributedString shown(code);
    // The range comes from AttributedString's own lengths and not from std::string sizes, which
    // count bytes: in UTF-8 the prefix takes 19 bytes for 7 characters.
    text.setColor(app_colors::brandRed(), prefix.length(), shown.length());
    m_introLabel->setAttributedText(std::move(text));
}

bool AcroScreenViewController::isCounting() const {
    return !m_acrossCode.empty();
}

void AcroScreenViewController::startCountDown() {
    auto weak = weakSelf<AcroScreenViewController>();
    // The screen is passed weakly both as the target and in the action, so the shared timer does
    // not keep it alive.
    MMTimer::sharedTimer()->setTargetAddTimeIntervalAction(weak, 1, [weak] {
        if (auto screen = weak.lock()) {
            screen->refreshCountDownAction();
        }
    });
}

void AcroScreenViewController::refreshCountDownAction() {
    if (!isCounting()) {
        return;
    }
    // Both times are whole seconds. With an end of 1300, a clock at 1299.9 still leaves 1 second,
    // and at 1300.0 the expired state shows.
    auto left = int64_t(m_endAcrTime - std::floor(kit::AppContext::current().now()));
    if (left >= 1) {
        m_timeLabel->setText(remainingText(left));
        return;
    }
    m_timeLabel->setText(ExpiredText);
    m_codeLabel->setText(NoCodeText);
    m_codeLabel->setTextColor(HintGrey);
    showIntroWithCode(NoCodeText);
    showRefreshBtn();
}

void AcroScreenViewController::showRefreshBtn() {
    // Made on first use, then hidden and shown again as needed. At a width of 320 the code label
    // ends at 210, so the button runs from 215 to 295.
    if (!m_refreshBtn) {
        Rect code = m_codeLabel->frame();
        m_refreshBtn = Button::make(ButtonType::Custom, {code.maxX() + 5, code.minY(), 80, 30});
        m_refreshBtn->setBackgroundColor(app_colors::brandRed());
        m_refreshBtn->setImage(bundlePicture("re_get_code.png"));
        auto weak = weakSelf<AcroScreenViewController>();
        m_refreshBtn->addTarget(ControlEvent::TouchUpInside, [weak](Control&) {
            if (auto screen = weak.lock()) {
                screen->getAccessCode();
            }
        });
        m_contentView->addSubview(m_refreshBtn);
    }
    m_refreshBtn->setHidden(false);
}

void AcroScreenViewController::panGestureRecognizer(PanGestureRecognizer& recognizer) {
    // The translation is signed: a drag that ends more than 20 to the right leaves the screen, one
    // to the left does not, and the vertical distance plays no part.
    if (recognizer.state() == GestureState::Ended && recognizer.translationInView(view().get()).x > 20) {
        navLeftButtonAction();
    }
}
