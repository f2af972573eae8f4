/*
 * Lists the gifts that credits buy, first from an archive on disk and then from the server, whose
 * list replaces both the rows and the archive. A pull to refresh and a finished exchange go
 * through the same getRewardList. Views are to be made with initWithFrame, which runs build()
 * after construction; the table, the refresh header and the callbacks need a shared owner that
 * doesn't exist inside the constructor. m_status pauses the tracking of scrolling during a
 * refresh, and m_slideIn tells whether appearing rows are animated.
 */
#include "CreditMallView.h"

#include "AppDelegate.h"
#include "CreditColors.h"
#include "CreditTaskViewController.h"
#include "EntityViewController.h"
#include "InteGoodsViewController.h"
#include "IntegralCell.h"

#include "AppConfig.h"
#include "MMHTTPRequest.h"
#include "MMReplyEnvelope.h"
#include "Utils.h"
#include "store/ArchivedLists.h"
#include "store/StorePaths.h"

#include "kit/base/AppContext.h"
#include "kit/ui/NavigationController.h"

#include <nlohmann/json.hpp>

using kit::ui::Color;

namespace {

std::filesystem::path mallCachePath() {
    return storeLibraryPath() / CreditMallView::CacheFile;
}

} // namespace

// Turns off the night background at build time and the sliding rows, and lets a mere touch on the
// table hide the tip, where otherwise it takes a drag or a selection.
CreditMallView::Options CreditMallView::olderMallOptions() {
    Options options;
    options.nightColours = false;
    options.entranceAnimation = false;
    options.touchesHideTip = true;
    return options;
}

std::shared_ptr<CreditMallView> CreditMallView::initWithFrame(const kit::ui::Rect& frame) {
    return initWithFrame(frame, Options{});
}

std::shared_ptr<CreditMallView> CreditMallView::initWithFrame(const kit::ui::Rect& frame, Options options) {
    auto view = std::make_shared<CreditMallView>(frame, std::move(options));
    view->build();
    return view;
}

CreditMallView::CreditMallView(const kit::ui::Rect& frame, Options options)
    : View(frame), m_options(std::move(options)) {
    setBackgroundColor(credit_colors::dayPageGrey());
}

CreditMallView::~CreditMallView() {
    // The header exists only once build() has run. Emptying its delegate leaves it no link to a
    // view that is going away.
    if (m_header) {
        m_header->free();
        m_header->setDelegate({});
    }
}

void CreditMallView::build() {
    // "refreshover" only ends the refresh that keeps rows from sliding in.
    if (m_options.entranceAnimation) {
        // The observer holds the view weakly, so a notification that comes after its end does
        // nothing.
        auto weak = weakSelf<CreditMallView>();
        m_refreshoverObserver =
            kit::AppContext::current().notifications().addObserver("refreshover", [weak](const kit::Notification&) {
                if (auto list = weak.lock()) {
                    list->refreshover();
                }
            });
    }
    // Loaded before the table is built, so the first rows can appear without waiting for the
    // network; with no archive the list starts empty.
    if (auto cached = getInteArray()) {
        m_integralArray = std::move(*cached);
    }
    buildTable();
    // Comes after buildTable because the reply handler uses both m_tableView and m_header.
    getRewardList();
    if (m_options.nightColours && Utils::getNightModeStatus()) {
        setBackgroundColor(credit_colors::nightPage());
    }
}

