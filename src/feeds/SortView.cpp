/*
 * Shows the cached channels in a table, one cell for every three. build() makes the table, fills
 * it from the cache, asks the server for a refresh without waiting and starts the wave. The row
 * count and the cells both come from m_channelArray, so a change to it has to be followed by
 * reloadData(), as reload() does. A tapped tile returns through the block set in cellForRow() to
 * didSelectChannel(), which pushes the feed.
 */
#include "SortView.h"

#include "SortOntCell.h"

#include "SiftFeedListViewController.h"
#include "feeds/search/SearchViewController.h"
#include "feeds/sift/SiftView.h"
#include "goods/NavUniPush.h"
#include "net/FollowListRequest.h"
#include "store/ChannelManager.h"
#include "store/FootprintsModel.h"
#include "widgets/MMIndicatorView.h"
#include "widgets/UITableView_Wave.h"
#include "widgets/Utils.h"

#include "AppDelegate.h"

#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"

using namespace kit::ui;

namespace {

constexpr int64_t WaveFromRight = 1;
// The filter panel of a channel's feed offers the channel's promotions.
constexpr int64_t PromotionsGroup = 2;

} // namespace

std::shared_ptr<SortView> SortView::initWithFrame(const Rect& frame) {
    auto view = std::make_shared<SortView>(frame);
    // Runs after construction because buildTable() hands out weak pointers to this view, which
    // need the shared pointer that owns it.
    view->build();
    return view;
}

SortView::SortView(const Rect& frame) : View(frame) {
    setBackgroundColor(Color::white());
}

void SortView::build() {
    m_channelArray = cachedChannels();
    buildTable();
    // Needs the finished table for its frame, and is added after it so that it lies on top.
    m_indicator = MMIndicatorView::initWithFrame(m_tableView->frame());
    addSubview(m_indicator);
    m_indicator->show();
    if (Utils::getNightModeStatus()) {
        setBackgroundColor(Color::fromRGB(48, 48, 48));
    }
    // The data is local, so this call already takes the indicator away again.
    reload();
    // The page does not wait: the refreshed channels show the next time the page is built.
    FollowListRequest::requestUsersubScriptions();
    UITableView_Wave::reloadDataAnimateWithWave(m_tableView, WaveFromRight);
}

void SortView::buildTable() {
    m_tableView = std::make_shared<TableView>(bounds(), TableViewStyle::Plain);
    m_tableView->setAutoresizingMask(Autoresizing::FlexibleHeight);
    m_tableView->setDelegate(weakSelf<SortView>());
    m_tableView->setDataSource(weakSelf<SortView>());
    m_tableView->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    m_tableView->setBackgroundColor(Color::clear());
    m_tableView->setTableFooterView(std::make_shared<View>());
    auto line = std::make_shared<View>(Rect{0, 0, Screen::current().applicationFrame().width(), 0.5});
    // The cells draw lines only between and under their tiles; this header line closes the grid at
    // the top.
    line->setBackgroundColor(SortOntCell::lineColor());
    m_tableView->setTableHeaderView(line);
    addSubview(m_tableView);
}

SortView::Channels SortView::cachedChannels() const {
    // With no cached data the list is empty and the table has no rows.
    return ChannelManager::sharedManager()->getChannelData().value_or(Channels{});
}

void SortView::reload() {
    m_channelArray = cachedChannels();
    m_tableView->reloadData();
    // Only the first reload finds an indicator; later ones just refresh the table.
    if (m_indicator) {
        m_indicator->hidden();
        m_indicator->stopAnimating();
        m_indicator.reset();
    }
}

int SortView::numberOfRows(TableView&, int) {
    // Rounds up: 7 channels give 9 / 3 = 3 rows, and 0 channels give 2 / 3 = 0.
    return int((m_channelArray.size() + SortOntCell::TilesPerRow - 1) / SortOntCell::TilesPerRow);
}

std::shared_ptr<TableViewCell> SortView::cellForRow(TableView& tableView, const IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<SortOntCell>(tableView.dequeueReusableCell(SortOntCell::Identifier));
    if (!cell) {
        cell = SortOntCell::make();
    }
    size_t first = size_t(indexPath.row) * SortOntCell::TilesPerRow;
    // Keeps a short last row inside the list: with 7 channels, row 2 runs from 6 to min(9, 7) = 7,
    // a single tile.
    size_t last = std::min(first + SortOntCell::TilesPerRow, m_channelArray.size());
    cell->setChannelArray(SortOntCell::Channels(m_channelArray.begin() + std::ptrdiff_t(first),
                                                m_channelArray.begin() + std::ptrdiff_t(last)));
    // The page owns the table and its cells hold this block, so the page is captured weakly to
    // avoid a cycle.
    std::weak_ptr<SortView> weak = weakSelf<SortView>();
    cell->setDidSelectedSortOneChannel([weak](const std::shared_ptr<ChannelModel>& channel) {
        if (auto page = weak.lock()) {
            page->didSelectChannel(channel);
        }
    });
    return cell;
}

double SortView::heightForRow(TableView&, const IndexPath&) {
    return SortOntCell::tileSide();
}

void SortView::didSelectRow(TableView& tableView, const IndexPath& indexPath) {
    tableView.deselectRow(indexPath, true);
}

void SortView::didSelectChannel(const std::shared_ptr<ChannelModel>& channel) {
    if (!channel) {
        return;
    }
    std::shared_ptr<FootprintsModel> footprint = SiftView::channelFootprint(*channel);
    footprint->fpDesc = channel->desc;
    auto feed = std::make_shared<SiftFeedListViewController>();
    feed->setSex(0);
    feed->setSortType(0);
    feed->setFpModel(footprint);
    feed->setMoreRadioCat(PromotionsGroup);
    NavUniPush::push(feed);
}

void SortView::searchAction() {
    NavUniPush::push(std::make_shared<SearchViewController>());
}

bool SortView::textFieldShouldBeginEditing(TextField&) {
    searchAction();
    // Refusing the edit keeps the field inactive, since typing belongs to the search screen just
    // pushed.
    return false;
}

void SortView::navLeftButtonAction() {
    if (auto nav = AppDelegate::current()->nav()) {
        nav->popViewController(true);
    }
}
