/*
 * Builds the page where a user enters a friend's code for a task, and reports the result of
 * sending it. The layout runs from top to bottom: each builder places its views under the bottom
 * edge of the part before, so the builders must run in the order viewDidLoad gives them. The
 * counts in the task then choose between a closing success text and the code form. A tap passes
 * from taskAction to requestUseCode, and the reply to handleUseCode, which updates the task model
 * and turns the form into the success text in place.
 */
#include "TaskInputCodeViewController.h"

#include "AppConfig.h"
#include "CreditColors.h"
#include "MMHTTPRequest.h"
#include "Utils.h"

#include "kit/base/AppContext.h"
#include "kit/ui/Button.h"
#include "kit/ui/KeyboardAvoidingScrollView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TextField.h"

using kit::ui::Color;
using kit::ui::Rect;

namespace {

constexpr double CodePageLeft = 26;

// Shared by buildDone and handleUseCode, so a page opened after completion and one completed on
// screen read the same.
std::string successText(int64_t score) {
    return "已成功提交，你已获得" + Utils::stringFromInteger(score) + "积分奖励";
}

} // namespace

void TaskInputCodeViewController::viewDidLoad() {
    MMViewController::viewDidLoad();
    // The builders below read m_task without checking it, so an empty model takes the place of an
    // unset one. Its counts are 0 and 0, which are equal, so that page takes the buildDone branch
    // and has no form.
    if (!m_task) {
        m_task = std::make_shared<TaskModel>();
    }
    buildPage(m_task);
    m_contentView = std::make_shared<kit::ui::KeyboardAvoidingScrollView>(view()->bounds());
    m_contentView->setAutoresizingMask(kit::ui::Autoresizing::FlexibleWidth | kit::ui::Autoresizing::FlexibleHeight);
    m_contentView->setBackgroundColor(Color::clear());
    view()->addSubview(m_contentView);

    // Must come before the heading: it creates m_doneLabel, whose bottom edge (77 + 16 = 93) is
    // where the rules heading starts from.
    buildHead();
    double width = viewWidth() - 2 * CodePageLeft;
    double headingBottom = addRulesHeading(*m_contentView, CodePageLeft, m_doneLabel->frame().maxY(), viewWidth());
    std::string explanation = "1、输入小伙伴的邀请码至下方输入框内\n2、点击“提交邀请码\n3、你和你的小伙伴都可以获得+" +
                              Utils::stringFromInteger(m_task->score) + "积分奖励";
    double top = addExplanation(*m_contentView, CodePageLeft, headingBottom, width, 13, explanation)->frame().maxY();
    if (m_task->userNum == m_task->allNum) {
        buildDone(top);
    } else {
        buildCodeForm(top);
    }
}

void TaskInputCodeViewController::buildHead() {
    double width = viewWidth() - 2 * CodePageLeft;
    addLabel(*m_contentView, {CodePageLeft, 15, width, 20}, 17, awardTitle(m_task->title));
    m_conLabel = addLabel(*m_contentView, {CodePageLeft, 40, width, 16}, 12.5);
    m_conLabel->setTextColor(greyText());
    showCredits();
    addLabel(*m_contentView, {CodePageLeft, 61, width, 16}, 14,
             "奖励：" + Utils::stringFromInteger(m_task->score) + "积分");
    m_doneLabel =
        addLabel(*m_contentView, {CodePageLeft, 77, width, 16}, 14, progressText(m_task->userNum, m_task->allNum));
}

// Total earned so far, as the score of one completion times the completions: a score of 50 done
// twice shows 100. With no completion yet the line is blank but keeps its place. Called while the
// head is built and again after an accepted code.
void TaskInputCodeViewController::showCredits() {
    if (m_task->userNum >= 1) {
        m_conLabel->setAttributedText(creditsLine(
            "你", m_task->title, "已获得" + Utils::stringFromInteger(m_task->score * m_task->userNum) + "个积分"));
    } else {
        m_conLabel->setText("");
    }
}

void TaskInputCodeViewController::buildDone(double top) {
    m_attLabel = addLabel(*m_contentView, {CodePageLeft, top, viewWidth() - 2 * CodePageLeft, 20}, 13,
                          successText(m_task->score));
    m_attLabel->setTextColor(credit_colors::brandRed());
}