void CreditMallView::buildTable() {
    m_tableView = std::make_shared<TouchTableView>(bounds());
    m_tableView->setAutoresizingMask(kit::ui::Autoresizing::FlexibleWidth | kit::ui::Autoresizing::FlexibleHeight);
    m_tableView->setAutoresizingMask(kit::ui::Autoresizing::FlexibleWidth | kit::ui::Autoresizing::FlexibleHeight);
    m_tableView->setDelegate(std::weak_ptr<kit::ui::TableViewDelegate>(sharedSelf<CreditMallView>()));
    m_tableView->setDataSource(std::weak_ptr<kit::ui::TableViewDataSource>(sharedSelf<CreditMallView>()));
    // Lets the background of this view show through, so the night colour set in build() is seen
    // behind the rows.
    m_tableView->setBackgroundColor(Color::clear());
    m_tableView->setSeparatorStyle(kit::ui::TableViewCellSeparatorStyle::None);
    if (m_options.touchesHideTip) {
        m_tableView->setTouchDelegate(std::weak_ptr<TouchTableViewDelegate>(sharedSelf<CreditMallView>()));
    }
    addSubview(m_tableView);
    m_header = DreloHeaderView::initWithScrollView(m_tableView);
    m_header->setDelegate(std::weak_ptr<DreloBaseViewDelegate>(sharedSelf<CreditMallView>()));
}

void CreditMallView::getRewardList() {
    auto request = MMHTTPRequest::getWithBaseURLString(AppConfig::shared()->apiRoot() + GiftListPath, std::nullopt, {});
    auto weak = weakSelf<CreditMallView>();
    // The reply may come after the view is gone; the weak pointer then drops it.
    m_request.start(request, [weak](const MMReplyEnvelope& reply) {
        if (auto list = weak.lock()) {
            list->handleRewardList(reply);
        }
    });
}

// The list does not look at "errno": any reply with a list under "data" replaces the gifts.
void CreditMallView::handleRewardList(const MMReplyEnvelope& reply) {
    const kit::Value* data = kit::member(reply.reply(), "data");
    // A reply without such a list keeps the current gifts and their archive, so a failed refresh
    // doesn't empty the page.
    if (data && data->is_array()) {
        // An empty list from the server is taken at its word: the rows vanish and the archive is
        // overwritten with nothing.
        m_integralArray.clear();
        for (const kit::Value& entry : *data) {
            // Entries that yield no gift are skipped, so 10 entries with 2 unusable ones give 8
            // rows.
            if (auto gift = GiftModel::fromGiftEntry(entry)) {
                m_integralArray.push_back(std::move(gift));
            }
        }
        keyedArchiverInteArray(m_integralArray);
        m_tableView->reloadData();
    }
    // Outside the condition on purpose: the refresh header has to stop after a reply without a
    // list as well.
    showNetView();
}

std::optional<CreditMallView::Gifts> CreditMallView::getInteArray() {
    return readArchivedList<GiftModel>(mallCachePath());
}

void CreditMallView::keyedArchiverInteArray(const Gifts& gifts) {
    writeArchivedList(gifts, mallCachePath());
}

// The owner's callback, which is optional, runs first; then the list is fetched again, so what the
// rows show after an exchange is the server's state, not a local guess.
void CreditMallView::excSuccess(const std::shared_ptr<GiftModel>& gift) {
    if (m_options.exchanged) {
        m_options.exchanged(gift);
    }
    getRewardList();
}

void CreditMallView::refreshover() {
    // Lets scrollViewDidScroll follow the offset again after refreshViewBeginRefreshing paused it.
    m_status = false;
}

void CreditMallView::showNetView() {
    m_header->endRefreshing();
}

void CreditMallView::initColorWithStatus(bool night) {
    setBackgroundColor(night ? credit_colors::nightPage() : credit_colors::dayPageGrey());
    if (night) {
        m_tableView->setBackgroundColor(credit_colors::nightPage());
    }
}

void CreditMallView::gotoCreditTaskViewController() {
    if (auto nav = AppDelegate::current()->nav()) {
        nav->pushViewController(std::make_shared<CreditTaskViewController>(), true);
    }
}

void CreditMallView::refreshViewBeginRefreshing(DreloBaseView& refreshView) {
    // Only this view's own header may start a fetch; calls for another refresh view are ignored.
    if (&refreshView != m_header.get()) {
        return;
    }
    if (m_options.entranceAnimation) {
        // The table also moves while it refreshes; with tracking paused and m_slideIn off, that
        // movement doesn't make rows slide.
        m_status = true;
        m_slideIn = false;
    }
    getRewardList();
}

