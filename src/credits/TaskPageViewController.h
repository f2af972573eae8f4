#pragma once
// What the credit task pages (task detail, invite friends, invitation code, sign-in summary) share:
// the page view counted as "D01" when a page shows, the back button that tells the task lists to
// count their own page view again ("MyCreditViewStatPV"), and the pieces every page lays out alike
// (the award title, the line naming the credits earned with the task's title in brand red, today's
// progress, the "任务说明" heading and the explanation text).

#include "MMViewController.h"
#include "TaskModel.h"

#include "kit/ui/AttributedString.h"
#include "kit/ui/Color.h"
#include "kit/ui/Font.h"
#include "kit/ui/Geometry.h"

#include <cstdint>
#include <memory>
#include <string>

namespace kit::ui {
class Button;
class Label;
class ScrollView;
} // namespace kit::ui

class TaskPageViewController : public MMViewController {
public:
    static constexpr const char* PageID = "D01";
    static constexpr const char* LeftNotification = "MyCreditViewStatPV";

    void viewWillAppear(bool animated) override;
    // Tells the task lists the page was left, then pops it.
    void navLeftButtonAction() override;

    static kit::ui::Color pageBackground() { return kit::ui::Color::fromRGB(249, 249, 249); }
    static kit::ui::Color greyText() { return kit::ui::Color::fromRGB(128, 128, 128); }
    static kit::ui::Color fieldGrey() { return kit::ui::Color::fromRGB(166, 166, 166); }

    // "“<title>”奖励".
    static std::string awardTitle(const std::string& title);
    // `lead` + "“<title>”" + `tail`, the quoted title in brand red.
    static kit::ui::AttributedString creditsLine(const std::string& lead, const std::string& title,
                                                 const std::string& tail);
    // "今日完成：<done>/<all>", as "…（未完成）" while `done` is below `all`.
    static std::string progressText(int64_t done, int64_t all);
    // After one more completion on the page: "今日完成：<done>/<all>(还有<left>次待完成)".
    static std::string progressLeftText(int64_t done, int64_t all);

protected:
    // The page's title and background; the caller adds the scroll view it made.
    void buildPage(const std::shared_ptr<TaskModel>& task);
    // The page's scroll view: clear, without a vertical indicator, growing with the page's height.
    static std::shared_ptr<kit::ui::ScrollView> makeContentView(const kit::ui::Rect& frame);
    // A wrapping label of the system font at `size`, added to `parent`.
    static std::shared_ptr<kit::ui::Label> addLabel(kit::ui::View& parent, const kit::ui::Rect& frame, double size,
                                                    const std::string& text = {});
    // The separator across `lineWidth` 20 below `top`, and the heading "任务说明" at `x` 20 below that;
    // returns the heading's bottom.
    static double addRulesHeading(kit::ui::View& parent, double x, double top, double lineWidth);
    // The explanation at (`x`, `top`): as high as its text within `width` (at most 300) plus 20.
    static std::shared_ptr<kit::ui::Label> addExplanation(kit::ui::View& parent, double x, double top, double width,
                                                          double size, const std::string& text);
    // A button in brand red with a white title.
    static std::shared_ptr<kit::ui::Button> brandButton(const kit::ui::Rect& frame, const std::string& title,
                                                        double cornerRadius);
};
