/*
 * Draws one activity as a card that can be filled again with another record. initWithFrame creates
 * the subviews once, and setAcModel then refills them in three steps: fillTexts writes the common
 * texts, resetLook undoes what an ended record changed, and applyStatus adds what the new status
 * needs. resetFrame places the text column and makes room for the stars when they are on the card.
 * refreshCountDownAction can be called again between fills to update the time left, reading the
 * record kept in m_acModel.
 */
#include "ActivityCellView.h"

#include "ActivityScore.h"
#include "BundlePicture.h"
#include "StarsView.h"
#include "Utils.h"

#include "kit/base/Text.h"
#include "kit/ui/Screen.h"

using namespace kit::ui;

namespace {

constexpr double CardPictureWidth = 68;
constexpr double CardPictureHeight = 82.5;
constexpr double NameTop = 13;
constexpr double NameHeight = 22;
constexpr double CardRowHeight = 15;
constexpr double CardRowGap = 3;
const Color CardTextGrey = Color::fromRGB(153, 153, 153);
const Color StatusGrey = Color::fromRGB(85, 85, 85);
const Color PictureText = Color::fromRGB(255, 255, 11);
const Color SoonRed = Color::fromRGB(228, 44, 49);

// Labels start at the origin and get their place from resetFrame. It sets the widths again too, so
// a new width has to be changed there as well.
std::shared_ptr<Label> cardRowLabel(double width) {
    auto label = std::make_shared<Label>(Rect{0, 0, width, CardRowHeight});
    label->setFont(Font::system(13));
    label->setTextColor(CardTextGrey);
    return label;
}

} // namespace

// Create cards through this function: the constructor leaves the labels null until build() has
// run, and setAcModel uses them without a check.
std::shared_ptr<ActivityCellView> ActivityCellView::initWithFrame(const Rect& frame) {
    auto card = std::make_shared<ActivityCellView>(frame);
    card->build();
    return card;
}

ActivityCellView::ActivityCellView(const Rect& frame) : View(frame) {
    setBackgroundColor(Color::white());
}

void ActivityCellView::build() {
    buildPicture();
    double width = Screen::current().size().width;
    // 98 is the left edge of the text column (15 margin + 68 picture + 15 gap) and 10 is the right
    // margin, so a 375 wide screen gives 267. resetFrame keeps this width.
    m_name_label = std::make_shared<Label>(Rect{0, NameTop, width - 98 - 10, NameHeight});
    m_name_label->setFont(Font::system(Screen::current().size().height <= 568 ? 15 : 16));
    m_name_label->setLineBreakMode(LineBreakMode::TruncateTail);
    m_name_label->setText("的红包活动");
    addSubview(m_name_label);
    m_money_label = cardRowLabel(90);
    m_money_label->setText("0元 分0份");
    addSubview(m_money_label);
    // Created but not added, like the star label below; showEnded puts both on the card.
    m_photos_label = cardRowLabel(60);
    m_startTime_label = cardRowLabel(150);
    m_startTime_label->setText("开抢时间");
    addSubview(m_startTime_label);
    m_countdownLabel = cardRowLabel(180);
    addSubview(m_countdownLabel);
    // Placed from the right edge of the screen. resetFrame does not move it, so it stays put when
    // the stars shift the rows.
    m_status_label = std::make_shared<Label>(Rect{width - 65, 45, 60, 20});
    m_status_label->setFont(Font::boldSystem(15));
    m_status_label->setTextColor(StatusGrey);
    addSubview(m_status_label);
    m_star_label = cardRowLabel(100);
    m_star_label->setFont(Font::system(12));
    resetFrame();
}

void ActivityCellView::buildPicture() {
    m_lb_image = std::make_shared<ImageView>(Rect{15, 10, CardPictureWidth, CardPictureHeight});
    addSubview(m_lb_image);
    setPicture("lb_normal.png");
    m_lb_money_label = std::make_shared<Label>(Rect{0, 35, CardPictureWidth, 20});
    m_lb_money_label->setTextColor(PictureText);
    m_lb_money_label->setTextAlignment(TextAlignment::Center);
    m_lb_image->addSubview(m_lb_money_label);
    // The line sits 4 below the amount, at y 59, and is inset by 7.5 on both sides. The time label
    // follows at 63.5 and ends at 78.5, inside the picture's 82.5.
    m_lb_line = std::make_shared<View>(Rect{7.5, 35 + 20 + 4, CardPictureWidth - 15, 0.5});
    m_lb_line->setBackgroundColor(PictureText);
    m_lb_image->addSubview(m_lb_line);
    m_lb_time_label = std::make_shared<Label>(Rect{0, 35 + 20 + 4 + 0.5 + 4, CardPictureWidth, 15});
    m_lb_time_label->setFont(Font::system(12));
    m_lb_time_label->setTextColor(PictureText);
    m_lb_time_label->setTextAlignment(TextAlignment::Center);
    m_lb_image->addSubview(m_lb_time_label);
}

