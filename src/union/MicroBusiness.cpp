/*
 * Shows a paged table of sellers fed from WsApp/getWeixinList and pushes a detail screen for a
 * tapped row. A pull lands in refreshViewBeginRefreshing, which moves m_paging to the wanted page
 * and calls getWeiXinList; the reply comes back through m_paging to a success or a failure
 * handler. Both handlers first put the pull views and the loading indicator to rest. The table
 * reads its rows straight from m_dataSource, so a change to that list has to be followed by
 * reloadData().
 */
#include "MicroBusiness.h"

#include "BusinessInfoViewController.h"
#include "MicroBusinessCell.h"

#include "app/AppDelegate.h"
#include "net/AppConfig.h"
#include "net/MMHTTPRequest.h"
#include "net/MMReplyEnvelope.h"
#include "net/state/MMNetworkNotifcator.h"
#include "store/MMJsonPaserManager.h"
#include "store/WeiXinModel.h"
#include "widgets/BundlePicture.h"
#include "widgets/DreloFooterView.h"
#include "widgets/DreloHeaderView.h"
#include "widgets/MMIndicatorView.h"
#include "widgets/Utils.h"

#include "kit/base/AppContext.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"

using namespace kit::ui;

namespace {

constexpr const char* BusinessCellId = "reuse";
constexpr double BusinessTitleBarHeight = 44;
const Color NightBackground = Color::fromRGB(32, 32, 32);

} // namespace

// build() hands out weakSelf pointers, which need a shared_ptr that already owns the page. That is
// why it runs here, after make_shared, and not in the constructor.
std::shared_ptr<MicroBusiness> MicroBusiness::initWithFrame(const Rect& frame) {
    auto page = std::make_shared<MicroBusiness>(frame);
    page->build();
    return page;
}

MicroBusiness::MicroBusiness(const Rect& frame) : View(frame) {}

// The delegate is taken away before free(), so nothing the pull view does while it is freed can
// call into a page that is being destroyed. Both pointers are still null when the page was
// constructed without build(), hence the test.
MicroBusiness::~MicroBusiness() {
    for (DreloBaseView* pull :
         {static_cast<DreloBaseView*>(m_header.get()), static_cast<DreloBaseView*>(m_footer.get())}) {
        if (pull) {
            pull->setDelegate({});
            pull->free();
        }
    }
}

// The views are made before the request starts because the reply handlers use the table, header
// and footer without a null check. The colour comes last since createTitle() sets a white
// background, which night mode has to replace. The observer holds the page weakly, so the
// subscription does not keep it alive.
void MicroBusiness::build() {
    auto weak = weakSelf<MicroBusiness>();
    m_nightModeObserver =
        kit::AppContext::current().notifications().addObserver("nightMode", [weak](const kit::Notification& n) {
            if (auto page = weak.lock()) {
                page->m_tableView->reloadData();
                page->initColorWithStasus(n.boolObject());
            }
        });
    createTitle();
    createTable();
    getWeiXinList();
    initColorWithStasus(Utils::getNightModeStatus());
}

void MicroBusiness::createTitle() {
    auto bar = std::make_shared<View>(Rect{0, 0, bounds().width(), BusinessTitleBarHeight});
    bool night = Utils::getNightModeStatus();
    if (ImagePtr picture = bundlePicture(night ? "night_nav_bg_7.png" : "nav_bg.png")) {
        bar->setBackgroundColor(Color::withPattern(picture));
    }
    // The bar's frame can serve as the label's frame inside the bar only because the bar sits at
    // 0,0.
    auto title = std::make_shared<Label>(bar->frame());
    title->setBackgroundColor(Color::clear());
    title->setTextAlignment(TextAlignment::Center);
    title->setTextColor(Color::white());
    title->setFont(Font::system(20));
    title->setText("微信号");
    bar->addSubview(title);
    addSubview(bar);
    setBackgroundColor(Color::white());
}

void MicroBusiness::createTable() {
    double width = Screen::current().applicationFrame().width();
    // The table takes what the title bar leaves: with bounds 700 high it starts at 44 and is 656
    // high.
    m_tableView = std::make_shared<TableView>(
        Rect{0, BusinessTitleBarHeight, width, bounds().height() - BusinessTitleBarHeight}, TableViewStyle::Plain);
    m_tableView->setBackgroundColor(Color::clear());
    m_tableView->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    m_tableView->setDataSource(weakSelf<MicroBusiness>());
    m_tableView->setDelegate(weakSelf<MicroBusiness>());
    m_tableView->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    m_tableView->setAlwaysBounceVertical(true);
    addSubview(m_tableView);
    // Header and footer attach to the table, so it must exist by now. Both report to this page,
    // and refreshViewBeginRefreshing tells them apart by address.
    m_header = DreloHeaderView::initWithScrollView(m_tableView);
    m_header->setDelegate(weakSelf<MicroBusiness>());
    m_footer = DreloFooterView::initWithScrollView(m_tableView);
    m_footer->setDelegate(weakSelf<MicroBusiness>());
    m_indicatorView = MMIndicatorView::initWithFrame(bounds());
    m_tableView->addSubview(m_indicatorView);
    m_indicatorView->show();
}

