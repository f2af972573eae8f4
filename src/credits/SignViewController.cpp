/*
 * Shows the sign-in state first from the task record and the stored score summary, then again when
 * a sign-in succeeds. viewDidLoad settles the signed flag, reads the figures and only then builds
 * the labels, because the builders turn the numbers into text at once. A tap runs signAction,
 * which passes the sign-in to the user manager and leaves the labels alone. They change when the
 * notification reaches doneSignTask, which works from the figures read at load and does not read
 * the summary again.
 */
#include "SignViewController.h"

#include "CreditColors.h"
#include "UIImageView_SeperateLine.h"
#include "UILabel_Utils.h"
#include "Utils.h"
#include "net/state/MMUserInfoManager.h"
#include "net/state/StatUtils.h"
#include "watch/reminders/MMLocalNotificationManager.h"

#include "kit/base/AppContext.h"
#include "kit/base/Settings.h"
#include "kit/ui/AttributedString.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ScrollView.h"

#include <nlohmann/json.hpp>

using kit::ui::Color;
using kit::ui::Font;

namespace {

const Color PageBackground = Color::fromRGB(249, 249, 249);
constexpr const char* Rules = "每天打开露米购物助手，且已经登录，就能签到赚积分哟！签到第一天+5积分，连续签到2天+10分，"
                              "连续签到3天及以上就能+20积分。小伙伴们一定要记得天天手动来签到哦!";

std::string number(int64_t value) {
    return std::to_string(value);
}

// The streak line with the day count (the one or two characters after the first space) in red.
kit::ui::AttributedString streakText(const std::string& text, int64_t streak) {
    kit::ui::AttributedString styled(text);
    size_t space = text.find(' ');
    if (space != std::string::npos) {
        // find gives a byte offset, while attributes count characters, and a Chinese character
        // takes three bytes in UTF-8. For "你已连续签到 3 天" the space is at byte 18 but the text before
        // it is 6 characters long, so the count starts at 7, just past the space.
        size_t at = kit::ui::AttributedString(text.substr(0, space)).length() + 1;
        styled.addAttributes(
            kit::ui::TextAttributes{Font::italicSystem(17), credit_colors::brandRed(), std::nullopt, std::nullopt}, at,
            streak < 10 ? 1 : 2);
    }
    return styled;
}

} // namespace

void SignViewController::viewDidLoad() {
    MMViewController::viewDidLoad();
    // The handler holds the page weakly, so the observer does not keep a closed page alive.
    auto weak = weakSelf<SignViewController>();
    m_doneObserver = kit::AppContext::current().notifications().addObserver(
        "doneSignTask", [weak](const kit::Notification& notification) {
            if (auto page = weak.lock()) {
                const kit::Value* reply = notification.objectAs<kit::Value>();
                // A notification that carries no reply still turns the page to signed, with an
                // empty value in the reply's place.
                page->doneSignTask(reply ? *reply : kit::Value());
            }
        });
    // Any count other than 0 means signed today; without a task the page starts unsigned.
    // readScores and the builders branch on this flag, so it has to be set before them.
    m_isSign = m_task && m_task->userNum != 0;
    setTitle(m_task ? m_task->title : "");
    view()->setBackgroundColor(PageBackground);

    m_contentView = std::make_shared<kit::ui::ScrollView>(view()->bounds());
    m_contentView->setAutoresizingMask(kit::ui::Autoresizing::FlexibleHeight);
    m_contentView->setBackgroundColor(Color::clear());
    m_contentView->setShowsVerticalScrollIndicator(false);
    view()->addSubview(m_contentView);

    readScores();
    double width = kit::ui::Screen::current().applicationFrame().size.width;
    double lineY = buildHead(width);
    buildTaskBlock(width, lineY);
    // Added last and to the page's view rather than the scroll view, so the night picture lies
    // over the content and stays put while it scrolls.
    if (Utils::getNightModeStatus()) {
        view()->addSubview(Utils::nightModeImageViewWithFrame(view()->bounds()));
    }
}

