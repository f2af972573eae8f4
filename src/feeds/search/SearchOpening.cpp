/*
 * Each opener makes a new screen, gives it its data and only then pushes it, so the data is there
 * before the screen shows; all end in push, which looks up the navigation stack at the time of the
 * call.
 */
#include "SearchOpening.h"

#include "SearchListViewController.h"
#include "SearchViewController.h"

#include "AppDelegate.h"
#include "feeds/optag/OperatTagListViewController.h"

#include "kit/ui/NavigationController.h"

namespace search_opening {

void push(const std::shared_ptr<kit::ui::ViewController>& screen, bool animated) {
    auto app = AppDelegate::current();
    if (app && app->nav()) {
        app->nav()->pushViewController(screen, animated);
    }
}

void openResults(const std::shared_ptr<FootprintsModel>& entry, std::function<void()> reload) {
    // A null entry opens nothing: the results would have no search to run.
    if (!entry) {
        return;
    }
    auto results = std::make_shared<SearchListViewController>();
    results->setFpModel(entry);
    if (reload) {
        results->setReloadFootmarkArray(std::move(reload));
    }
    push(results);
}

void openOperationTag(const std::shared_ptr<FootprintsModel>& keyword) {
    auto tag = std::make_shared<OperatTagListViewController>();
    tag->setFpModel(keyword);
    tag->setEntrance(SearchViewController::OperationTagEntrance);
    push(tag);
}

void openSearchScreen() {
    auto search = std::make_shared<SearchViewController>();
    search->setIsHome(true);
    push(search);
}

} // namespace search_opening
