/*
 * Shows whether today's sign-in is done and performs it on a tap. Three members hold the state:
 * signed today, streak and last award. They are filled either by todayAttended from the stored
 * user record or by handleSignIn from the server's reply, and resetAttendView then turns them into
 * what the page shows. The views must therefore be built before resetAttendView runs. The tap, the
 * request and the notification reach the page through weak pointers, so a late callback finds no
 * page and does nothing.
 */
#include "AttendViewController.h"

#include "AppConfig.h"
#include "AppDelegate.h"
#include "AttendDayView.h"
#include "BundlePicture.h"
#include "CreditColors.h"
#include "LoginViewController.h"
#include "MMHTTPRequest.h"
#include "MMReplyEnvelope.h"
#include "UILabel_Utils.h"
#include "Utils.h"
#include "net/state/MMUserInfoManager.h"
#include "net/state/StatUtils.h"

#include "kit/base/AppContext.h"
#include "kit/base/Dates.h"
#include "kit/base/RunLoop.h"
#include "kit/ui/ActivityIndicator.h"
#include "kit/ui/AttributedString.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>

using kit::ui::Color;
using kit::ui::Font;
using kit::ui::Rect;

namespace {

constexpr double SignButtonSide = 120;
constexpr double ButtonTop = 60;
constexpr double SecondsPerDay = 86400;
constexpr double TipHideDelay = 3.5;

std::shared_ptr<kit::ui::Label> centredPlainLabel(const Rect& frame, double fontSize, const std::string& text = {}) {
    auto label = UILabel_Utils::defLabelWithFrame(frame, Font::system(fontSize));
    label->setTextAlignment(kit::ui::TextAlignment::Center);
    label->setTextColor(credit_colors::plainText());
    label->setText(text);
    return label;
}

// A picture at its own size; without the picture, the round button's place.
std::shared_ptr<kit::ui::ImageView> buttonFace(const char* picture) {
    auto face = std::make_shared<kit::ui::ImageView>(bundlePicture(picture));
    if (face->bounds().size.width <= 0) {
        face->setFrame({0, 0, SignButtonSide, SignButtonSide});
    }
    return face;
}

// A number that is there and not null.
std::optional<int64_t> presentNumber(const kit::Value& object, const char* key) {
    const kit::Value* value = kit::member(object, key);
    return value && !value->is_null() ? kit::integerOf(*value) : std::nullopt;
}

// Cuts a time in seconds down to its calendar day, so that two times on the same day compare equal
// as text.
std::string dayText(double time) {
    return kit::formatDate(time, "yyyy-MM-dd");
}

} // namespace

// The reply handler holds the page only weakly; cancelling also ends the interest in a request
// still running when the page goes.
AttendViewController::~AttendViewController() {
    m_request.cancel();
}

void AttendViewController::viewDidLoad() {
    MMViewController::viewDidLoad();
    view()->setBackgroundColor(Color::fromRGB(239, 239, 244));
    setTitle("签到");
    double width = view()->bounds().width();
    buildSignInButton(width);
    // Reads only the stored record and needs no views, but has to come before the test below: the
    // unsigned face is made just for a day not yet signed. It also fills the streak that
    // resetAttendView draws at the end.
    m_todayAtted = todayAttended();
    if (!m_todayAtted) {
        m_attBgView = buttonFace("att_bg.png");
        m_attBgView->addSubview(centredPlainLabel({0, 25, SignButtonSide, 50}, 40, "签到"));
        m_attBgView->addSubview(centredPlainLabel({0, 80, SignButtonSide, 20}, 13, "立即领取积分"));
        m_attView->addSubview(m_attBgView);
    }
    m_attRecordLabel = centredPlainLabel({0, 20, width, 20}, 17);
    m_attRecordLabel->setTextColor(Color::black());
    view()->addSubview(m_attRecordLabel);
    buildSignedFace();
    buildStreakStrip(width);
    buildRules(width);
    resetAttendView();
    auto weak = weakSelf<AttendViewController>();
    // Registered last, because a notification leads to resetAttendView, which uses the labels,
    // tiles and progress bar built above. The token is kept in a member so that the observation
    // belongs to the page.
    m_userInfoObserver =
        kit::AppContext::current().notifications().addObserver("OpenUserInfo", [weak](const kit::Notification&) {
            if (auto page = weak.lock()) {
                page->checkLastCheckIn();
            }
        });
}

