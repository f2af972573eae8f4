/*
 * Places a search bar over a channel table and passes the table's questions and taps on to
 * m_siftTable, which keeps the channels and the folding. The channels come from ChannelManager,
 * read once while the view is built and again by reload at each "refreshShowList" notification.
 * Building has a fixed order: the bar before the table, which is inserted below it, and the
 * observer before the follow list request, whose result it waits for.
 */
#include "MainSiftView.h"

#include "feeds/search/SearchBarParts.h"
#include "feeds/search/SearchViewController.h"
#include "goods/NavUniPush.h"
#include "net/FollowListRequest.h"
#include "store/ChannelManager.h"
#include "widgets/BundlePicture.h"
#include "widgets/Utils.h"

#include "kit/base/AppContext.h"
#include "kit/ui/Screen.h"

using namespace kit::ui;

namespace {

// Must match the posted name letter for letter; with any difference the table would silently stay
// on its first reading.
constexpr const char* RefreshShowListNotification = "refreshShowList";

} // namespace

std::shared_ptr<MainSiftView> MainSiftView::initWithFrame(const Rect& frame) {
    auto view = std::make_shared<MainSiftView>(frame);
    // Kept out of the constructor because build hands out weakSelf, which needs a shared_ptr that
    // already owns the view.
    view->build();
    return view;
}

MainSiftView::MainSiftView(const Rect& frame) : View(frame) {}

void MainSiftView::build() {
    setBackgroundColor(Color::fromRGB(232, 232, 232));
    buildTitleBar();
    // Filled before the table gets its data source, so its first questions have answers. Without
    // channel data the table starts empty.
    m_siftTable.setChannelArray(
        ChannelManager::sharedManager()->getChannelData().value_or(ChannelSiftTable::Channels{}));
    buildTable();
    if (Utils::getNightModeStatus()) {
        // Needs both builders to have run: it changes the bar and the field, and must lie over the
        // table.
        buildNightMode();
    }
    reload();
    std::weak_ptr<MainSiftView> weak = weakSelf<MainSiftView>();
    // The notification centre keeps this block, so it holds the view weakly and does not prolong
    // its life.
    m_refreshObserver = kit::AppContext::current().notifications().addObserver(RefreshShowListNotification,
                                                                               [weak](const kit::Notification&) {
                                                                                   if (auto view = weak.lock()) {
                                                                                       view->reload();
                                                                                   }
                                                                               });
    // Sent last, so that the observer is already in place when the follow list comes in.
    FollowListRequest::requestUsersubScriptions();
}

void MainSiftView::buildTitleBar() {
    double width = bounds().width();
    m_titleView = search_bar::makeTitleBar(0, width);
    addSubview(m_titleView);
    std::weak_ptr<MainSiftView> weak = weakSelf<MainSiftView>();
    // The field leads to searchAction in two ways: through this block and, as the view is also its
    // delegate, through textFieldShouldBeginEditing. The margins are 20 pt each, so a 320 pt bar
    // has a 280 pt field.
    m_textField = search_bar::makeSearchField({20, 5, width - 40, 30}, weakSelf<MainSiftView>(), [weak] {
        if (auto view = weak.lock()) {
            view->searchAction();
        }
    });
    m_titleView->addSubview(m_textField);
}

void MainSiftView::buildTable() {
    Rect area = bounds();
    m_tableView = std::make_shared<TableView>(Rect{0, TableTop, area.width(), area.height() - TableTop});
    m_tableView->setAutoresizingMask(Autoresizing::FlexibleHeight);
    // The view owns the table, so the table gets only weak pointers back; strong ones would keep
    // both alive.
    m_tableView->setDelegate(weakSelf<MainSiftView>());
    m_tableView->setDataSource(weakSelf<MainSiftView>());
    m_tableView->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    m_tableView->setBackgroundColor(Color::clear());
    m_tableView->setTableFooterView(std::make_shared<View>());
    // One point under the bar's bottom edge: the bar covers the table's top line.
    insertSubviewBelow(m_tableView, m_titleView);
}

void MainSiftView::buildNightMode() {
    Rect screen = Screen::current().bounds();
    // Starts at TableTop to dim the table only; the bar gets a night pattern of its own instead.
    addSubview(Utils::nightModeImageViewWithFrame({0, TableTop, screen.width(), screen.height()}));
    m_titleView->setBackgroundColor(Color::withPattern(bundlePicture("night_nav_bg_7.png")));
    m_textField->setAlpha(0.9);
}

void MainSiftView::reload() {
    // The new channels must be in m_siftTable before reloadData, because the table asks it for its
    // sections and rows.
    m_siftTable.setChannelArray(
        ChannelManager::sharedManager()->getChannelData().value_or(ChannelSiftTable::Channels{}));
    m_tableView->reloadData();
}

void MainSiftView::searchAction() {
    NavUniPush::push(std::make_shared<SearchViewController>());
}

bool MainSiftView::textFieldShouldBeginEditing(TextField&) {
    searchAction();
    return false;
}

int MainSiftView::numberOfSections(TableView&) {
    return m_siftTable.numberOfSections();
}

int MainSiftView::numberOfRows(TableView&, int section) {
    return m_siftTable.numberOfRows(section);
}

std::shared_ptr<TableViewCell> MainSiftView::cellForRow(TableView& tableView, const IndexPath& indexPath) {
    // The view passes itself along as the delegate of the head cells, whose calls come back
    // through selectedAction and foldActtion.
    return m_siftTable.cellForRow(tableView, indexPath, weakSelf<MainSiftView>());
}

double MainSiftView::heightForRow(TableView&, const IndexPath& indexPath) {
    // A static call: the state of m_siftTable, such as the open channel, has no part in the
    // height.
    return ChannelSiftTable::heightForRow(indexPath);
}

double MainSiftView::heightForHeader(TableView&, int) {
    // Zero here and for the footer, so the sections follow each other without a gap.
    return 0;
}

double MainSiftView::heightForFooter(TableView&, int) {
    return 0;
}

void MainSiftView::didSelectRow(TableView& tableView, const IndexPath& indexPath) {
    m_siftTable.didSelectRow(tableView, indexPath);
}

void MainSiftView::selectedAction(SiftHeadCell& cell) {
    m_siftTable.selectedAction(cell);
}

bool MainSiftView::foldActtion(SiftHeadCell& cell) {
    // Folding also gets the table, since it changes which rows are shown, whereas selectedAction
    // needs the cell alone.
    return m_siftTable.foldActtion(*m_tableView, cell);
}