void SignViewController::viewWillAppear(bool animated) {
    MMViewController::viewWillAppear(animated);
    if (auto nav = navigationController()) {
        nav->setNavigationBarHidden(false, animated);
    }
    StatUtils::defStatUtils()->cachePVStatWithPVID(PageID);
}

// The summary holds up to four entries (a login writes only the total): each entry that is there
// counts, the total comes from the user manager, and what is missing is taken from the record.
void SignViewController::readScores() {
    m_scoreArray = kit::AppContext::current().settings().arrayForKey("UserScore");
    auto entry = [this](size_t index) -> std::optional<int64_t> {
        return index < m_scoreArray.size() ? kit::integerOf(m_scoreArray[index]) : std::nullopt;
    };
    m_allScore = MMUserInfoManager::sharedPaser()->userScore();
    int64_t recordAward = m_task ? m_task->score : 0;
    // Entry 1 is what today can still bring, entry 2 what it brought and entry 3 the streak. With
    // only the total stored and a task worth 10, an unsigned day reads 10 to get and 0 got, a
    // signed one 0 and 10.
    m_todayCanGet = entry(1).value_or(m_isSign ? 0 : recordAward);
    m_todayGet = entry(2).value_or(m_isSign ? recordAward : 0);
    m_continueNum = entry(3).value_or(m_task ? m_task->continueNum : 0);
}

double SignViewController::buildHead(double width) {
    m_totalScore = UILabel_Utils::defLabelWithFrame({(width - 100) / 2 - 5, 10, 100, 30}, Font::boldSystem(24));
    m_totalScore->setTextAlignment(kit::ui::TextAlignment::Center);
    m_totalScore->setTextColor(credit_colors::brandRed());
    kit::ui::AttributedString total("   " + number(m_allScore) + " 分");
    // The last character is the unit 分, which gets a smaller font than the number before it.
    total.addAttributes(
        kit::ui::TextAttributes{Font::boldSystem(15), credit_colors::brandRed(), std::nullopt, std::nullopt},
        total.length() - 1, 1);
    m_totalScore->setAttributedText(total);
    m_contentView->addSubview(m_totalScore);

    m_signButton = kit::ui::Button::make(kit::ui::ButtonType::Custom,
                                         {(width - 160) / 2, m_totalScore->frame().maxY() + 10, 160, 40});
    m_signButton->setTintColor(Color::white());
    // The page owns the button and the button owns this handler, so a strong pointer here would
    // form a cycle and the page would never be freed.
    auto weak = weakSelf<SignViewController>();
    m_signButton->addTarget(kit::ui::ControlEvent::TouchUpInside, [weak](kit::ui::Control&) {
        if (auto page = weak.lock()) {
            page->signAction();
        }
    });
    showSignButton();
    m_contentView->addSubview(m_signButton);

    m_conLabel =
        UILabel_Utils::defLabelWithFrame({60, m_signButton->frame().maxY() + 5, width - 120, 50}, Font::system(12.5));
    m_conLabel->setTextAlignment(kit::ui::TextAlignment::Center);
    showStreak();
    m_contentView->addSubview(m_conLabel);

    // The separator has a fixed position that does not follow the labels above it; the task block
    // is laid out from the returned value.
    constexpr double LineY = 140;
    m_contentView->addSubview(UIImageView_SeperateLine::perMaxSeperateLineWithPosition(LineY));
    return LineY;
}

