/*
 * Supplies the behaviour and the building blocks that the task pages deriving from this class have
 * in common. Showing a page reveals the navigation bar and records a page view, and leaving by the
 * left button posts a notification first. The text helpers only compose strings, while the layout
 * helpers create views and mostly return the view or its bottom edge, so that a page can place the
 * next part below it.
 */
#include "TaskPageViewController.h"

#include "CreditColors.h"
#include "UIImageView_SeperateLine.h"
#include "UILabel_Utils.h"
#include "Utils.h"
#include "net/state/StatUtils.h"

#include "kit/base/AppContext.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ScrollView.h"

using kit::ui::Color;
using kit::ui::Font;
using kit::ui::Rect;

void TaskPageViewController::viewWillAppear(bool animated) {
    MMViewController::viewWillAppear(animated);
    if (auto nav = navigationController()) {
        nav->setNavigationBarHidden(false, false);
    }
    // Runs on each appearance, so coming back to the page from a screen above it records another
    // view.
    StatUtils::defStatUtils()->cachePVStatWithPVID(PageID);
}

void TaskPageViewController::navLeftButtonAction() {
    // Posted before the base class handles the button, so observers are told while the page has
    // not yet begun to leave.
    kit::AppContext::current().notifications().post(LeftNotification);
    MMViewController::navLeftButtonAction();
}

std::string TaskPageViewController::awardTitle(const std::string& title) {
    return "“" + title + "”奖励";
}

kit::ui::AttributedString TaskPageViewController::creditsLine(const std::string& lead, const std::string& title,
                                                              const std::string& tail) {
    std::string quoted = "“" + title + "”";
    kit::ui::AttributedString line(lead + quoted + tail);
    // Start and length of the red range are measured by AttributedString itself. The size of a
    // std::string counts bytes, and these texts hold characters of several bytes, so byte counts
    // would not mark the title.
    line.setColor(credit_colors::brandRed(), kit::ui::AttributedString(lead).length(),
                  kit::ui::AttributedString(quoted).length());
    return line;
}

std::string TaskPageViewController::progressText(int64_t done, int64_t all) {
    std::string text = "今日完成：" + Utils::stringFromInteger(done) + "/" + Utils::stringFromInteger(all);
    // 1 of 3 gets the unfinished mark; 3 of 3 is shown without it.
    return done < all ? text + "（未完成）" : text;
}

// Prints the difference as it is, so `done` must not exceed `all`: 1 of 3 names 2 still to do.
std::string TaskPageViewController::progressLeftText(int64_t done, int64_t all) {
    return "今日完成：" + Utils::stringFromInteger(done) + "/" + Utils::stringFromInteger(all) + "(还有" +
           Utils::stringFromInteger(all - done) + "次待完成)";
}

void TaskPageViewController::buildPage(const std::shared_ptr<TaskModel>& task) {
    // A null task is allowed here and gives an empty title.
    setTitle(task ? task->title : "");
    view()->setBackgroundColor(pageBackground());
}

std::shared_ptr<kit::ui::ScrollView> TaskPageViewController::makeContentView(const Rect& frame) {
    auto contentView = std::make_shared<kit::ui::ScrollView>(frame);
    contentView->setAutoresizingMask(kit::ui::Autoresizing::FlexibleHeight);
    contentView->setBackgroundColor(Color::clear());
    contentView->setShowsVerticalScrollIndicator(false);
    return contentView;
}

std::shared_ptr<kit::ui::Label> TaskPageViewController::addLabel(kit::ui::View& parent, const Rect& frame, double size,
                                                                 const std::string& text) {
    auto label = UILabel_Utils::defLabelWithFrame(frame, Font::system(size));
    label->setTextColor(Color::black());
    label->setText(text);
    parent.addSubview(label);
    return label;
}

double TaskPageViewController::addRulesHeading(kit::ui::View& parent, double x, double top, double lineWidth) {
    auto line = UIImageView_SeperateLine::perMaxSeperateLineWithPosition(top + 20);
    Rect frame = line->frame();
    // Only the vertical position and thickness of the ready-made line are kept; it is moved to the
    // left edge and given the caller's width.
    line->setFrame({0, frame.minY(), lineWidth, frame.height()});
    parent.addSubview(line);
    // The heading is 20 high and starts 20 below the line, so the returned bottom lies 40 under
    // the line's lower edge.
    return addLabel(parent, {x, line->frame().maxY() + 20, 100, 20}, 17, "任务说明")->frame().maxY();
}

std::shared_ptr<kit::ui::Label> TaskPageViewController::addExplanation(kit::ui::View& parent, double x, double top,
                                                                       double width, double size,
                                                                       const std::string& text) {
    // Text is measured with the same font size and width the label gets, otherwise the height
    // would not fit the wrapping. A measured height of 60 gives a label 80 high.
    double height = Utils::sizeWithString(text, {width, 300}, Font::system(size)).height + 20;
    return addLabel(parent, {x, top, width, height}, size, text);
}

// Unlike addLabel, this does not attach the view: the caller adds the button to a parent and gives
// it its action.
std::shared_ptr<kit::ui::Button> TaskPageViewController::brandButton(const Rect& frame, const std::string& title,
                                                                     double cornerRadius) {
    auto button = kit::ui::Button::make(kit::ui::ButtonType::Custom, frame);
    button->setBackgroundColor(credit_colors::brandRed());
    button->setCornerRadius(cornerRadius);
    button->setTitle(title);
    button->setTitleColor(Color::white());
    return button;
}
