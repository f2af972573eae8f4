/*
 * Builds the search screen's views and turns typed text, tapped keywords and history rows into
 * pushed screens. The history store is the source of truth, and m_footMarkArray is the copy shown
 * as table rows. A change made here goes to the store first and is then read back into that copy,
 * and several paths also post the change for other listeners. A cover view lies over the table
 * while the field is being edited and takes the tap that ends input. The views are built in a
 * fixed order, because later frames are computed from earlier ones.
 */
#include "SearchViewController.h"

#include "SearchBarParts.h"
#include "SearchHeaderView.h"
#include "SearchListViewController.h"
#include "SearchTableParts.h"

#include "AppNavigation.h"
#include "feeds/optag/OperatTagListViewController.h"
#include "store/SearchHistory.h"
#include "widgets/BundlePicture.h"
#include "widgets/MMIndicatorView.h"
#include "widgets/Utils.h"

#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"

using namespace kit::ui;

void SearchViewController::viewDidLoad() {
    MMViewController::viewDidLoad();
    view()->setBackgroundColor(search_bar::brandRed());
    // The order matters: the table's top comes from the title bar's frame, and the cover and the
    // indicator are placed from the table's frame.
    buildTitleBar();
    m_footMarkArray = SearchHistory::entries();
    buildTable();
    buildHeader();
    buildCover();
    m_indicator = MMIndicatorView::initWithFrame(m_tableView->frame());
    view()->addSubview(m_indicator);
    m_indicator->show();
    // Night mode comes last because it recolours the title bar, the field and the indicator, which
    // must all exist by then.
    if (Utils::getNightModeStatus()) {
        buildNightMode();
    }
}

void SearchViewController::buildTitleBar() {
    // From system version 7 on, the bar is laid out below the status bar height; older versions
    // start it at 0.
    double top = Screen::current().systemVersionNumber() >= 7 ? Screen::StatusBarHeight : 0;
    m_titleView = search_bar::makeTitleBar(top, view()->bounds().width());
    view()->addSubview(m_titleView);
    // The button is held by a view this screen owns, so its callback takes a weak pointer. A
    // strong one would make a cycle and keep the screen alive.
    std::weak_ptr<SearchViewController> weak = weakSelf<SearchViewController>();
    m_titleView->addSubview(search_bar::makeBackButton([weak] {
        if (auto screen = weak.lock()) {
            screen->navLeftButtonAction();
        }
    }));
    // The field starts at 40, right of the back button, and ends 10 points before the bar's edge:
    // a bar 320 wide gives a field 270 wide, from 40 to 310.
    m_textField = search_bar::makeSearchField({40, 5, m_titleView->bounds().width() - 50, 30},
                                              weakSelf<SearchViewController>(), [weak] {
                                                  if (auto screen = weak.lock()) {
                                                      screen->searchAction();
                                                  }
                                              });
    m_titleView->addSubview(m_textField);
}

void SearchViewController::buildTable() {
    // The table starts one point under the title bar and still ends at the view's bottom. With the
    // bar ending at 64 in a view 568 high, the top is 63 and the height 505.
    double top = m_titleView->frame().maxY() - 1;
    Rect bounds = view()->bounds();
    m_tableView = std::make_shared<TouchTableView>(Rect{0, top, bounds.width(), bounds.height() - top});
    m_tableView->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    becomeSourceOf(*m_tableView);
    m_tableView->setTouchDelegate(weakSelf<SearchViewController>());
    m_tableView->setBackgroundColor(Color::fromRGB(232, 232, 232));
    // Placed below the title bar in the view order, so the bar draws over the shared point.
    view()->insertSubviewBelow(m_tableView, m_titleView);
}

void SearchViewController::buildHeader() {
    m_searchHeaderView = attachKeywordHeader(*m_tableView);
}

void SearchViewController::buildCover() {
    Rect bounds = view()->bounds();
    std::weak_ptr<SearchViewController> weak = weakSelf<SearchViewController>();
    // Adding 1 undoes the table's one point overlap, so the cover begins exactly at the bar's
    // lower edge and leaves the field and back button free for touches.
    m_coverView = search_table::makeCover({0, m_tableView->frame().y() + 1, bounds.width(), bounds.height()}, [weak] {
        if (auto screen = weak.lock()) {
            screen->endInput();
        }
    });
    view()->addSubview(m_coverView);
}

void SearchViewController::buildNightMode() {
    double top = m_titleView->frame().maxY() - 1;
    Rect screen = Screen::current().bounds();
    auto overlay = Utils::nightModeImageViewWithFrame({0, top, screen.width(), screen.height()});
    // Added after the cover and the indicator, so it tints them along with the table. It starts at
    // the table's top; the title bar gets a pattern colour instead.
    view()->addSubview(overlay);
    Color pattern = Color::withPattern(bundlePicture("night_nav_bg_7.png"));
    m_titleView->setBackgroundColor(pattern);
    view()->setBackgroundColor(pattern);
    m_textField->setAlpha(0.9);
    m_indicator->addSubview(Utils::nightModeImageViewWithFrame(m_indicator->bounds()));
}

void SearchViewController::viewWillAppear(bool animated) {
    MMViewController::viewWillAppear(animated);
    if (auto nav = navigationController()) {
        nav->setNavigationBarHidden(true, animated);
    }
    if (m_isHome) {
        m_textField->becomeFirstResponder();
    }
}