int CreditMallView::numberOfRows(kit::ui::TableView&, int) {
    return static_cast<int>(m_integralArray.size());
}

std::shared_ptr<kit::ui::TableViewCell> CreditMallView::cellForRow(kit::ui::TableView& tableView,
                                                                   const kit::ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<IntegralCell>(tableView.dequeueReusableCell(IntegralCell::ReuseIdentifier));
    if (!cell) {
        cell = std::make_shared<IntegralCell>();
    }
    // A row outside the list gets a cell without a newly set gift instead of reading past the end
    // of the array.
    if (indexPath.row >= 0 && static_cast<size_t>(indexPath.row) < m_integralArray.size()) {
        cell->setCurIntegral(m_integralArray[static_cast<size_t>(indexPath.row)]);
    }
    return cell;
}

double CreditMallView::heightForRow(kit::ui::TableView&, const kit::ui::IndexPath&) {
    return IntegralCell::RowHeight;
}

void CreditMallView::didSelectRow(kit::ui::TableView& tableView, const kit::ui::IndexPath& indexPath) {
    Utils::shareUtils()->hideTipeAnimated(true);
    auto cell = std::dynamic_pointer_cast<IntegralCell>(tableView.cellForRow(indexPath));
    if (!cell || !cell->curIntegral()) {
        return;
    }
    // Takes the gift from the cell, not from the array by index, so the page that opens matches
    // the row the user tapped.
    auto page = pageOfGift(cell->curIntegral());
    auto nav = AppDelegate::current()->nav();
    if (page && nav) {
        nav->pushViewController(page, true);
    }
}

// Chooses the page by kind of gift and makes this view its delegate in both cases. The delegate is
// weak, so an open page doesn't keep the list alive.
std::shared_ptr<kit::ui::ViewController> CreditMallView::pageOfGift(const std::shared_ptr<GiftModel>& gift) {
    if (gift->isVirtual()) {
        auto page = std::make_shared<InteGoodsViewController>();
        page->setInteModel(gift);
        page->setDelegate(std::weak_ptr<InteGoodsDelegate>(sharedSelf<CreditMallView>()));
        return page;
    }
    auto page = std::make_shared<EntityViewController>();
    page->setInteModel(gift);
    page->setDelegate(std::weak_ptr<EntityDelegate>(sharedSelf<CreditMallView>()));
    return page;
}

// A row that comes into view while the list moves down starts half its width to the right and
// slides to its place.
void CreditMallView::willDisplayCell(kit::ui::TableView&, kit::ui::TableViewCell& cell, const kit::ui::IndexPath&) {
    if (!m_slideIn) {
        return;
    }
    // The final centre is saved before the shift: in a 320 wide row it is 160, the cell jumps to
    // 320 and then moves back to 160.
    kit::ui::Point place = cell.center();
    cell.setCenter({place.x + cell.bounds().width() / 2, place.y});
    // The cell is held weakly, so the animation doesn't prolong its life.
    std::weak_ptr<kit::ui::View> weakCell = cell.weakSelf();
    kit::ui::View::animate(SlideInDuration, [weakCell, place] {
        if (auto shown = weakCell.lock()) {
            shown->setCenter(place);
        }
    });
}

void CreditMallView::scrollViewWillBeginDragging(kit::ui::ScrollView&) {
    Utils::shareUtils()->hideTipeAnimated(true);
}

void CreditMallView::tableViewTouchesBeganWithEvent(TouchTableView&, const kit::ui::Touches&) {
    Utils::shareUtils()->hideTipeAnimated(true);
}

void CreditMallView::scrollViewDidScroll(kit::ui::ScrollView& scrollView) {
    if (!m_options.entranceAnimation || m_status) {
        return;
    }
    double y = scrollView.contentOffset().y;
    // Going from 100 to 140 turns sliding on, and from 140 to 90 turns it off; an unchanged offset
    // counts as moving down. The old offset must be replaced after this comparison, or the
    // direction would be lost.
    m_slideIn = y >= m_oldOffset;
    m_oldOffset = y;
}