// Stacks the field, the note and the button below `top`: field from top + 5 to top + 35, note from
// top + 45 to top + 85, button from top + 95 to top + 139. The content height becomes top + 159,
// which leaves 20 under the button.
void TaskInputCodeViewController::buildCodeForm(double top) {
    double width = viewWidth() - 2 * CodePageLeft;
    m_textField = std::make_shared<kit::ui::TextField>(Rect{CodePageLeft, top + 5, width, 30});
    m_textField->setBorderWidth(0.5);
    m_textField->setBorderColor(Color::fromRGB(191, 191, 191));
    m_textField->setLeftView(std::make_shared<kit::ui::View>(Rect{0, 0, 10, 30}));
    m_textField->setLeftViewMode(kit::ui::TextFieldViewMode::Always);
    m_textField->setPlaceholder("输入好友的邀请码");
    m_contentView->addSubview(m_textField);

    m_attLabel = addLabel(*m_contentView, {CodePageLeft, m_textField->frame().maxY() + 10, width, 40}, 13,
                          "注：邀请码有效期为一个月，加积分可能会有延迟，请耐心等待。");
    m_attLabel->setTextColor(fieldGrey());

    m_submitBtn = brandButton({CodePageLeft, m_attLabel->frame().maxY() + 10, width, 44}, "提交邀请码", 5);
    m_submitBtn->setEnabled(m_task->userNum < m_task->allNum);
    // The page owns the button and the button owns this handler, so a strong capture would be a
    // cycle that keeps both alive.
    auto weak = weakSelf<TaskInputCodeViewController>();
    m_submitBtn->addTarget(kit::ui::ControlEvent::TouchUpInside, [weak](kit::ui::Control&) {
        if (auto page = weak.lock()) {
            page->taskAction();
        }
    });
    m_contentView->addSubview(m_submitBtn);
    m_contentView->setContentSize({width, m_submitBtn->frame().maxY() + 20});
}

void TaskInputCodeViewController::taskAction() {
    // Field and button are null when the page opened as done and again after an accepted code; a
    // disabled button means a request is still open or the task allows no more codes.
    if (!m_textField || !m_submitBtn || !m_submitBtn->isEnabled()) {
        return;
    }
    // Trimming comes before the empty check, so a code of blanks and line breaks is refused here
    // and no request is sent.
    std::string code = Utils::removeBothEndsSpacesAndEnter(m_textField->text());
    if (code.empty()) {
        Utils::showCusRe("请输入邀请码");
        return;
    }
    requestUseCode(code);
}

// One code goes out once: the button stays off until the server has answered.
void TaskInputCodeViewController::requestUseCode(const std::string& code) {
    m_submitBtn->setEnabled(false);
    auto weak = weakSelf<TaskInputCodeViewController>();
    // Without a device id the parameter is still sent, as an empty string.
    MMHTTPRequest::Pairs pairs = {{"device_id", Utils::getUUID().value_or("")}, {"request_code", code}};
    m_useCodeRequest.start(
        MMHTTPRequest::postFormWithBaseURLString(AppConfig::shared()->apiRoot() + UseCodePath, pairs, {}),
        [weak](const MMReplyEnvelope& reply) {
            if (auto page = weak.lock()) {
                page->handleUseCode(reply);
            }
        });
}

void TaskInputCodeViewController::handleUseCode(const MMReplyEnvelope& reply) {
    if (!reply.succeeded()) {
        // A refused code leaves the form in place with the typed text, and the button comes back
        // on for another try as long as completions remain.
        m_submitBtn->setEnabled(m_task->userNum < m_task->allNum);
        Utils::showCusRe(reply.messageOr("提交失败"));
        return;
    }
    kit::AppContext::current().notifications().post("GetUserTaskList");
    std::string text = successText(m_task->score);
    Utils::showCusRe(text);
    // Both frames are read while the field still exists: the note moves up to the field's top
    // edge, filling the gap the field leaves, and keeps its own left edge and size.
    Rect field = m_textField->frame();
    Rect note = m_attLabel->frame();
    m_attLabel->setFrame({note.minX(), field.minY(), note.width(), note.height()});
    m_attLabel->setText(text);
    m_attLabel->setTextColor(credit_colors::brandRed());
    m_textField->resignFirstResponder();
    m_submitBtn->removeFromSuperview();
    m_textField->removeFromSuperview();
    // Dropping the pointers as well as the views is what makes a later taskAction return at its
    // first check.
    m_submitBtn.reset();
    m_textField.reset();
    // The count must rise before showCredits reads it: from 0 to 1 with a score of 50, the blank
    // line becomes one naming 50. The model is shared, so other holders of the same pointer see
    // the new count too.
    ++m_task->userNum;
    showCredits();
}