void ActivityCellView::setPicture(const std::string& name) {
    m_pictureName = name;
    m_lb_image->setImage(bundlePicture(name));
}

AttributedString ActivityCellView::setFont(const Font& font, std::size_t location, std::size_t length,
                                           const std::string& text) {
    AttributedString attributed(text);
    attributed.setFont(font, location, length);
    return attributed;
}

// Cutting "天 " shortens the text for the narrow picture. A text without that pair comes back
// unchanged.
std::string ActivityCellView::getTimeIndex(double time) {
    return kit::replaceAll(Utils::getTimeIndex(time), "天 ", "");
}

void ActivityCellView::setIsList(bool isList) {
    m_isList = isList;
    // The removal lasts across refills: resetLook does not add this label back, so later status
    // texts go to a label that is off the card.
    if (!isList) {
        m_status_label->removeFromSuperview();
    }
}

void ActivityCellView::setAcModel(const std::shared_ptr<WSActivityModel>& acModel) {
    // Must be stored before fillTexts, whose countdown refresh reads m_acModel and not the
    // argument. With null the card keeps its last texts and the refresh does nothing.
    m_acModel = acModel;
    if (!acModel) {
        return;
    }
    fillTexts(*acModel);
    resetLook();
    // Has to come last, since it overrides the picture, start text and colours set by the two
    // steps before it.
    applyStatus(*acModel);
}

void ActivityCellView::fillTexts(const WSActivityModel& activity) {
    setPicture("lb_normal.png");
    std::string money = std::to_string(activity.activity_money);
    m_name_label->setText(activity.activity_name + "的红包活动 #" + activity.activity_id);
    m_money_label->setText(money + "元 分" + std::to_string(activity.activity_count) + "份");
    std::string amount = money + "元";
    // Ranges count UTF-16 units, where "元" is one unit though it takes three bytes in UTF-8. For
    // "50元" the length is 3: the digits, units 0 and 1, become bold 22 and unit 2 gets size 13.
    AttributedString amountText = setFont(Font::boldSystem(22), 0, kit::utf16Length(amount) - 1, amount);
    amountText.setFont(Font::system(13), kit::utf16Length(amount) - 1, 1);
    m_lb_money_label->setAttributedText(amountText);
    m_photos_label->setText(activity.screen_count < 1 ? "" : "截图:" + std::to_string(activity.screen_count) + "张");
    m_startTime_label->setText("开抢时间 " + Utils::getTimeIndex(activity.startTime));
    m_lb_time_label->setText(getTimeIndex(activity.startTime));
    // A refilled row must not keep the previous activity's countdown.
    m_countdownLabel->setText("");
    refreshCountDownAction();
}

// Reverses showEnded, so a card that last showed an ended activity can show a running one. The
// stars, score and screenshot count come off; the countdown and the picture's line and time go
// back on.
void ActivityCellView::resetLook() {
    m_name_label->setTextColor(Color::black());
    if (m_starView) {
        m_starView->removeFromSuperview();
    }
    m_star_label->removeFromSuperview();
    m_photos_label->removeFromSuperview();
    addSubview(m_countdownLabel);
    m_lb_image->addSubview(m_lb_line);
    m_lb_image->addSubview(m_lb_time_label);
    m_status_label->setTextColor(StatusGrey);
    m_status_label->setText("");
    // Must follow the removal of the stars, because the layout checks whether they still have a
    // superview.
    resetFrame();
}

