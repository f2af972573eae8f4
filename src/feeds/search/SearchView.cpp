/*
 * Runs a search from three sources, the typed text, a server keyword or a history row, and each
 * time updates the stored history and opens the results. The rows come from m_footMarkArray, a
 * list taken from that history, so a change to the store shows only after the list is read again
 * and the table reloaded. The keyboard notifications drive the table's height and the cover, with
 * m_keyboardShow keeping the two in step. Callbacks hold the view weakly, so they do nothing once
 * it is gone.
 */
#include "SearchView.h"

#include "SearchBarParts.h"
#include "SearchHeaderView.h"
#include "SearchOpening.h"
#include "SearchTableParts.h"
#include "SearchViewController.h"

#include "store/SearchHistory.h"
#include "widgets/BundlePicture.h"
#include "widgets/MMIndicatorView.h"
#include "widgets/Utils.h"

#include "kit/base/AppContext.h"
#include "kit/ui/Keyboard.h"
#include "kit/ui/Screen.h"

#include <nlohmann/json.hpp>

using namespace kit::ui;

std::shared_ptr<SearchView> SearchView::initWithFrame(const Rect& frame) {
    auto view = std::make_shared<SearchView>(frame);
    // Runs after make_shared because build takes weak pointers to the view, which need an owner to
    // exist already.
    view->build();
    return view;
}

SearchView::SearchView(const Rect& frame) : View(frame) {}

// The order matters: the table's top is measured from the title bar, its rows need the entries,
// and the cover and the indicator take their place from the table's frame. The night overlay comes
// last so that it lies over them.
void SearchView::build() {
    setBackgroundColor(Color::fromRGB(232, 232, 232));
    buildTitleBar();
    m_footMarkArray = SearchHistory::entries();
    buildTable();
    buildHeader();
    buildCover();
    m_indicator = MMIndicatorView::initWithFrame(m_tableView->frame());
    addSubview(m_indicator);
    m_indicator->show();
    observeKeyboard();
    if (Utils::getNightModeStatus()) {
        buildNightMode();
    }
}

void SearchView::buildTitleBar() {
    m_titleView = search_bar::makeTitleBar(0, bounds().width());
    addSubview(m_titleView);
    std::weak_ptr<SearchView> weak = weakSelf<SearchView>();
    m_textField = search_bar::makeSearchField({20, 5, m_titleView->bounds().width() - 40, 30}, weak, [weak] {
        if (auto view = weak.lock()) {
            view->searchAction();
        }
    });
    m_titleView->addSubview(m_textField);
}

double SearchView::tableTop() const {
    // One point of overlap with the title bar, so a bar ending at y 64 puts the table at y 63.
    return m_titleView->frame().maxY() - 1;
}

void SearchView::buildTable() {
    double top = tableTop();
    m_tableView = std::make_shared<TouchTableView>(Rect{0, top, bounds().width(), bounds().height() - top});
    m_tableView->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    becomeSourceOf(*m_tableView);
    m_tableView->setTouchDelegate(weakSelf<SearchView>());
    m_tableView->setBackgroundColor(Color::clear());
    // Placed below the bar, which therefore covers the overlapping point.
    insertSubviewBelow(m_tableView, m_titleView);
}

void SearchView::buildHeader() {
    m_searchHeaderView = attachKeywordHeader(*m_tableView);
}

void SearchView::buildCover() {
    std::weak_ptr<SearchView> weak = weakSelf<SearchView>();
    // The extra point undoes the table's overlap, so the cover starts at the bar's lower edge and
    // leaves the search field undimmed.
    m_coverView =
        search_table::makeCover({0, m_tableView->frame().y() + 1, bounds().width(), bounds().height()}, [weak] {
            if (auto view = weak.lock()) {
                view->endInput();
            }
        });
    addSubview(m_coverView);
}

void SearchView::buildNightMode() {
    Rect screen = Screen::current().bounds();
    auto overlay = Utils::nightModeImageViewWithFrame({0, tableTop(), screen.width(), screen.height()});
    addSubview(overlay);
    bringSubviewToFront(overlay);
    m_titleView->setBackgroundColor(Color::withPattern(bundlePicture("night_nav_bg_7.png")));
    m_textField->setAlpha(0.9);
}

void SearchView::observeKeyboard() {
    auto& center = kit::AppContext::current().notifications();
    std::weak_ptr<SearchView> weak = weakSelf<SearchView>();
    m_showObserver = center.addObserver(KeyboardNotification::WillShow, [weak](const kit::Notification& note) {
        if (auto view = weak.lock()) {
            view->keyboardWillAppear(note);
        }
    });
    m_hideObserver = center.addObserver(KeyboardNotification::WillHide, [weak](const kit::Notification& note) {
        if (auto view = weak.lock()) {
            view->keyboardWillDisappear(note);
        }
    });
}