void SignViewController::buildTaskBlock(double width, double top) {
    auto heading = UILabel_Utils::defLabelWithFrame({20, top + 15, 160, 20}, Font::system(17));
    heading->setText("“每日签到”奖励");
    m_contentView->addSubview(heading);

    // Tomorrow's award depends on the day's award whether or not it has been collected yet. With 5
    // still to get it shows 10, and with 10 already collected it shows 20.
    int64_t todayAward = m_isSign ? m_todayGet : m_todayCanGet;
    m_creLabel = UILabel_Utils::defLabelWithFrame({20, heading->frame().maxY() + 10, 160, 16}, Font::system(14));
    m_creLabel->setText("明日奖励：+" + number(tomorrowAward(todayAward)) + "积分");
    m_contentView->addSubview(m_creLabel);

    m_doneLabel = UILabel_Utils::defLabelWithFrame({20, m_creLabel->frame().maxY() + 5, 160, 16}, Font::system(14));
    int64_t done = m_task ? m_task->userNum : 0;
    int64_t all = m_task ? m_task->allNum : 0;
    m_doneLabel->setText("今日完成：" + number(done) + "/" + number(all));
    m_contentView->addSubview(m_doneLabel);

    double ruleLine = m_doneLabel->frame().maxY() + 20;
    m_contentView->addSubview(UIImageView_SeperateLine::perMaxSeperateLineWithPosition(ruleLine));
    auto rulesHeading = UILabel_Utils::defLabelWithFrame({20, ruleLine + 20, 100, 20}, Font::system(17));
    rulesHeading->setText("任务说明");
    m_contentView->addSubview(rulesHeading);

    Font rulesFont = Font::system(13);
    // The rules are measured at the width they are shown in, within a height of 300, and get 20
    // more as room. The scroll height below follows from this label's bottom.
    double rulesHeight = Utils::sizeWithString(Rules, {width - 40, 300}, rulesFont).height + 20;
    auto rules =
        UILabel_Utils::defLabelWithFrame({20, rulesHeading->frame().maxY(), width - 40, rulesHeight}, rulesFont);
    rules->setText(Rules);
    m_contentView->addSubview(rules);
    m_contentView->setContentSize({width - 40, rules->frame().maxY() + 20});
}

void SignViewController::showSignButton() {
    // Only the look changes when signed: the button still takes taps, and signAction ignores them
    // by the same flag. doneSignTask calls this again after setting the flag.
    if (m_isSign) {
        m_signButton->setTitle("已签到");
        m_signButton->setBackgroundColor(Color::lightGray());
    } else {
        m_signButton->setTitle("今日签到 +" + number(m_todayCanGet));
        m_signButton->setBackgroundColor(credit_colors::brandRed());
    }
}

void SignViewController::showStreak() {
    // streakText colours what follows the first space, so both wordings need a space right before
    // the day count and none earlier.
    std::string text = m_isSign ? "你已连续签到 " + number(m_continueNum) + " 天，奖励" + number(m_todayGet) + "积分"
                                : "你还没有签到,已连续签到 " + number(m_continueNum) + " 天";
    m_conLabel->setAttributedText(streakText(text, m_continueNum));
}

// A logged-out user gets the login popup and a user without a mobile number the bind prompt; the
// user manager marks the day signed ("isSign") only when the server took the sign-in.
void SignViewController::signAction() {
    if (m_isSign) {
        return;
    }
    auto manager = MMUserInfoManager::sharedPaser();
    // Each call returning true means its prompt was needed and the sign-in stops there. The bind
    // prompt is not even tried when the login popup came up, so the two do not appear together.
    if (manager->showLoginAlertWithCreDict(true, "") || manager->showBindingWithTel(true)) {
        return;
    }
    manager->doTaskWithTaskID(TaskModel::SignInTask);
}

void SignViewController::doneSignTask(const kit::Value& reply) {
    MMLocalNotificationManager::addAttLocalNotification1();
    const kit::Value* data = kit::member(reply, "data");
    // A reply without data leaves the total that was read when the page loaded.
    int64_t total = data ? kit::readInteger(*data, "total_score") : m_allScore;
    m_totalScore->setText(number(total));
    m_isSign = true;
    showSignButton();
    // The streak was read before this sign-in, so today is added here: 2 days at load become 3.
    // The stored figures stay as they were, so a repeated notification shows the same streak
    // instead of counting up again.
    m_conLabel->setText("你已连续签到" + number(m_continueNum + 1) + "天，奖励" + number(m_todayCanGet) + "积分");
    int64_t done = m_task ? m_task->userNum : 0;
    int64_t all = m_task ? m_task->allNum : 0;
    // The progress grows by one but not past the limit: 0/1 becomes 1/1, and 1/1 stays as it is.
    m_doneLabel->setText("今日完成：" + number(done < all ? done + 1 : done) + "/" + number(all));
}
