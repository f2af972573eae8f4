/*
 * Builds a page without controls of its own from one task record, working downwards. buildHead
 * returns the bottom of its last line, the rules heading is placed from that, and the explanation
 * from the heading.
 */
#include "TaskAttViewController.h"

#include "SignViewController.h"
#include "Utils.h"

#include "kit/ui/Label.h"
#include "kit/ui/ScrollView.h"

namespace {

constexpr double SignInPageLeft = 20;

} // namespace

void TaskAttViewController::viewDidLoad() {
    MMViewController::viewDidLoad();
    // An empty record stands in for a missing task, so the code below can read m_task without null
    // checks.
    if (!m_task) {
        m_task = std::make_shared<TaskModel>();
    }
    buildPage(m_task);
    // The scroll view must exist before buildHead runs, since its labels are added to it.
    m_contentView = makeContentView(view()->bounds());
    view()->addSubview(m_contentView);

    double width = view()->bounds().width() - 2 * SignInPageLeft;
    double headingBottom = addRulesHeading(*m_contentView, SignInPageLeft, buildHead(width), view()->bounds().width());
    auto rules = addExplanation(*m_contentView, SignInPageLeft, headingBottom, width, 13, Rules);
    m_contentView->setContentSize({width, rules->frame().maxY() + 20});
}

// The award title, today's result, tomorrow's award and the progress; returns the progress line's
// bottom.
double TaskAttViewController::buildHead(double width) {
    auto title = addLabel(*m_contentView, {SignInPageLeft, 15, width, 20}, 17, awardTitle(m_task->title));
    double top = title->frame().maxY() + 5;
    // Before today's sign-in the result line is not created, m_conLabel stays null and the lines
    // below move up into its place.
    if (m_task->userNum >= 1) {
        m_conLabel = addLabel(*m_contentView, {SignInPageLeft, top, width, 50}, 12.5);
        m_conLabel->setAttributedText(creditsLine(
            "今日你", m_task->title, "已获得" + Utils::stringFromInteger(m_task->score) + "个积分，继续加油哦"));
        m_conLabel->setTextColor(greyText());
        top = m_conLabel->frame().maxY() + 5;
    }
    // The award is worked out from the record's score, done or not: 5 gives 10, any other score
    // 20.
    auto tomorrow =
        addLabel(*m_contentView, {SignInPageLeft, top, width, 16}, 14,
                 "明日奖励：" + Utils::stringFromInteger(SignViewController::tomorrowAward(m_task->score)) + "积分");
    return addLabel(*m_contentView, {SignInPageLeft, tomorrow->frame().maxY(), width, 16}, 14,
                    "今日完成：" + Utils::stringFromInteger(m_task->userNum) + "/" +
                        Utils::stringFromInteger(m_task->allNum))
        ->frame()
        .maxY();
}
