/*
 * Builds one scrolling page from a TaskModel, top to bottom: each part starts at the bottom edge
 * of the part before it, and the last edge sets the scrollable height. The record is shared with
 * whoever set it rather than copied, so a completion counted in suggestSucess shows in their
 * record too. That method rewrites two labels made by buildHead, so it relies on viewDidLoad
 * having run first.
 */
#include "CreTaskViewController.h"

#include "AppDelegate.h"
#include "BundlePicture.h"
#include "CreTaskInviteViewController.h"
#include "SuggestViewController.h"
#include "Utils.h"

#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ScrollView.h"

using kit::ui::Rect;

namespace {

constexpr double TaskPageLeft = 20;
constexpr const char* VoteExplanation =
    "对你认为值得买的抢购商品点@“值”\n点“值”能帮助大家看到真正的好抢购,越值的商品,越容易被更多人看到。\n值不值，"
    "大家说了算！\n\n1、点击商品右侧更多按钮\n2、点“值”后,即可获得积分";

} // namespace

std::string CreTaskViewController::explanationOf(const TaskModel& task) {
    if (task.taskID == VoteTask) {
        return VoteExplanation;
    }
    if (task.taskID == ShareTask) {
        // The award comes from the record, so a task worth 5 credits reads "5积分" here and in the
        // head of the page.
        return "在微信朋友圈、QQ空间和微博中分享你发现的实惠商品,就能获得" + Utils::stringFromInteger(task.score) +
               "积分。";
    }
    // buildExplanation still adds its label for an empty text and goes on from that label's bottom
    // edge.
    return {};
}

void CreTaskViewController::viewDidLoad() {
    MMViewController::viewDidLoad();
    // With no record set beforehand the page works on a default TaskModel, so the build steps
    // below can dereference m_task without checks.
    if (!m_task) {
        m_task = std::make_shared<TaskModel>();
    }
    buildPage(m_task);
    m_contentView = makeContentView(view()->frame());
    view()->addSubview(m_contentView);

    buildHead();
    double width = viewWidth() - 2 * TaskPageLeft;
    // buildHead has to come first, because the rules heading hangs from the bottom of m_doneLabel.
    // The nested calls then pass the running edge on: explanation first, extras below it.
    double bottom = buildTaskExtras(buildExplanation(m_doneLabel->frame().maxY()));
    // Leaves 20 points free under the last item: extras ending at 480 give a content height of
    // 500.
    m_contentView->setContentSize({width, bottom + 20});
}

void CreTaskViewController::buildHead() {
    double width = viewWidth() - 2 * TaskPageLeft;
    addLabel(*m_contentView, {TaskPageLeft, 15, width, 20}, 17, awardTitle(m_task->title));
    m_conLabel = addLabel(*m_contentView, {TaskPageLeft, 40, width, 40}, 12.5);
    m_conLabel->setTextColor(greyText());
    // The total is the number of completions times the award, so 3 completions at 5 credits read
    // as 15. With none yet, the line invites the user instead of showing a zero.
    if (m_task->userNum != 0) {
        showCredits("今日你",
                    "已获得" + Utils::stringFromInteger(m_task->userNum * m_task->score) + "个积分,继续加油哦");
    } else {
        showCredits("今日你还没有", "实惠商品,赶快分享,获得积分吧");
    }
    addLabel(*m_contentView, {TaskPageLeft, 85, width, 16}, 14,
             "每次奖励：+" + Utils::stringFromInteger(m_task->score) + "积分");
    m_doneLabel =
        addLabel(*m_contentView, {TaskPageLeft, 101, width, 16}, 14, progressText(m_task->userNum, m_task->allNum));
}

double CreTaskViewController::buildExplanation(double top) {
    double width = viewWidth() - 2 * TaskPageLeft;
    double headingBottom = addRulesHeading(*m_contentView, TaskPageLeft, top, viewWidth());
    auto explanation = addExplanation(*m_contentView, TaskPageLeft, headingBottom, width, 13, explanationOf(*m_task));
    return explanation->frame().maxY();
}

