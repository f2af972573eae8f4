/*
 * Stacks three framed boxes and ties their controls to the panel's three actions. Panels have to
 * come from initWithFrame: createUI needs weak pointers to the panel, and these exist only once a
 * shared pointer owns it, so the constructor alone leaves the panel empty. Box titles are read
 * from the configuration while building, the share text and the strategy address at the tap. The
 * activity is read only by the actions, so it can be set after the boxes are built.
 */
#include "StepView.h"

#include "ActivityConfigEntries.h"
#include "ActivityModel.h"
#include "ActivityScreens.h"
#include "ActivityStyle.h"
#include "OpenOAuthManager.h"
#include "Utils.h"
#include "WSActivityModel.h"
#include "net/state/MMUserInfoManager.h"
#include "union/ActivityConfig.h"

#include "kit/base/Text.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Label.h"

#include <nlohmann/json.hpp>

using kit::ui::Rect;

namespace {

constexpr double StepMargin = 10;
constexpr double Inset = 15;
constexpr double LinkBoxHeight = 80;
// The share to the timeline that carries the activity's code picture.
constexpr int64_t ActivityShareMenu = 100;
constexpr const char* StepOneText =
    "活动上线后，请时刻关注你的活动微信号，及时响应来自活动用户的请求，并告知对方你的露米码";

} // namespace

std::shared_ptr<StepView> StepView::initWithFrame(const Rect& frame) {
    auto steps = std::make_shared<StepView>(frame);
    steps->createUI();
    return steps;
}

StepView::StepView(const Rect& frame) : View(frame) {
    setBackgroundColor(kit::ui::Color::clear());
}

void StepView::createUI() {
    // Each box is placed from the bottom of the one above. With a first box 135 high, it ends at
    // 10 + 135 = 145, the second runs from 155 to 235 and the third starts at 245.
    auto one = getStepOneView();
    auto two = getStepTwoView(one->frame().maxY() + StepMargin);
    getStepThreeView(two->frame().maxY() + StepMargin);
}

std::shared_ptr<kit::ui::View> StepView::getStepOneView() {
    double screenWidth = bounds().size.width;
    double width = screenWidth - 2 * StepMargin;
    // Only a panel exactly 375 or 414 wide gets the lower box. The description wraps within the
    // panel's width less 50, which is 325 at a width of 375.
    double height = screenWidth == 375 || screenWidth == 414 ? 135 : 150;
    auto box = std::make_shared<kit::ui::View>(Rect{StepMargin, StepMargin, width, height});
    activity_style::frameBox(*box);
    auto title = activity_style::label({Inset, Inset, width - 2 * Inset, 20},
                                       ActivityConfig::text(activity_config::ShareStepEntry, "title"),
                                       kit::ui::Font::boldSystem(14), activity_style::darkText());
    box->addSubview(title);
    // The height comes from the built-in text, measured within at most 80, while the label shows
    // the configured one. The button is placed below the label, so this height also decides where
    // the button sits.
    kit::ui::Size descSize = Utils::sizeWithString(StepOneText, {width - 2 * Inset, 80}, kit::ui::Font::system(14));
    auto desc = activity_style::label({Inset, title->frame().maxY() + 5, width - 2 * Inset, descSize.height},
                                      ActivityConfig::text(activity_config::ShareStepEntry, "desc"),
                                      kit::ui::Font::system(14), activity_style::darkText());
    desc->setNumberOfLines(0);
    desc->setLineBreakMode(kit::ui::LineBreakMode::WordWrap);
    box->addSubview(desc);
    box->addSubview(activity_style::filledButton({Inset, desc->frame().maxY() + 10, width - 2 * Inset, 35},
                                                 "去朋友圈分享 “露米码” ", activity_style::orange(),
                                                 weakAction(&StepView::shareAction)));
    addSubview(box);
    return box;
}

std::shared_ptr<kit::ui::View> StepView::getStepTwoView(double top) {
    return linkBox(top, ActivityConfig::text(activity_config::PreviewStepEntry, "title"), "预览红包活动", "立即预览",
                   weakAction(&StepView::preTapAction));
}

std::shared_ptr<kit::ui::View> StepView::getStepThreeView(double top) {
    return linkBox(top, ActivityConfig::text(activity_config::StrategyStepEntry, "title"), "红包活动攻略", "立即查看",
                   weakAction(&StepView::gotoStraVC));
}

