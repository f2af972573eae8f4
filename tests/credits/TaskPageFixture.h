#pragma once
// The credit task pages opened on the app's stack as the task lists open them: a record of a task
// kind, the page pushed with it, and readers of what a page shows (the part of a line set in brand
// red, the bundle pictures it shows, the notifications it posts).

#include "account/LoginScreenTest.h"

#include "BundlePicture.h"
#include "credits/CreditColors.h"
#include "credits/TaskModel.h"

#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

#include <memory>
#include <string>

namespace credit_tests {

class TaskPageFixture : public account_tests::LoginScreenTest {
protected:
    void SetUp() override {
        LoginScreenTest::SetUp();
        m_leftObserver =
            host().context().notifications().addObserver("MyCreditViewStatPV", [this](const kit::Notification&) {
                leftPosts.push_back(appNav()->topViewController());
            });
    }

    static std::shared_ptr<TaskModel> task(int64_t id, const std::string& title, int64_t score, int64_t done,
                                           int64_t all) {
        auto record = std::make_shared<TaskModel>();
        record->taskID = id;
        record->title = title;
        record->score = score;
        record->userNum = done;
        record->allNum = all;
        return record;
    }
    template <class Page> std::shared_ptr<Page> push(std::shared_ptr<Page> page) {
        appNav()->pushViewController(page, true);
        transition();
        return page;
    }
    void tapBack() {
        auto top = appNav()->topViewController();
        ASSERT_TRUE(host().tap(top->navigationItem().leftBarButtonItem()->customView()));
        transition();
    }
    // The characters of the label showing `text` that are set in brand red.
    std::string redPart(std::string_view text) const {
        auto label = std::dynamic_pointer_cast<kit::ui::Label>(host().findText(text));
        if (!label || !label->attributedText()) {
            return {};
        }
        std::string red;
        for (const auto& run : label->attributedText()->runs()) {
            if (run.attributes.color == credit_colors::brandRed()) {
                red += label->attributedText()->text().substr(run.byteStart, run.byteEnd - run.byteStart);
            }
        }
        return red;
    }
    std::shared_ptr<kit::ui::ImageView> picture(const std::string& name) const {
        kit::ui::ImagePtr image = bundlePicture(name);
        auto found = host().findAll([&](const kit::ui::View& view) {
            auto imageView = dynamic_cast<const kit::ui::ImageView*>(&view);
            return image && imageView && imageView->image() == image;
        });
        return found.empty() ? nullptr : std::dynamic_pointer_cast<kit::ui::ImageView>(found.front());
    }
    // The button titled `title` (the page's title may show the same words in the bar).
    std::shared_ptr<kit::ui::Button> button(const std::string& title) const {
        auto found = host().findAll([&](const kit::ui::View& view) {
            auto candidate = dynamic_cast<const kit::ui::Button*>(&view);
            return candidate && candidate->currentTitle() == title;
        });
        return found.empty() ? nullptr : std::dynamic_pointer_cast<kit::ui::Button>(found.front());
    }
    kit::ui::Rect frameOf(std::string_view text) const {
        auto view = host().findText(text);
        return view ? view->frame() : kit::ui::Rect{};
    }

    // The page on top of the stack each time "MyCreditViewStatPV" was posted.
    std::vector<std::shared_ptr<kit::ui::ViewController>> leftPosts;

private:
    kit::ObserverToken m_leftObserver;
};

} // namespace credit_tests