// What follows the explanation: the invite button, the share steps with their picture, or the
// picture of the vote.
double CreTaskViewController::buildTaskExtras(double top) {
    double width = viewWidth() - 2 * TaskPageLeft;
    // Places a bundled picture at its own size in the middle of the content view and returns its
    // bottom edge. In a 320 wide view a picture 200 wide starts at 60.
    auto centredPicture = [this](const char* name, double pictureTop) {
        kit::ui::ImagePtr image = bundlePicture(name);
        // A picture that can't be loaded counts as 0 by 0, so the returned edge is pictureTop and
        // the items below close up.
        kit::ui::Size size = image ? image->size() : kit::ui::Size{};
        auto picture = std::make_shared<kit::ui::ImageView>(
            Rect{(m_contentView->frame().width() - size.width) / 2, pictureTop, size.width, size.height});
        picture->setImage(image);
        m_contentView->addSubview(picture);
        return picture->frame().maxY();
    };
    switch (m_task->taskID) {
    case InviteTask: {
        auto invite = brandButton({40, top, m_contentView->frame().width() - 80, 44}, "这就去邀请", 5);
        invite->setTag(m_task->taskID);
        // The page owns the button through m_contentView, so a strong capture would form a cycle
        // that keeps both alive.
        auto weak = weakSelf<CreTaskViewController>();
        invite->addTarget(kit::ui::ControlEvent::TouchUpInside, [weak](kit::ui::Control&) {
            if (auto page = weak.lock()) {
                page->taskAction();
            }
        });
        m_contentView->addSubview(invite);
        return invite->frame().maxY();
    }
    case ShareTask: {
        auto steps = addLabel(*m_contentView, {TaskPageLeft, top, width, 40}, 13, "1、打开商品详情页\n2、点击分享按钮");
        double pictureBottom = centredPicture("task_share.png", steps->frame().maxY() + 5);
        return addLabel(*m_contentView, {TaskPageLeft, pictureBottom, width, 45}, 13,
                        "3、选择想要分享的平台\n4、分享成功后,返回露米购物助手即可获得积分奖励")
            ->frame()
            .maxY();
    }
    case VoteTask:
        return centredPicture("fond_right.png", top + 10);
    default:
        return top;
    }
}

void CreTaskViewController::showCredits(const std::string& lead, const std::string& tail) {
    m_conLabel->setAttributedText(creditsLine(lead, m_task->title, tail));
}

void CreTaskViewController::taskAction() {
    auto nav = AppDelegate::current() ? AppDelegate::current()->nav() : nullptr;
    if (!nav) {
        return;
    }
    if (m_task->taskID == FeedbackTask) {
        auto feedback = std::make_shared<SuggestViewController>();
        // Set before the push so that the feedback page can report back from the moment it is
        // shown; the reference is weak and gives it no ownership of this page.
        feedback->setDelegate(weakSelf<CreTaskViewController>());
        nav->pushViewController(feedback, true);
    } else if (m_task->taskID == InviteTask) {
        auto invite = std::make_shared<CreTaskInviteViewController>();
        // The invite page gets the same record, not a copy, so both pages see one count.
        invite->setTaskModel(m_task);
        nav->pushViewController(invite, true);
    }
}

void CreTaskViewController::suggestSucess() {
    // Once the day's allowance is used up, say 3 of 3, a further feedback changes neither the
    // count nor the texts.
    if (m_task->taskID != FeedbackTask || m_task->userNum >= m_task->allNum) {
        return;
    }
    // Counted before the texts are made, since both read the new value: going from 1 to 2 at 10
    // credits shows 20.
    ++m_task->userNum;
    showCredits("你", "已获得" + Utils::stringFromInteger(m_task->score * m_task->userNum) + "个积分,继续加油哦");
    m_doneLabel->setText(progressLeftText(m_task->userNum, m_task->allNum));
}
