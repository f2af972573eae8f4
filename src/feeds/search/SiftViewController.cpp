/*
 * Runs a search screen whose field sits in the navigation bar and whose choices go to the goods
 * screen through NavUniPush. Its slide in and out is a transition added to the navigation stack's
 * own view just before an unanimated push or pop. History rows are shown from m_footMarkArray,
 * which is read again from the store after each change made here. Keyboard notifications resize
 * the table, with m_heightBeforeKeyboard remembering the height to measure from.
 */
#include "SiftViewController.h"

#include "SearchBarParts.h"
#include "SearchHeaderView.h"
#include "SearchOpening.h"

#include "AppDelegate.h"
#include "goods/NavUniPush.h"
#include "store/SearchHistory.h"
#include "widgets/UIButton_Utils.h"
#include "widgets/Utils.h"

#include "kit/base/AppContext.h"
#include "kit/ui/Animation.h"
#include "kit/ui/Keyboard.h"
#include "kit/ui/NavigationController.h"

using namespace kit::ui;

namespace {

// The app's stack's own view, which carries the screen's slide in and out.
void addStackTransition(TransitionType type, TransitionSubtype subtype, AnimationCurve curve) {
    auto app = AppDelegate::current();
    // Without an app or a navigation stack there is no view to animate, so the transition is
    // skipped.
    if (!app || !app->nav()) {
        return;
    }
    Transition transition;
    transition.type = type;
    transition.subtype = subtype;
    transition.duration = SiftViewController::TransitionDuration;
    transition.curve = curve;
    app->nav()->view()->addTransition(transition);
}

} // namespace

std::shared_ptr<SiftViewController> SiftViewController::present() {
    auto screen = std::make_shared<SiftViewController>();
    // The transition must be on the stack's view before the push changes its content. The push
    // itself is unanimated, so the two movements do not compete.
    addStackTransition(TransitionType::MoveIn, TransitionSubtype::FromTop, AnimationCurve::Linear);
    search_opening::push(screen, false);
    return screen;
}

void SiftViewController::viewDidLoad() {
    MMViewController::viewDidLoad();
    buildBarButtons();
    buildSearchField();
    view()->setBackgroundColor(Color::fromRGB(232, 232, 232));
    m_footMarkArray = SearchHistory::entries();
    buildTable();
    buildHeader();
    // Observed last, since the keyboard handlers use the table's frame and a notification before
    // buildTable would find no table.
    observeKeyboard();
}

// Takes the action as a member function pointer so both bar buttons share one construction. The
// tap handler locks a weak pointer first, as the screen owns the item that holds the button.
BarButtonItemPtr SiftViewController::makeBarItem(double x, void (SiftViewController::*action)()) {
    auto holder = std::make_shared<View>(Rect{x, 0, 15, 30});
    holder->setBackgroundColor(Color::clear());
    std::shared_ptr<Button> button = UIButton_Utils::navLeftBackButton();
    std::weak_ptr<SiftViewController> weak = weakSelf<SiftViewController>();
    UIButton_Utils::addTarget(*button, [weak, action](Control&) {
        if (auto screen = weak.lock()) {
            ((*screen).*action)();
        }
    });
    holder->addSubview(button);
    return BarButtonItem::withCustomView(holder);
}

void SiftViewController::buildBarButtons() {
    m_leftBtnItem = makeBarItem(-5, &SiftViewController::navLeftButtonAction);
    navigationItem().setLeftBarButtonItem(m_leftBtnItem);
    m_rightBtnItem = makeBarItem(5, &SiftViewController::navRightButtonAction);
    navigationItem().setRightBarButtonItem(m_rightBtnItem);
}

void SiftViewController::buildSearchField() {
    // The title view leaves 60 points of the width to the bar buttons, and the field another 15 on
    // its right: a view 320 wide gives a title view of 260 and a field of 245.
    auto titleView = std::make_shared<View>(Rect{0, 0, view()->bounds().width() - 60, 40});
    titleView->setBackgroundColor(Color::clear());
    std::weak_ptr<SiftViewController> weak = weakSelf<SiftViewController>();
    m_textField = search_bar::makeSearchField({0, 5, titleView->bounds().width() - 15, 30}, weak, [weak] {
        if (auto screen = weak.lock()) {
            screen->searchAction();
        }
    });
    titleView->addSubview(m_textField);
    navigationItem().setTitleView(titleView);
}

void SiftViewController::buildTable() {
    Rect bounds = view()->bounds();
    // One point is added to the height to make up for the start at -1, so the lower edge still
    // meets the view's: in a view 500 high the table runs from -1 to 500.
    m_tableView = std::make_shared<TableView>(Rect{0, -1, bounds.width(), bounds.height() + 1});
    m_tableView->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    becomeSourceOf(*m_tableView);
    m_tableView->setBackgroundColor(Color::clear());
    view()->addSubview(m_tableView);
}

void SiftViewController::buildHeader() {
    m_searchHeaderView = attachKeywordHeader(*m_tableView);
}

void SiftViewController::observeKeyboard() {
    // The notification centre belongs to the app and not to this screen, so the handlers hold weak
    // pointers. The returned tokens are kept as members for as long as the screen lives.
    auto& center = kit::AppContext::current().notifications();
    std::weak_ptr<SiftViewController> weak = weakSelf<SiftViewController>();
    m_showObserver = center.addObserver(KeyboardNotification::WillShow, [weak](const kit::Notification& note) {
        if (auto screen = weak.lock()) {
            screen->keyboardWillAppear(note);
        }
    });
    m_hideObserver = center.addObserver(KeyboardNotification::WillHide, [weak](const kit::Notification& note) {
        if (auto screen = weak.lock()) {
            screen->keyboardWillDisappear(note);
        }
    });
}