void SearchViewController::viewWillDisappear(bool animated) {
    MMViewController::viewWillDisappear(animated);
    // The tip is reached through the shared Utils object, not owned by this screen, so it has to
    // be hidden when the screen goes, also when another screen is pushed over it.
    Utils::shareUtils()->hideTipeAnimated(false);
}

void SearchViewController::navLeftButtonAction() {
    m_textField->resignFirstResponder();
    MMViewController::navLeftButtonAction();
}

void SearchViewController::endInput() {
    m_textField->resignFirstResponder();
    // Ending the edit already hides the cover through textFieldDidEndEditing; hiding it here as
    // well covers the case where the field was not being edited.
    m_coverView->setHidden(true);
}

void SearchViewController::reloadFootMarkArray() {
    m_footMarkArray = SearchHistory::entries();
    m_tableView->reloadData();
}

void SearchViewController::openResults(const std::shared_ptr<FootprintsModel>& entry) {
    auto results = std::make_shared<SearchListViewController>();
    results->setFpModel(entry);
    std::weak_ptr<SearchViewController> weak = weakSelf<SearchViewController>();
    // The results screen can outlive this one, so its callback holds a weak pointer and does
    // nothing once this screen is gone.
    results->setReloadFootmarkArray([weak] {
        if (auto screen = weak.lock()) {
            screen->reloadFootMarkArray();
        }
    });
    if (auto nav = appNav()) {
        nav->pushViewController(results, true);
    }
}

void SearchViewController::openOperationTag(const std::shared_ptr<FootprintsModel>& keyword) {
    auto tag = std::make_shared<OperatTagListViewController>();
    tag->setFpModel(keyword);
    tag->setEntrance(OperationTagEntrance);
    if (auto nav = appNav()) {
        nav->pushViewController(tag, true);
    }
}

// Without usable text nothing is recorded or opened. Otherwise the search is stored, this table
// re-read and the change posted before the results are pushed, so the list is already current when
// the user comes back.
void SearchViewController::searchAction() {
    std::optional<std::string> text = search_bar::takeSearchText(*m_textField);
    if (!text) {
        return;
    }
    std::shared_ptr<FootprintsModel> entry = SearchHistory::recordTypedSearch(*text);
    reloadFootMarkArray();
    SearchHistory::postChange();
    openResults(entry);
}

// Handles three cases. An operation tag opens its own screen and returns at once, leaving history,
// cover and header alone. Another keyword is recorded and opens its results, then falls through to
// the display steps. A null keyword goes straight to those steps, which attach the header and end
// the loading state.
void SearchViewController::selectedFpModel(const std::shared_ptr<FootprintsModel>& keyword) {
    if (keyword && keyword->fpCat == SearchHeaderView::KindOperationTag) {
        openOperationTag(keyword);
        return;
    }
    if (keyword) {
        SearchHistory::recordChosenEntry(keyword);
        m_footMarkArray = SearchHistory::entries();
        SearchHistory::postChange();
        openResults(keyword);
    }
    if (m_isHome) {
        // Opened from the home page the keyboard is up: once the keywords are in, editing shows
        // the table undimmed from then on.
        if (m_coverView) {
            // Once the pointer is reset, the editing callbacks skip the cover, which is why they
            // test it for null.
            m_coverView->removeFromSuperview();
            m_coverView.reset();
        }
    } else {
        m_textField->resignFirstResponder();
    }
    m_tableView->setTableHeaderView(m_searchHeaderView);
    m_tableView->reloadData();
    // The indicator is dropped after its first stop, so later calls find it null and skip this.
    if (m_indicator) {
        m_indicator->stopAnimating();
        m_indicator.reset();
    }
}

std::weak_ptr<SearchHistoryTableSource> SearchViewController::weakHistorySource() {
    return weakSelf<SearchViewController>();
}

void SearchViewController::endTyping() {
    m_textField->resignFirstResponder();
}

void SearchViewController::historyEntryChosen(const std::shared_ptr<FootprintsModel>& entry, size_t) {
    SearchHistory::recordChosenEntry(entry);
    // The entry arrives by reference and could be an element of m_footMarkArray, which the reload
    // replaces, so the reload stays last.
    openResults(entry);
    reloadFootMarkArray();
}

void SearchViewController::clearRowChosen() {
    // Nothing is cleared yet; the answer arrives in mmAlertView.
    search_table::askToClear(weakSelf<SearchViewController>());
}

void SearchViewController::historyEntryRemoved() {
    // Unlike the other changes, this one does not re-read the store, so the entry must already be
    // out of m_footMarkArray when it is called.
    m_tableView->reloadData();
    SearchHistory::postChange();
}

void SearchViewController::mmAlertView(MMCustomAlertView&, int64_t buttonIndex) {
    // Button 0 confirms the clearing; any other index leaves the history untouched.
    if (buttonIndex != 0) {
        return;
    }
    SearchHistory::clear();
    reloadFootMarkArray();
    SearchHistory::postChange();
}

void SearchViewController::tableViewTouchesBeganWithEvent(TouchTableView&, const Touches&) {
    m_textField->resignFirstResponder();
}

void SearchViewController::textFieldDidBeginEditing(TextField&) {
    if (m_coverView) {
        m_coverView->setHidden(false);
    }
}

void SearchViewController::textFieldDidEndEditing(TextField&) {
    if (m_coverView) {
        m_coverView->setHidden(true);
    }
}

bool SearchViewController::textFieldShouldReturn(TextField&) {
    searchAction();
    return true;
}