void MicroBusiness::initColorWithStasus(bool night) {
    setBackgroundColor(night ? NightBackground : Color::white());
}

// Asks for the page m_paging stands on, at first "page=1&limit=40", and does not advance it; a
// caller that wants another page moves m_paging beforehand.
void MicroBusiness::getWeiXinList() {
    MMHTTPRequest::Pairs pairs = {{"page", std::to_string(m_paging.page())}, {"limit", std::to_string(PageSize)}};
    m_paging.load(MMHTTPRequest::getWithBaseURLString(AppConfig::shared()->apiRoot() + "WsApp/getWeixinList",
                                                      MMHTTPRequest::pathForm(pairs), {}),
                  weakSelf<MicroBusiness>(), &MicroBusiness::handleWeiXinList, &MicroBusiness::handleWeiXinListFailure);
}

void MicroBusiness::refreshViewBeginRefreshing(DreloBaseView& refreshView) {
    if (&refreshView == m_header.get()) {
        m_paging.restart();
    } else if (!m_paging.nextPage()) {
        // No request starts on this path, so no reply will come to end the pull; it has to be
        // ended here.
        refreshView.endRefreshing();
        return;
    }
    getWeiXinList();
}

// Ends both pull views because the reply does not tell which of them, if either, started the
// request. The indicator belongs to the first load only: it is dropped here, and later replies
// find it null.
void MicroBusiness::recoverRefreshState() {
    m_header->endRefreshing();
    m_footer->endRefreshing();
    if (m_indicatorView) {
        m_indicatorView->stopAnimating();
        m_indicatorView.reset();
    }
}

// A failed or refused page keeps the rows; "errno" 9001 is the server's word that no more sellers
// follow.
void MicroBusiness::handleWeiXinListFailure(const MMReplyEnvelope& reply) {
    recoverRefreshState();
    if (reply.saysNothingMore()) {
        m_paging.end(false);
        Utils::showCusRe("暂时只有这么多了~");
        return;
    }
    // The tip bar is the fallback for when the notifier returns false, so the user does not get
    // two messages for one failure.
    if (!MMNetworkNotifcator::sharedNotifcator()->showNotNetLabel()) {
        Utils::shareUtils()->showTipBarViewWithTip(WeakNetworkTip, WeakNetworkTipY);
    }
}

// Old rows are cleared only once page 1 has arrived, not when the pull begins, so a failed refresh
// leaves the list as it was. Rows are matched by object_id. A reply that parses to nothing, or for
// which appendNewRows returns false, ends the paging.
void MicroBusiness::handleWeiXinList(const MMReplyEnvelope& reply) {
    recoverRefreshState();
    auto profiles = MMJsonPaserManager::sharedPaser()->jsonPaserWeiXinListWithData(reply.data());
    if (m_paging.page() <= 1) {
        m_dataSource.clear();
    }
    if (!profiles ||
        !ListPaging::appendNewRows(m_dataSource, *profiles, [](const auto& seller) { return seller->object_id; })) {
        m_paging.end();
    }
    m_tableView->reloadData();
}

int MicroBusiness::numberOfRows(TableView&, int) {
    return int(m_dataSource.size());
}

std::shared_ptr<TableViewCell> MicroBusiness::cellForRow(TableView& tableView, const IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<MicroBusinessCell>(tableView.dequeueReusableCell(BusinessCellId));
    if (!cell) {
        cell = std::make_shared<MicroBusinessCell>(TableViewCellStyle::Subtitle, BusinessCellId);
    }
    cell->setWeiXinModel(m_dataSource.at(size_t(indexPath.row)));
    return cell;
}

// A 414-point frame gives 145 / 1.3, about 111.5; other widths, such as 375, give 95. The cell
// picks its wide layout by the same exact comparison, so the two must change together.
double MicroBusiness::heightForRow(TableView&, const IndexPath&) {
    return Screen::current().applicationFrame().width() == 414 ? 145 / 1.3 : 95;
}

// Without a navigation controller, or with a row past the end of the list, the tap does nothing.
void MicroBusiness::didSelectRow(TableView&, const IndexPath& indexPath) {
    auto delegate = AppDelegate::current();
    auto nav = delegate ? delegate->nav() : nullptr;
    if (!nav || size_t(indexPath.row) >= m_dataSource.size()) {
        return;
    }
    auto detail = std::make_shared<BusinessInfoViewController>();
    detail->setWeixinModel(m_dataSource[size_t(indexPath.row)]);
    nav->pushViewController(detail, true);
}