void SiftViewController::viewDidAppear(bool animated) {
    MMViewController::viewDidAppear(animated);
    // The keyboard comes up each time the screen appears, also on return from a pushed screen,
    // unless the field is already being edited.
    if (!m_textField->isEditing()) {
        m_textField->becomeFirstResponder();
    }
}

double SiftViewController::keyboardEndingFrameHeight(const kit::Value& userInfo) {
    return view()->convertRectFrom(Keyboard::endFrameOf(userInfo), nullptr).height();
}

void SiftViewController::keyboardWillAppear(const kit::Notification& notification) {
    // A second will-show while the keyboard is up (another keyboard, say) measures from the same
    // height, so the table never shrinks twice.
    if (!m_heightBeforeKeyboard) {
        m_heightBeforeKeyboard = m_tableView->frame().height();
    }
    Rect table = m_tableView->frame();
    // Always measured from the remembered height. With a table of 500, a keyboard of 216 gives
    // 284; if a keyboard of 252 then replaces it, the result is 500 - 252 = 248, not 284 - 252 =
    // 32.
    double height = *m_heightBeforeKeyboard - keyboardEndingFrameHeight(notification.userInfo());
    m_tableView->setFrame({table.x(), table.y(), table.width(), height});
}

void SiftViewController::keyboardWillDisappear(const kit::Notification&) {
    // Forgetting the height makes the next will-show measure the table afresh; a kept value would
    // be wrong after the view changed size.
    m_heightBeforeKeyboard.reset();
    m_tableView->setFrame(view()->bounds());
}

void SiftViewController::openGoods(const std::shared_ptr<FootprintsModel>& entry, const char* entrance) {
    NavUniPush::sharedUniPush()->gotoGoodsListWithFPModel(entry, entrance);
}

void SiftViewController::searchAction() {
    std::optional<std::string> text = search_bar::takeSearchText(*m_textField);
    if (!text) {
        return;
    }
    // The goods screen is opened with a FootprintsModel, so the typed text is wrapped in a new one
    // with an fpID of -1. It goes straight to that screen and never through SearchHistory.
    std::shared_ptr<FootprintsModel> entry = FootprintsModel::initFootprintsModel();
    entry->fpID = -1;
    entry->fpName = *text;
    entry->fpCat = FootprintsModel::KindSearchText;
    entry->fPinup = false;
    openGoods(entry, TypedEntrance);
}

// A keyword of kind KindKeyword ends here with no effect at all, not even on the header. Other
// keywords are recorded and open their goods. A null one opens nothing but, like those, closes the
// keyboard, attaches the header and reloads the table.
void SiftViewController::selectedFpModel(const std::shared_ptr<FootprintsModel>& keyword) {
    if (keyword && keyword->fpCat == FootprintsModel::KindKeyword) {
        return;
    }
    if (keyword) {
        SearchHistory::recordChosenEntry(keyword);
        m_footMarkArray = SearchHistory::entries();
        openGoods(keyword, ChosenEntrance);
    }
    m_textField->resignFirstResponder();
    m_tableView->setTableHeaderView(m_searchHeaderView);
    m_tableView->reloadData();
}

void SiftViewController::navLeftButtonAction() {
    Utils::shareUtils()->hideTipeAnimated(false);
    m_textField->resignFirstResponder();
    // The transition is added first and the pop is unanimated, mirroring present(), so the reveal
    // is the only movement seen.
    addStackTransition(TransitionType::Reveal, TransitionSubtype::FromBottom, AnimationCurve::EaseInOut);
    if (auto app = AppDelegate::current(); app && app->nav()) {
        app->nav()->popViewController(false);
    }
}

// Does not leave the screen: apart from hiding the tip, it only makes the left item's holder
// visible again.
void SiftViewController::navRightButtonAction() {
    Utils::shareUtils()->hideTipeAnimated(false);
    if (const auto& left = m_leftBtnItem->customView()) {
        left->setHidden(false);
    }
}

std::weak_ptr<SearchHistoryTableSource> SiftViewController::weakHistorySource() {
    return weakSelf<SiftViewController>();
}

void SiftViewController::endTyping() {
    m_textField->resignFirstResponder();
}

void SiftViewController::historyEntryChosen(const std::shared_ptr<FootprintsModel>& entry, size_t row) {
    // The store is addressed by row number, so m_footMarkArray must list the entries in the
    // store's order. That is why it is re-read below: with a stale copy, the next tap would pass
    // the row of a different entry.
    SearchHistory::moveToFront(row);
    openGoods(entry, ChosenEntrance);
    m_footMarkArray = SearchHistory::entries();
    m_tableView->reloadData();
}

void SiftViewController::clearRowChosen() {
    // The store is emptied before the copy is read; the other way round, the old rows would stay
    // on screen.
    SearchHistory::clear();
    m_footMarkArray = SearchHistory::entries();
    m_tableView->reloadData();
}

bool SiftViewController::textFieldShouldReturn(TextField&) {
    searchAction();
    return true;
}

void SiftViewController::touchesBegan(const Touches& touches) {
    MMViewController::touchesBegan(touches);
    // A touch that reaches the screen itself closes the keyboard.
    m_textField->resignFirstResponder();
}