void AttendViewController::buildSignInButton(double width) {
    m_attView = std::make_shared<kit::ui::View>(Rect{0, ButtonTop, SignButtonSide, SignButtonSide});
    // Only the horizontal centre moves; the top stays at 60. On a page 320 wide the button spans
    // 100 to 220.
    m_attView->setCenter({width / 2, m_attView->center().y});
    m_attView->setBackgroundColor(Color::clear());
    m_attView->setUserInteractionEnabled(true);
    auto weak = weakSelf<AttendViewController>();
    m_attTap = std::make_shared<kit::ui::TapGestureRecognizer>([weak](kit::ui::GestureRecognizer&) {
        if (auto page = weak.lock()) {
            page->attendAction();
        }
    });
    m_attView->addGestureRecognizer(m_attTap);
    view()->addSubview(m_attView);
}

// Builds the face for a signed day, hidden at first. Its two member labels get their real texts
// from resetAttendView, which also decides when the face shows.
void AttendViewController::buildSignedFace() {
    m_attedBgView = buttonFace("att_bg_h.png");
    m_tomLabel = centredPlainLabel({0, 22, SignButtonSide, 20}, 13, "明日可领取30分");
    m_creLabel = centredPlainLabel({0, 0, SignButtonSide, 40}, 35);
    m_creLabel->setCenter({60, 60});
    m_attedBgView->addSubview(m_tomLabel);
    m_attedBgView->addSubview(m_creLabel);
    m_attedBgView->addSubview(centredPlainLabel({0, 80, SignButtonSide, 20}, 13, "今日已领过"));
    m_attedBgView->setHidden(true);
    m_attView->addSubview(m_attedBgView);
}

void AttendViewController::buildStreakStrip(double width) {
    // Placed from the button's bottom, so m_attView must exist already: 60 + 120 + 30 puts the
    // strip at 210, and its height of 80 ends it at 290, just above the rules heading at 300.
    auto strip = std::make_shared<kit::ui::View>(Rect{20, m_attView->frame().maxY() + 30, width - 40, 80});
    strip->setBackgroundColor(Color::clear());
    auto line = std::make_shared<kit::ui::ImageView>(Rect{20, 13, strip->bounds().width() - 40, 3});
    line->setBackgroundColor(Color::fromRGB(166, 166, 166));
    strip->addSubview(line);
    m_advPro = std::make_shared<kit::ui::ImageView>(Rect{20, 13, 1, 3});
    m_advPro->setBackgroundColor(Color::fromRGB(255, 175, 44));
    strip->addSubview(m_advPro);
    // The tiles start at 0, 75, 150 and 225. Being 50 wide, the last ends at 275, inside the 280
    // that a page 320 wide leaves for the strip. They are added after the two lines so that they
    // lie over them.
    for (size_t i = 0; i < m_attDayArray.size(); ++i) {
        auto tile = AttendDayView::make(Rect{DayTileStep * double(i), 0, 50, 80});
        tile->setIndex(int64_t(i));
        strip->addSubview(tile);
        m_attDayArray[i] = tile;
    }
    view()->addSubview(strip);
}

void AttendViewController::buildRules(double width) {
    auto heading = centredPlainLabel({0, 300, width, 20}, 15, "如何赚取积分");
    heading->setTextColor(Color::black());
    view()->addSubview(heading);
    view()->addSubview(
        centredPlainLabel({30, 335, width - 60, 60}, 13,
                          "签到1天可赚5个积分，连续签到2天可获得10个积分，连续签到3天以上可获得20个积分。"
                          "若连续签到中断，则重新按照第1天计算。"));
}

