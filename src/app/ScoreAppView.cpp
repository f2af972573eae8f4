/*
 * Builds the rating prompt, records the user's answer and decides when the prompt is due.
 * initWithFrame lays the dimming and then the card, whose measures come from Layout. The three
 * buttons share btnAction, which tells them apart by tag: the tick box only flips m_selectStatus,
 * while the other two write the settings, save them and run the owner's block. shouldOpenScoreView
 * later reads the same settings, so the keys in both places must stay equal.
 */
#include "ScoreAppView.h"

#include "AppConfig.h"
#include "BundlePicture.h"
#include "UIButton_Utils.h"
#include "UILabel_Utils.h"

#include "kit/base/AppContext.h"
#include "kit/base/Settings.h"
#include "kit/ui/Application.h"
#include "kit/ui/Screen.h"

using kit::ui::Color;
using kit::ui::Font;
using kit::ui::Rect;

namespace {

// Seconds, compared with differences between app.now() values.
constexpr double OneDay = 86400;
constexpr double ThreeDays = 259200;

Color choiceGrey() {
    return Color::fromRGB(181, 181, 181);
}

} // namespace

// The card's measures for the three screen widths the prompt is drawn for.
struct ScoreAppView::Layout {
    double cardSide, cardRadius;
    double logoTop, logoWidth, logoHeight;
    const char* logo;
    double textGap, textHeight, textFont;
    double tickInset, tickGap, tickSide;
    double optOutInset, optOutGap, optOutWidth, optOutHeight, optOutFont; // inset < 0: beside the tick box
    double supportGap, buttonWidth, buttonHeight, buttonFont, rejectGap;

    // Only widths of exactly 375 and 414 have their own measures. Any other width takes the last
    // set, where just the card's side follows the width: 320 gives a card of 252.
    static Layout forWidth(double w) {
        if (w == 375) {
            return {w - 94, 10,  25,   137.5, 31, "score_appLogo_6.png", 21, 40, 13, 100, 17.5, 13, -1, 14, 70, 20, 13,
                    48,     219, 41.5, 15,    14};
        }
        if (w == 414) {
            return {291.54, 10,    25,    143.85, 33.46, "score_appLogo.png",
                    21,     45,    13.85, 115,    18,    15,
                    -1,     11,    90,    28,     13.85, 50,
                    229.62, 43.85, 16.92, 14};
        }
        return {w - 68, 5,   20, 125, 28, "score_appLogo.png", 19, 40, 12, 97, 11, 12, 90, 7, 70, 20, 12,
                40,     200, 39, 14,  12};
    }
};

std::shared_ptr<ScoreAppView> ScoreAppView::initWithFrame(const Rect& frame) {
    auto view = std::make_shared<ScoreAppView>(frame);
    // The dimming is a sibling of the card, added first: it lies beneath, and its alpha does not
    // make the card translucent.
    auto dimming = std::make_shared<kit::ui::ImageView>(Rect{0, 0, frame.size.width, frame.size.height});
    dimming->setBackgroundColor(Color::black());
    dimming->setAlpha(0.8);
    view->addSubview(dimming);
    // This must follow make_shared, because addButton calls shared_from_this, which does not work
    // inside the constructor.
    view->initUI();
    return view;
}

void ScoreAppView::initUI() {
    Layout l = Layout::forWidth(kit::ui::Screen::current().applicationFrame().size.width);
    m_bgView = std::make_shared<kit::ui::View>(Rect{0, 0, l.cardSide, l.cardSide});
    m_bgView->setCenter({bounds().size.width / 2, bounds().size.height / 2});
    m_bgView->setBackgroundColor(Color::white());
    m_bgView->setCornerRadius(l.cardRadius);
    addSubview(m_bgView);

    m_appLogo = std::make_shared<kit::ui::ImageView>(bundlePicture(l.logo));
    m_appLogo->setFrame({(l.cardSide - l.logoWidth) / 2, l.logoTop, l.logoWidth, l.logoHeight});
    m_bgView->addSubview(m_appLogo);

    // From here down each part is placed from the bottom edge of the one above, so the order of
    // these steps matters.
    double textTop = m_appLogo->frame().maxY() + l.textGap;
    m_titleLabel =
        UILabel_Utils::defLabelWithFrame({23, textTop, l.cardSide - 46, l.textHeight}, Font::system(l.textFont));
    m_titleLabel->setText("感谢你对露米购物助手的支持,我们每天都会为你带来惊喜");
    m_titleLabel->setTextAlignment(kit::ui::TextAlignment::Center);
    m_titleLabel->setTextColor(Color::fromRGB(126, 126, 126));
    m_bgView->addSubview(m_titleLabel);
    double textBottom = m_titleLabel->frame().maxY();

    m_notShowImage = std::make_shared<kit::ui::ImageView>(
        Rect{l.cardSide - l.tickInset, textBottom + l.tickGap, l.tickSide, l.tickSide});
    m_bgView->addSubview(m_notShowImage);
    // At width 375 the card is 281 wide, the tick box starts at 181 and is 17.5 wide, so the
    // opt-out button starts at 198.5.
    double optOutX = l.optOutInset < 0 ? m_notShowImage->frame().maxX() : l.cardSide - l.optOutInset;
    m_notShowBtn =
        addButton({optOutX, textBottom + l.optOutGap, l.optOutWidth, l.optOutHeight}, " 不再显示", NotShowTag);
    m_notShowBtn->titleLabel()->setFont(Font::system(l.optOutFont));
    // This uses both the tick image and the opt-out button, so it can run only once the two exist.
    showSelectStatus();

    double buttonX = (l.cardSide - l.buttonWidth) / 2;
    m_supportBtn =
        addButton({buttonX, textBottom + l.supportGap, l.buttonWidth, l.buttonHeight}, "支持一下", SupportTag);
    UIButton_Utils::setTitleColor(*m_supportBtn, Color::white());
    UIButton_Utils::setNormalBackgroundImage(*m_supportBtn, bundlePicture("score_support.png"));
    m_rejectBtn = addButton({buttonX, m_supportBtn->frame().maxY() + l.rejectGap, l.buttonWidth, l.buttonHeight},
                            "残忍拒绝", RejectTag);
    UIButton_Utils::setNormalBackgroundImage(*m_rejectBtn, bundlePicture("score_reject.png"));
    for (const auto& button : {m_supportBtn, m_rejectBtn}) {
        button->setCornerRadius(5);
        button->setClipsToBounds(true);
        button->titleLabel()->setFont(Font::system(l.buttonFont));
        // The store button is white on red; without its picture it still reads as a button.
        button->setBackgroundColor(button == m_supportBtn ? Color::fromRGB(238, 88, 88)
                                                          : Color::fromRGB(240, 240, 240));
    }
    // Both buttons are answers the prompt records, and it has no close: the back waits for one.
    setBackAction({});
}