std::function<void()> StepView::weakAction(void (StepView::*action)()) {
    // The returned action ends up in buttons and recognizers inside the panel's own subviews, so a
    // strong pointer would make the panel keep itself alive. Once the panel is gone, the action
    // does nothing.
    std::weak_ptr<StepView> weak = sharedSelf<StepView>();
    return [weak, action] {
        if (auto steps = weak.lock()) {
            ((*steps).*action)();
        }
    };
}

std::shared_ptr<kit::ui::View> StepView::linkBox(double top, const std::string& title, const std::string& rowText,
                                                 const std::string& buttonTitle, std::function<void()> action) {
    double width = bounds().size.width - 2 * StepMargin;
    auto box = std::make_shared<kit::ui::View>(Rect{StepMargin, top, width, LinkBoxHeight});
    activity_style::frameBox(*box);
    box->addSubview(activity_style::label({Inset, Inset, width - 2 * Inset, 20}, title, kit::ui::Font::boldSystem(14),
                                          activity_style::darkText()));
    auto line = std::make_shared<kit::ui::View>(Rect{0, 40, width, 0.5});
    line->setBackgroundColor(activity_style::frameGrey());
    box->addSubview(line);
    // The title ends at 35, the line lies at 40, and the row fills 40.5 to 79.5, just inside the
    // box's 80.
    auto row = std::make_shared<kit::ui::View>(Rect{0, 40.5, width, 39});
    row->addGestureRecognizer(
        std::make_shared<kit::ui::TapGestureRecognizer>([action](kit::ui::GestureRecognizer&) { action(); }));
    row->addSubview(
        activity_style::label({Inset, 5, 120, 30}, rowText, kit::ui::Font::system(16), activity_style::orange()));
    // The button gets the same action as the row's recognizer, so the row's text and its button
    // lead to the same place.
    row->addSubview(activity_style::arrowButton({width - 100, 5, 80, 30}, buttonTitle, action));
    box->addSubview(row);
    addSubview(box);
    return box;
}

std::string StepView::shareText() const {
    std::optional<kit::Value> info = MMUserInfoManager::sharedPaser()->weishangInfo();
    // Without user information the code is empty, so the place is blanked and the raw "{code}" is
    // not shared. A text such as "{code} from {start time}" with the code A1 becomes "A1 from
    // {start time}" here, and the return below fills in the time.
    std::string text = kit::replaceAll(ActivityConfig::text(activity_config::ShareTextEntry, "title"), "{code}",
                                       info ? kit::readText(*info, "code") : std::string());
    double start = m_activityModel ? m_activityModel->startTime : 0;
    return kit::replaceAll(std::move(text), "{start time}", Utils::timeStringWithInterval(start, "MM月dd日 HH时mm分"));
}

void StepView::shareAction() {
    // The text is put together anew for each tap, so it uses the activity and the seller's code as
    // they are at that moment.
    OpenOAuthManager::sharedManager()->shareToWechatFriends(
        shareText(), ActivityConfig::text(activity_config::ShareTextEntry, "desc"), ActivityShareMenu);
}

void StepView::preTapAction() {
    // Without an activity there is no id to preview, so the tap is ignored.
    if (!m_activityModel) {
        return;
    }
    // The preview knows the seller's activity by its own id; the rest comes from the list reply.
    auto preview = std::make_shared<WSActivityModel>();
    // The zu_id of one model becomes the activity_id of the other; the two must not be matched by
    // name. This record is filled by hand and does not pass through initWithDic, so no status is
    // derived for it.
    preview->activity_id = m_activityModel->zu_id;
    preview->onlineTime = m_activityModel->onlineTime;
    std::optional<kit::Value> user = MMUserInfoManager::sharedPaser()->curUserInfo();
    // Missing user information leaves the uid empty, and the preview still opens.
    preview->zu_ws_uid = user ? kit::readText(*user, "uid") : std::string();
    activityScreens::pushActivityPreview(preview, 1);
}

void StepView::gotoStraVC() {
    // The title is fixed and repeats the row's text; only the address is configured.
    activityScreens::pushStrategy("红包活动攻略", ActivityConfig::text(activity_config::StrategyStepEntry, "desc"));
}