void ActivityCellView::applyStatus(const WSActivityModel& activity) {
    switch (activity.status) {
    case WSActivityModel::StatusJoined:
        m_status_label->setText("进行中");
        break;
    case WSActivityModel::StatusEnded:
        showEnded(activity);
        break;
    case WSActivityModel::StatusFull:
        setPicture("lb_full.png");
        // Replaces the start time written by fillTexts. The status text stays empty for a full
        // activity.
        m_startTime_label->setText("满员于 " + Utils::getTimeIndex(activity.fullTime));
        break;
    case WSActivityModel::StatusTaskFailed:
        // The full picture needs both a recorded fullTime and a record that is not a copy. With
        // fullTime 0, or with is_copy set, the normal one is shown.
        setPicture(activity.fullTime != 0 && !activity.is_copy ? "lb_full.png" : "lb_normal.png");
        m_status_label->setText("任务失败");
        break;
    case WSActivityModel::StatusCompleted:
        m_status_label->setText("已完成");
        break;
    // Any other status keeps the look resetLook left: normal picture, start time and no status
    // text.
    default:
        break;
    }
}

void ActivityCellView::showEnded(const WSActivityModel& activity) {
    setPicture("lb_finished.png");
    // For an ended activity the user's result comes from is_for_me: 2 is completed, 1 is failed,
    // and other values show nothing.
    m_status_label->setText(activity.is_for_me == 2 ? "已完成" : activity.is_for_me == 1 ? "任务失败" : "");
    m_name_label->setTextColor(CardTextGrey);
    m_status_label->setTextColor(CardTextGrey);
    m_startTime_label->setText("结束于 " + Utils::getTimeIndex(activity.startTime));
    m_countdownLabel->removeFromSuperview();
    m_lb_line->removeFromSuperview();
    m_lb_time_label->removeFromSuperview();
    // The stars are built on first need, so this must run before m_starView is used below.
    getStarView();
    m_starView->setScore(activity.avg_score);
    // A score of 0 is shown as not yet rated.
    m_star_label->setText(activity.avg_score == 0 ? "（暂无评分）" : activity_score::rated(activity.avg_score));
    addSubview(m_starView);
    addSubview(m_star_label);
    addSubview(m_photos_label);
    // A second layout is needed, because resetLook placed the rows before the stars were added.
    resetFrame();
}

void ActivityCellView::getStarView() {
    if (m_starView) {
        return;
    }
    m_starView = StarsView::initWithStarSize({StarsView::SmallStarSide, StarsView::SmallStarSide},
                                             StarsView::SmallStarSpace, StarsView::RatingStarCount);
    m_starView->setSelectable(false);
    Rect frame = m_starView->frame();
    // The frame is made 2 larger each way, and resetFrame uses this enlarged size to place the
    // score text and the rows below.
    m_starView->setFrame({0, 0, frame.size.width + 2, frame.size.height + 2});
}

// The column starts at x 98. Without stars the money row is at y 38, the start time at 56 and the
// countdown at 74. With stars of height h, they sit at 40 and the money row moves to 43 + h, with
// the others following 18 apart.
void ActivityCellView::resetFrame() {
    double x = 15 + CardPictureWidth + m_or_X;
    m_name_label->setFrame({x, NameTop, m_name_label->frame().size.width, NameHeight});
    double y = NameTop + NameHeight + CardRowGap;
    if (m_starView && m_starView->superview()) {
        Rect stars = m_starView->frame();
        double starsY = NameTop + NameHeight + 5;
        m_starView->setFrame({x, starsY, stars.size.width, stars.size.height});
        m_star_label->setFrame({x + stars.size.width + 2, starsY, 100, CardRowHeight});
        y = starsY + stars.size.height + CardRowGap;
    }
    m_money_label->setFrame({x, y, 90, CardRowHeight});
    m_photos_label->setFrame({x + 90, y, 60, CardRowHeight});
    y += CardRowHeight + CardRowGap;
    m_startTime_label->setFrame({x, y, 150, CardRowHeight});
    y += CardRowHeight + CardRowGap;
    m_countdownLabel->setFrame({x, y, 180, CardRowHeight});
}

void ActivityCellView::refreshCountDownAction() {
    if (!m_acModel) {
        return;
    }
    std::optional<std::string> left = Utils::timecutDownStringFronTimeInterval(m_acModel->startTime);
    // Returning without writing keeps the label as it is: empty right after a refill, or the last
    // countdown text on a later refresh.
    if (!left) {
        return;
    }
    m_countdownLabel->setText("距离开抢还剩 " + *left);
    // Searching back from position 0 can match only at the very start, so a text beginning with
    // "00" turns red while one with "00" further along stays grey.
    m_countdownLabel->setTextColor(left->rfind("00", 0) == 0 ? SoonRed : CardTextGrey);
}
