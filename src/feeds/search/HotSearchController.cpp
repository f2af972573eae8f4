/*
 * Builds a search field in the navigation bar and a search block below it, and keeps the block's
 * recent searches up to date. The magnifier and the return key both run `searchAction`, which
 * records the text, announces the change and opens the results. An announced change comes back
 * through the observer to `reloadSearchView`, which reads the history again. The callbacks hold
 * the screen weakly, so neither the observer nor the views keep it alive.
 */
#include "HotSearchController.h"

#include "SearchBarParts.h"
#include "SearchOpening.h"

#include "feeds/HotSearchView.h"
#include "store/SearchHistory.h"

#include "kit/base/AppContext.h"
#include "kit/ui/GestureRecognizer.h"

using namespace kit::ui;

void HotSearchController::viewDidLoad() {
    MMViewController::viewDidLoad();
    std::weak_ptr<HotSearchController> weak = weakSelf<HotSearchController>();
    m_recordsObserver = kit::AppContext::current().notifications().addObserver(
        SearchHistory::ChangeNotification, [weak](const kit::Notification& notification) {
            if (auto screen = weak.lock()) {
                screen->reloadSearchView(notification);
            }
        });
    buildSearchField();
    m_recordsArray = SearchHistory::entries();
    buildSearchView();
}

void HotSearchController::buildSearchField() {
    double width = view()->bounds().width();
    std::weak_ptr<HotSearchController> weak = weakSelf<HotSearchController>();
    // The field is 30 high in a bar of 44, so a top of 7 centres it. Its width leaves 110 points
    // of the view free: a view 320 wide gets a field of 210.
    m_textField = search_bar::makeSearchField(
        {10, 7, width - 110, 30}, weak,
        [weak] {
            if (auto screen = weak.lock()) {
                screen->searchAction();
            }
        },
        "home_search.png");
    // Replaces the shared placeholder that `makeSearchField` has just set.
    m_textField->setPlaceholder(Placeholder);
    auto titleView = std::make_shared<View>(Rect{0, 0, width, search_bar::BarHeight});
    titleView->addSubview(m_textField);
    navigationItem().setTitleView(titleView);
}

void HotSearchController::buildSearchView() {
    Rect bounds = view()->bounds();
    // The status bar and the navigation bar take the rest of the screen's height.
    m_searchView = HotSearchView::initWithFrame({0, 0, bounds.width(), bounds.height() - 64});
    m_searchView->setControllerType(HotSearchView::FullBlock);
    // The records have to be read before this point; `viewDidLoad` therefore fills
    // `m_recordsArray` before it builds the block.
    m_searchView->setRecordsArray(m_recordsArray);
    m_searchView->setSearchArray(m_searchArray);
    std::weak_ptr<HotSearchController> weak = weakSelf<HotSearchController>();
    m_blockTap = std::make_shared<TapGestureRecognizer>([weak](GestureRecognizer&) {
        if (auto screen = weak.lock()) {
            screen->resign();
        }
    });
    // The tap covers the whole block, so touches must still reach the views under it; otherwise
    // dismissing the keyboard would swallow a tap on a tile.
    m_blockTap->setCancelsTouchesInView(false);
    m_blockTap->setDelegate(weakSelf<HotSearchController>());
    m_searchView->addGestureRecognizer(m_blockTap);
    view()->addSubview(m_searchView);
}

void HotSearchController::reloadSearchView(const kit::Notification& notification) {
    const auto* object = notification.objectAs<std::string>();
    // The notification's object is compared too, so one posted with another string, or with no
    // string, leaves the records alone.
    if (!object || *object != SearchHistory::ChangeObject) {
        return;
    }
    m_recordsArray = SearchHistory::entries();
    // The observer is registered before the block is built, so the block may still be null here.
    if (m_searchView) {
        m_searchView->updateSearchRecords();
    }
}

void HotSearchController::searchAction() {
    std::optional<std::string> text = search_bar::takeSearchText(*m_textField);
    if (!text) {
        return;
    }
    // The search is recorded before the change is posted, so a listener that reads the history
    // again, as `reloadSearchView` does, finds the new entry. Nothing is recorded or opened when
    // `takeSearchText` returns nothing.
    std::shared_ptr<FootprintsModel> entry = SearchHistory::recordTypedSearch(*text);
    SearchHistory::postChange();
    search_opening::openResults(entry);
}

void HotSearchController::resign() {
    m_textField->resignFirstResponder();
}

bool HotSearchController::textFieldShouldReturn(TextField&) {
    searchAction();
    return true;
}

void HotSearchController::touchesBegan(const Touches& touches) {
    MMViewController::touchesBegan(touches);
    resign();
}

bool HotSearchController::gestureRecognizerShouldRecognizeSimultaneously(GestureRecognizer& recognizer,
                                                                         GestureRecognizer& other) {
    // The block's tap can arrive as either argument, so both are compared. Pairs without it keep
    // the base class's answer.
    if (&recognizer == m_blockTap.get() || &other == m_blockTap.get()) {
        return true;
    }
    return MMViewController::gestureRecognizerShouldRecognizeSimultaneously(recognizer, other);
}