double SearchView::keyboardEndingFrameHeight(const kit::Value& userInfo) const {
    return convertRectFrom(Keyboard::endFrameOf(userInfo), nullptr).height();
}

void SearchView::keyboardWillAppear(const kit::Notification& notification) {
    // The new height is worked out from the current one, so a second notification while the
    // keyboard is up would shrink the table again.
    if (m_keyboardShow) {
        return;
    }
    m_keyboardShow = true;
    Rect table = m_tableView->frame();
    // A table 500 high with a keyboard of 216 becomes 500 - 216 + 50 = 334 high.
    double height = table.height() - keyboardEndingFrameHeight(notification.userInfo()) + KeyboardOverlap;
    m_tableView->setFrame({table.x(), tableTop(), table.width(), height});
    if (m_coverView) {
        m_coverView->setHidden(false);
    }
}

void SearchView::keyboardWillDisappear(const kit::Notification&) {
    if (m_keyboardShow) {
        m_keyboardShow = false;
        // Worked out afresh from the bounds instead of adding the keyboard back, so the result
        // doesn't depend on the height taken off before.
        double top = tableTop();
        m_tableView->setFrame({0, top, bounds().width(), bounds().height() - top});
    }
    // Outside the check above, so the cover goes even when no appearance was noted.
    if (m_coverView) {
        m_coverView->setHidden(true);
    }
}

void SearchView::endInput() {
    m_textField->resignFirstResponder();
    if (m_coverView) {
        m_coverView->setHidden(true);
    }
}

void SearchView::reloadFootMarkArray() {
    m_footMarkArray = SearchHistory::entries();
    m_tableView->reloadData();
}

// Handles three cases. An operation tag opens its own screen and returns at once, without touching
// the history, the keyboard or the indicator. Any other keyword is recorded and its results
// opened. A null keyword means the header has a new height, and only the shared steps at the end
// run.
void SearchView::selectedFpModel(const std::shared_ptr<FootprintsModel>& keyword) {
    if (keyword && keyword->fpCat == SearchHeaderView::KindOperationTag) {
        search_opening::openOperationTag(keyword);
        return;
    }
    if (keyword) {
        // Recorded before the list is read again, so the reload at the end of this method already
        // shows the keyword.
        SearchHistory::recordChosenEntry(keyword);
        m_footMarkArray = SearchHistory::entries();
        std::weak_ptr<SearchView> weak = weakSelf<SearchView>();
        search_opening::openResults(keyword, [weak] {
            if (auto view = weak.lock()) {
                view->reloadFootMarkArray();
            }
        });
    }
    m_textField->resignFirstResponder();
    // Setting the same header again makes the table take up its new height.
    m_tableView->setTableHeaderView(m_searchHeaderView);
    m_tableView->reloadData();
    // The first call that gets this far ends the loading display; the pointer is reset so that
    // later calls skip this.
    if (m_indicator) {
        m_indicator->hidden();
        m_indicator->removeFromSuperview();
        m_indicator.reset();
    }
}

void SearchView::searchAction() {
    std::optional<std::string> text = search_bar::takeSearchText(*m_textField);
    // Without a usable text nothing is recorded or opened.
    if (!text) {
        return;
    }
    std::shared_ptr<FootprintsModel> entry = SearchHistory::recordTypedSearch(*text);
    // Refreshed after the recording and before the results are pushed, so the new search is
    // already in the table when the user comes back.
    reloadFootMarkArray();
    search_opening::openResults(entry);
}

std::weak_ptr<SearchHistoryTableSource> SearchView::weakHistorySource() {
    return weakSelf<SearchView>();
}

void SearchView::endTyping() {
    m_textField->resignFirstResponder();
}

void SearchView::historyEntryChosen(const std::shared_ptr<FootprintsModel>& entry, size_t row) {
    // The row is a position in the history, so the entry is moved before anything else can change
    // the order. The reload comes last because it replaces m_footMarkArray, which the entry
    // reference may point into.
    SearchHistory::moveToFront(row);
    search_opening::openResults(entry);
    reloadFootMarkArray();
}

void SearchView::clearRowChosen() {
    search_table::askToClear(weakSelf<SearchView>());
}

void SearchView::historyEntryRemoved() {
    m_tableView->reloadData();
}

void SearchView::mmAlertView(MMCustomAlertView&, int64_t buttonIndex) {
    // Index 0 is the clear button; any other answer leaves the history as it is.
    if (buttonIndex != 0) {
        return;
    }
    SearchHistory::clear();
    reloadFootMarkArray();
}

void SearchView::tableViewTouchesBeganWithEvent(TouchTableView&, const Touches&) {
    m_textField->resignFirstResponder();
}

void SearchView::touchesBegan(const Touches& touches) {
    View::touchesBegan(touches);
    m_textField->resignFirstResponder();
}

bool SearchView::textFieldShouldReturn(TextField&) {
    // The return key takes the same path as the callback given to makeSearchField.
    searchAction();
    return true;
}