void AttendViewController::viewWillAppear(bool animated) {
    MMViewController::viewWillAppear(animated);
    // A sign-in request disables the tap until its reply; coming back to the page makes the button
    // usable again in any case.
    m_attTap->setEnabled(true);
    if (auto nav = navigationController()) {
        nav->setNavigationBarHidden(false, animated);
    }
    StatUtils::defStatUtils()->cachePVStatWithPVID(PageID);
}

void AttendViewController::navLeftButtonAction() {
    kit::AppContext::current().notifications().post("MineViewStatPV");
    MMViewController::navLeftButtonAction();
}

// A missing or null streak leaves the old one standing. The score differs: null keeps the old
// value, while a missing or non-integer score becomes 0.
void AttendViewController::readCheckIn(const kit::Value& record, bool withScore) {
    if (std::optional<int64_t> streak = presentNumber(record, "con_num")) {
        m_attendDay = *streak;
    }
    if (withScore) {
        const kit::Value* score = kit::member(record, "nowday_score");
        if (!score || !score->is_null()) {
            m_attendScore = score ? kit::integerOf(*score).value_or(0) : 0;
        }
    }
}

// Signed today when the last sign-in fell on the server's day; signed yesterday still tells the
// streak that a sign-in today would continue.
bool AttendViewController::todayAttended() {
    // Without an active user, a sign-in record or a server time there is nothing to compare, and
    // the day counts as unsigned.
    std::optional<kit::Value> user = MMUserInfoManager::sharedPaser()->curUserInfo();
    if (!user || !kit::readFlag(*user, "isActived")) {
        return false;
    }
    const kit::Value* last = kit::member(*user, "last_check_in");
    if (!last || !last->is_object()) {
        return false;
    }
    // The server's own clock decides what today is, so a wrong clock on the device does not change
    // the answer. A missing time reads as 0 and is refused.
    double serverTime = double(presentNumber(*last, "system_time").value_or(0));
    if (serverTime == 0) {
        return false;
    }
    std::string signedDay = dayText(double(presentNumber(*last, "ctime").value_or(0)));
    if (signedDay == dayText(serverTime)) {
        readCheckIn(*last, true);
        return true;
    }
    // A sign-in yesterday brings in the streak but not the score, since that award was not for
    // today. With a streak of 2, two tiles are lit while the button still offers the sign-in.
    if (signedDay == dayText(serverTime - SecondsPerDay)) {
        readCheckIn(*last, false);
    }
    return false;
}

void AttendViewController::checkLastCheckIn() {
    m_todayAtted = todayAttended();
    resetAttendView();
}

// Redraws everything that depends on the three state members and changes none of them, so it can
// run again after each update.
void AttendViewController::resetAttendView() {
    if (m_todayAtted) {
        // The unsigned face leaves for good once the day is signed, and the indicator lying on it
        // goes too. The null pointer makes later passes skip this block.
        if (m_attBgView) {
            m_attBgView->removeFromSuperview();
            m_attBgView.reset();
            m_indicator.reset();
        }
        // Tomorrow's award follows from today's: 5 leads to 10, 10 and 20 both lead to 20, and
        // another score below 10, such as 0, leads to 5.
        int64_t tomorrow = m_attendScore == 5 ? 10 : m_attendScore >= 10 ? 20 : 5;
        m_tomLabel->setText("明日可领取" + std::to_string(tomorrow) + "分");
        m_creLabel->setText(std::to_string(m_attendScore));
        std::string days = std::to_string(m_attendDay);
        kit::ui::AttributedString line("连续签到" + days + "天");
        // Start and length are measured through AttributedString, not std::string, whose size
        // counts bytes: in UTF-8 the four characters before the number take twelve.
        line.setColor(credit_colors::streakOrange(), kit::ui::AttributedString("连续签到").length(),
                      kit::ui::AttributedString(days).length());
        m_attRecordLabel->setAttributedText(line);
        m_attRecordLabel->setHidden(false);
        m_attedBgView->setHidden(false);
    } else {
        m_attRecordLabel->setHidden(true);
        m_attedBgView->setHidden(true);
        if (m_attBgView) {
            m_attBgView->setHidden(false);
        }
    }
    // Capped at the number of tiles: a streak of 2 lights the first two, and one of 9 lights all
    // four.
    size_t lit = m_attendDay < 0 ? m_attDayArray.size() : std::min(size_t(m_attendDay), m_attDayArray.size());
    for (size_t i = 0; i < m_attDayArray.size(); ++i) {
        m_attDayArray[i]->setHighlited(i < lit);
    }
    Rect progress = m_advPro->frame();
    // The bar reaches from the first tile to the last one lit: day 1 gives 0, day 2 gives 75, day
    // 3 gives 150, and from day 4 on it stays at 225, the last tile's offset.
    progress.size.width = m_attendDay <= 0 ? 0 : m_attendDay <= 3 ? DayTileStep * double(m_attendDay - 1) : 225;
    m_advPro->setFrame(progress);
}