std::shared_ptr<kit::ui::Button> ScoreAppView::addButton(const Rect& frame, const std::string& title, int64_t tag) {
    auto button = kit::ui::Button::make(kit::ui::ButtonType::Custom, frame);
    UIButton_Utils::setTitle(*button, title);
    UIButton_Utils::setTitleColor(*button, choiceGrey());
    button->setAdjustsImageWhenHighlighted(false);
    // btnAction switches on this tag; a button with an unknown tag does nothing there.
    button->setTag(tag);
    // The button sits in this view's own tree, so a strong pointer in its callback would form a
    // cycle and the view would never be freed.
    std::weak_ptr<ScoreAppView> weak = std::static_pointer_cast<ScoreAppView>(shared_from_this());
    UIButton_Utils::addTarget(*button, [weak](kit::ui::Control& sender) {
        if (auto view = weak.lock()) {
            view->btnAction(sender);
        }
    });
    m_bgView->addSubview(button);
    return button;
}

void ScoreAppView::showSelectStatus() {
    m_notShowImage->setImage(bundlePicture(m_selectStatus ? "score_select_yes.png" : "score_select_no.png"));
    if (!m_notShowImage->image()) {
        // Without the bundle's pictures the tick box is a framed square, filled when ticked.
        m_notShowImage->setBorderWidth(1);
        m_notShowImage->setBorderColor(choiceGrey());
        m_notShowImage->setBackgroundColor(m_selectStatus ? Color::fromRGB(238, 88, 88) : Color::clear());
    }
    // The words change colour with the tick whether or not the pictures were found.
    UIButton_Utils::setTitleColor(*m_notShowBtn, m_selectStatus ? Color::fromRGB(238, 88, 88) : choiceGrey());
}

void ScoreAppView::btnAction(kit::ui::Control& button) {
    kit::AppContext& app = kit::AppContext::current();
    kit::Settings& settings = app.settings();
    switch (button.tag()) {
    case NotShowTag:
        m_selectStatus = !m_selectStatus;
        showSelectStatus();
        // Ticking is not an answer yet: nothing is saved and the prompt stays until one of the
        // other two buttons is pressed.
        return;
    case SupportTag: {
        std::string link = AppConfig::shared()->appStoreUrl();
        if (kit::ui::Application::shared().canOpenURL(link)) {
            kit::ui::Application::shared().openURL(link);
        }
        // Recorded even when the link could not be opened, so the three-day rule does not bring
        // the prompt back.
        settings.setBool("scoreApp", true);
        break;
    }
    case RejectTag:
        settings.setBool("scoreApp", false);
        // The time of refusal starts the three-day wait that shouldOpenScoreView measures.
        settings.setDouble("scoreAppTime", app.now());
        break;
    default:
        return;
    }
    // This must come after the switch, as it overrides the false that a refusal has just written:
    // a refusal with the box ticked ends the three-day reminders.
    if (m_selectStatus) {
        settings.setBool("scoreApp", true);
    }
    // The answer is saved before the owner's block runs, since that block takes the prompt away.
    settings.synchronize();
    if (m_removeBlock) {
        // The owner's block may drop the last reference to this view.
        auto keep = shared_from_this();
        m_removeBlock();
    }
}

// Asking can change the settings: the first call that finds the first-launch day over clears
// "firstLaunch" and answers true, and later calls fall through to the three-day rule. Call it only
// when the prompt can be shown at once, or that one answer is lost.
bool ScoreAppView::shouldOpenScoreView(double now) {
    kit::Settings& settings = kit::AppContext::current().settings();
    if (settings.boolForKey("firstLaunch")) {
        // With a "firstLaunchTime" of 1000, the answer is false up to 87399 and true from 87400.
        // This branch does not look at "scoreApp", so an earlier answer does not hold the prompt
        // back here.
        if (now - settings.doubleForKey("firstLaunchTime") < OneDay) {
            return false;
        }
        settings.setBool("firstLaunch", false);
        settings.synchronize();
        return true;
    }
    // A refusal at 1000000 makes the prompt due again from 1259200, unless "scoreApp" is true.
    return !settings.boolForKey("scoreApp") && now - settings.doubleForKey("scoreAppTime") >= ThreeDays;
}