void AttendViewController::attendAction() {
    auto manager = MMUserInfoManager::sharedPaser();
    if (!manager->userIsLogin()) {
        auto login = std::make_shared<LoginViewController>();
        login->setCpl(LoginViewController::NoOrigin);
        login->setType(0);
        if (auto nav = AppDelegate::current()->nav()) {
            nav->pushViewController(login, true);
        }
        return;
    }
    // Today's credits are in: a further tap would only be refused.
    if (m_todayAtted) {
        return;
    }
    // Blocks a second request while this one runs; handleSignIn enables the tap again whatever the
    // outcome.
    m_attTap->setEnabled(false);
    // The indicator sits on the unsigned face and is made only when that face exists and none is
    // spinning yet.
    if (!m_indicator && m_attBgView) {
        m_indicator = std::make_shared<kit::ui::ActivityIndicator>(kit::ui::ActivityIndicatorStyle::WhiteLarge);
        m_indicator->setCenter({m_attBgView->bounds().width() / 2, m_attBgView->bounds().height() / 2});
        m_attBgView->addSubview(m_indicator);
        m_indicator->startAnimating();
    }
    auto request =
        MMHTTPRequest::postFormWithBaseURLString(AppConfig::shared()->apiRoot() + SignInPath, {{"task_id", "1"}}, {});
    auto weak = weakSelf<AttendViewController>();
    m_request.start(request, [weak](const MMReplyEnvelope& reply) {
        if (auto page = weak.lock()) {
            page->handleSignIn(reply);
        }
    });
}

void AttendViewController::handleSignIn(const MMReplyEnvelope& reply) {
    // Both the indicator and the tap are restored before the outcome is looked at, so that a
    // failed attempt can be repeated.
    removeIndicator();
    m_attTap->setEnabled(true);
    switch (reply.outcome) {
    case MMReplyOutcome::ServerError: {
        // The server's own message is preferred; the envelope's text stands in when it is empty.
        std::string message = kit::readText(reply.reply(), "message");
        Utils::showCusRe(message.empty() ? reply.errmsg : message);
        return;
    }
    case MMReplyOutcome::Success:
        break;
    default:
        // No reply the page can read (a broken body, an error page, no network) signs nobody in.
        showNetView();
        return;
    }
    // Asks for the stored record to be refreshed, while the page itself goes on with the figures
    // in this reply.
    MMUserInfoManager::sharedPaser()->getUserInfo();
    if (reply.data().is_object()) {
        readCheckIn(reply.data(), true);
    }
    // Set even when the reply carries no data object; the streak and score then keep their earlier
    // values. It must precede resetAttendView, which picks the face by it.
    m_todayAtted = true;
    Utils::showCusRe("签到成功");
    resetAttendView();
}

void AttendViewController::showNetView() {
    Utils::shareUtils()->showTipBarViewWithTip(NetworkTip, TipOriginY);
    // The timer captures nothing of the page, so the tip is hidden even if the page has closed by
    // then.
    kit::AppContext::current().loop().schedule(TipHideDelay, [] { Utils::shareUtils()->hideTipeAnimated(true); });
}

void AttendViewController::removeIndicator() {
    if (m_indicator) {
        m_indicator->stopAnimating();
        m_indicator->removeFromSuperview();
        m_indicator.reset();
    }
}
