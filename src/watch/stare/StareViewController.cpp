/*
 * Runs the watched-goods list: loading by tab and page, the table's rows, and the way on to a
 * goods page or the cart. viewDidLoad builds the views and asks for the first page; a tab change
 * or a header pull clears the list through emptyList and asks again, while a footer pull asks for
 * a further page. requestGoods sends these requests, and handleGoodsList or handleListFailure
 * takes the answer and ends the pulls and the loading indicator. The table callbacks answer from
 * m_goodsArray, one section per goods item, so a change to the array has to reach the table too.
 */
#include "StareViewController.h"

#include "STCurveTableViewCell.h"
#include "STGoodsTableViewCell.h"

#include "account/OrderTryViewController.h"
#include "goods/NavUniPush.h"
#include "net/AppConfig.h"
#include "net/MMHTTPRequest.h"
#include "widgets/BundlePicture.h"
#include "widgets/DreloFooterView.h"
#include "widgets/DreloHeaderView.h"
#include "widgets/MMIndicatorView.h"
#include "widgets/UIButton_Utils.h"
#include "widgets/Utils.h"

#include "kit/base/AppContext.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"

#include <nlohmann/json.hpp>

#include <algorithm>

using kit::ui::Color;
using kit::ui::IndexPath;
using kit::ui::Rect;

namespace {

constexpr const char* LoadingLogo = "goods_cell_place_sep.png";
constexpr const char* CartImage = "first_shopcar.png";

} // namespace

// Indexed by GoodsType, like the two tables below: index 1 is PriceDownGoods, index 3
// InvalidGoods. The order has to follow the enum, whose value is also sent to the server as the
// type.
const std::array<const char*, 4>& StareViewController::tabTitles() {
    static const std::array<const char*, 4> titles{"全部", "降价商品", "涨价商品", "失效商品"};
    return titles;
}

const std::array<const char*, 4>& StareViewController::tabHeaderTexts() {
    static const std::array<const char*, 4> texts{"", "这里全是价格有下降的商品，降价就会通知你",
                                                  "下面这些商品全涨价了，要小心，别买贵咯",
                                                  "这些商品现在不能购买了>_<但也许是暂时的"};
    return texts;
}

const std::array<const char*, 4>& StareViewController::emptyTexts() {
    static const std::array<const char*, 4> texts{"", "还没有商品降价哦\n，别灰心，再等等，一定会有的",
                                                  "运气不错哦～ 没有发现涨价的商品", "报告！还未发现失效商品"};
    return texts;
}

StareViewController::StareViewController() = default;

StareViewController::~StareViewController() {
    // Both members are null when viewDidLoad has not run. The list names the base type because the
    // two pointers have different types and could not otherwise share one loop.
    for (const auto& refresh : std::initializer_list<std::shared_ptr<DreloBaseView>>{m_header, m_footer}) {
        if (refresh) {
            refresh->free();
            refresh->setDelegate({});
        }
    }
}

// The order matters: buildTable places the table below m_tabBar, so the tab bar comes first, and
// requestGoods shows the indicator that buildTable makes.
void StareViewController::viewDidLoad() {
    MMViewController::viewDidLoad();
    setTitle(Title);
    buildNavigationButtons();
    buildTabBar();
    buildTable();
    m_paging.restart();
    m_reqType = ReloadRequest;
    requestGoods();
    observeNotifications();
}

void StareViewController::buildNavigationButtons() {
    auto cart = kit::ui::Button::make(kit::ui::ButtonType::Custom, {10, 0, 40, 44});
    cart->setImageEdgeInsets({0, 10, 0, 1});
    UIButton_Utils::setNormalImage(*cart, bundlePicture(CartImage));
    // The screen's navigation item holds the button and the button holds this handler; a strong
    // pointer here would close the circle and keep the screen alive.
    auto weak = weakSelf<StareViewController>();
    UIButton_Utils::addTarget(*cart, [weak](kit::ui::Control&) {
        if (auto screen = weak.lock()) {
            screen->openShoppingCart();
        }
    });
    navigationItem().setRightBarButtonItem(kit::ui::BarButtonItem::withCustomView(cart));
}

void StareViewController::openShoppingCart() {
    auto cart = std::make_shared<OrderTryViewController>();
    cart->setViewType(OrderTryViewController::Cart);
    if (auto nav = navigationController()) {
        nav->pushViewController(cart, true);
    }
}

void StareViewController::buildTable() {
    double w = viewWidth();
    bool night = Utils::getNightModeStatus();
    // The top 40 points are left to the tab bar and taken off the height as well, so a view 500
    // high gets a table of 460 that still ends at its bottom edge.
    m_tableView = std::make_shared<kit::ui::TableView>(Rect{0, 40, w, viewHeight() - 40});
    m_tableView->setAutoresizingMask(kit::ui::Autoresizing::FlexibleWidth | kit::ui::Autoresizing::FlexibleHeight);
    m_tableView->setSeparatorStyle(kit::ui::TableViewCellSeparatorStyle::None);
    m_tableView->setBackgroundColor(Color::clear());
    m_tableView->setTableFooterView(std::make_shared<kit::ui::View>(Rect{}));
    auto self = sharedSelf<StareViewController>();
    m_tableView->setDataSource(std::weak_ptr<kit::ui::TableViewDataSource>(self));
    m_tableView->setDelegate(std::weak_ptr<kit::ui::TableViewDelegate>(self));
    view()->insertSubviewBelow(m_tableView, m_tabBar);
    view()->setBackgroundColor(night ? Color::fromRGB(43, 43, 43) : Color::fromRGB(236, 232, 216));
    if (night) {
        m_tableView->setSeparatorColor(Color::fromRGB(80, 80, 80));
    }
    m_header = DreloHeaderView::initWithScrollView(m_tableView);
    m_header->setDelegate(std::weak_ptr<DreloBaseViewDelegate>(self));
    m_footer = DreloFooterView::initWithScrollView(m_tableView);
    m_footer->setDelegate(std::weak_ptr<DreloBaseViewDelegate>(self));
    m_indicatorView = MMIndicatorView::initWithFrame(m_tableView->frame());
    view()->addSubview(m_indicatorView);
}

void StareViewController::observeNotifications() {
    auto weak = weakSelf<StareViewController>();
    m_collectObserver = kit::AppContext::current().notifications().addObserver(
        CollectChangeNotification, [weak](const kit::Notification& notification) {
            if (auto screen = weak.lock()) {
                screen->reGetDataWithCollectChange(notification);
            }
        });
}

void StareViewController::viewWillAppear(bool animated) {
    MMViewController::viewWillAppear(animated);
    if (auto nav = navigationController()) {
        nav->setNavigationBarHidden(false, animated);
    }
    if (!m_changeCollectGoods) {
        return;
    }
    // Moving the pointer out empties the member, so a remembered change is dealt with once. The
    // watch state is read only now, not when the notification came: an item that is watched again
    // by this time keeps its row.
    auto changed = std::move(m_changeCollectGoods);
    auto same = std::find_if(m_goodsArray.begin(), m_goodsArray.end(),
                             [&](const auto& goods) { return goods->feed_id == changed->feed_id; });
    if (same != m_goodsArray.end() && changed->collection_status == 0) {
        m_goodsArray.erase(same);
        m_tableView->reloadData();
    }
}

void StareViewController::reGetDataWithCollectChange(const kit::Notification&) {
    // Takes the row last opened, or the first one when none has been opened. The row is only
    // remembered here; viewWillAppear decides whether it goes. With the list empty or shorter than
    // that place, nothing new is remembered.
    size_t section = m_curIndexPath ? size_t(m_curIndexPath->section) : 0;
    if (section < m_goodsArray.size()) {
        m_changeCollectGoods = m_goodsArray[section];
    }
}

void StareViewController::requestGoods() {
    // A call during a running request changes nothing, not even the empty-state views. Reloads
    // therefore restart the paging before they come here.
    if (m_paging.isRequesting()) {
        return;
    }
    for (const auto& empty : {m_noGoodsImageView, m_noGoodsView}) {
        if (empty) {
            empty->setHidden(true);
        }
    }
    // The loading picture is for a list with nothing to show; while a further page loads, the rows
    // stay in view without it.
    if (m_goodsArray.empty()) {
        m_indicatorView->setLogo(bundlePicture(LoadingLogo));
        m_indicatorView->show();
        m_indicatorView->setBackgroundColor(Color::fromRGB(236, 232, 216));
    }
    // The third page of the price-up tab, for instance, asks for page=3, limit=40, type=2.
    std::string form = MMHTTPRequest::pathForm({{"page", std::to_string(m_paging.page())},
                                                {"limit", std::to_string(PageSize)},
                                                {"type", std::to_string(m_goodsType)}});
    auto request = MMHTTPRequest::getWithBaseURLString(AppConfig::shared()->apiRoot() + ListPath, form, {});
    request->setTag(0);
    m_paging.load(request, weakSelf<StareViewController>(), &StareViewController::handleGoodsList,
                  &StareViewController::handleListFailure);
}

// A reload starts afresh: a page still on its way belongs to the list that was.
void StareViewController::emptyList() {
    m_paging.restart();
    m_goodsArray.clear();
    // restoreUnwatched compares this number with the one kept at the swipe, so an unwatch that
    // fails after this point does not put its row into the new list.
    ++m_listGeneration;
    m_tableView->reloadData();
}

void StareViewController::siftAction(int64_t tab) {
    // Set before requestGoods, which sends it as the type. Tapping the current tab is not filtered
    // out and loads the list again.
    m_goodsType = tab;
    for (const auto& button : m_btnArray) {
        button->setTitleColor(button->tag() == m_goodsType ? Color::fromRGB(215, 0, 37) : Color::fromRGB(71, 51, 49));
    }
    emptyList();
    m_reqType = ReloadRequest;
    requestGoods();
}

void StareViewController::refreshViewBeginRefreshing(DreloBaseView& refreshView) {
    if (&refreshView == m_header.get()) {
        m_reqType = ReloadRequest;
        // Unlike the footer's pull, this clears the rows before the request goes out, so the
        // loading picture shows and a failure leaves the list empty.
        emptyList();
    } else if (m_paging.nextPage()) {
        m_reqType = MoreRequest;
    } else {
        // A page on its way ends the pull with its reply; after the end nothing comes.
        if (m_paging.isOver()) {
            m_footer->endRefreshing();
        }
        return;
    }
    requestGoods();
}

void StareViewController::handleGoodsList(const MMReplyEnvelope& reply) {
    const kit::Value& body = reply.reply();
    const kit::Value* number = kit::member(body, "number");
    dealGoodsInfo(number ? *number : kit::Value());
    std::vector<std::shared_ptr<StareGoodsModel>> goods;
    if (const kit::Value* data = kit::member(body, "data"); data && data->is_array()) {
        for (const kit::Value& item : *data) {
            // An entry that gives no record is skipped, and the rest of the page is still taken.
            if (auto record = StareGoodsModel::stareGoodsWithItem(item)) {
                goods.push_back(std::move(record));
            }
        }
    }
    // Goods are told apart by feed_id, since the server's pages can shift between two requests.
    // With 1, 2 and 3 listed, a page of only 2 and 3 brings nothing new and ends the paging below.
    bool broughtNew =
        ListPaging::appendNewRows(m_goodsArray, goods, [](const auto& watched) { return watched->feed_id; });
    // A page of goods all listed already ends the list as an empty one does.
    if (!reply.data().is_array() || reply.data().empty() || (!goods.empty() && !broughtNew)) {
        m_paging.end();
    }
    if (goods.empty() && m_reqType == ReloadRequest) {
        showNowGoods();
    }
    if (m_goodsType != AllGoods) {
        showTabHeader();
    }
    // m_unfoldCurve is not reset by a reload or a tab change, so the first item's curve is opened
    // by the first list that has goods and not again afterwards.
    if (!m_unfoldCurve && !m_goodsArray.empty()) {
        m_unfoldCurve = true;
        m_goodsArray.front()->isShowCurve = true;
    }
    m_tableView->reloadData();
    // Both pulls are ended because the reply does not tell which of them, if either, asked for the
    // page.
    m_footer->endRefreshing();
    m_header->endRefreshing();
    m_indicatorView->hidden();
}

// The rows already listed stay, and no empty-state view is shown: a failed request does not mean
// that nothing is watched.
void StareViewController::handleListFailure(const MMReplyEnvelope&) {
    Utils::shareUtils()->showTipBarViewWithTip(FailureTip, TipOriginY);
    m_header->endRefreshing();
    m_footer->endRefreshing();
    m_indicatorView->hidden();
}

int StareViewController::numberOfSections(kit::ui::TableView&) {
    return int(m_goodsArray.size());
}

int StareViewController::numberOfRows(kit::ui::TableView&, int section) {
    if (section < 0 || size_t(section) >= m_goodsArray.size()) {
        return 1;
    }
    // Row 0 is the goods item and row 1 its curve, there only while isShowCurve is set. cellForRow
    // and heightForRow rely on the same split.
    return m_goodsArray[size_t(section)]->isShowCurve ? 2 : 1;
}

std::shared_ptr<kit::ui::TableViewCell> StareViewController::cellForRow(kit::ui::TableView& tableView,
                                                                        const IndexPath& indexPath) {
    std::shared_ptr<StareGoodsModel> goods;
    if (indexPath.section >= 0 && size_t(indexPath.section) < m_goodsArray.size()) {
        goods = m_goodsArray[size_t(indexPath.section)];
    }
    if (indexPath.row == 0) {
        auto cell = std::dynamic_pointer_cast<STGoodsTableViewCell>(
            tableView.dequeueReusableCell(STGoodsTableViewCell::Identifier));
        if (!cell) {
            cell = STGoodsTableViewCell::initWithStyle(kit::ui::TableViewCellStyle::Default,
                                                       STGoodsTableViewCell::Identifier);
        }
        // Delegate and goods are set on reused cells too, as a dequeued cell may still carry
        // another item's content.
        cell->setDelegate(std::weak_ptr<STGoodsTableViewCellDelegate>(sharedSelf<StareViewController>()));
        cell->setStareGoods(goods);
        return cell;
    }
    auto cell = std::dynamic_pointer_cast<STCurveTableViewCell>(
        tableView.dequeueReusableCell(STCurveTableViewCell::Identifier));
    if (!cell) {
        cell =
            STCurveTableViewCell::initWithStyle(kit::ui::TableViewCellStyle::Default, STCurveTableViewCell::Identifier);
    }
    cell->setStareGoods(goods);
    return cell;
}

double StareViewController::heightForRow(kit::ui::TableView&, const IndexPath& indexPath) {
    if (indexPath.row == 0) {
        return STGoodsTableViewCell::Height;
    }
    if (indexPath.section >= 0 && size_t(indexPath.section) < m_goodsArray.size()) {
        return STCurveTableViewCell::heightForGoods(*m_goodsArray[size_t(indexPath.section)]);
    }
    return STCurveTableViewCell::heightForGoods(StareGoodsModel());
}

void StareViewController::didSelectRow(kit::ui::TableView&, const IndexPath& indexPath) {
    if (indexPath.row != 0 || indexPath.section < 0 || size_t(indexPath.section) >= m_goodsArray.size()) {
        return;
    }
    // Kept before the goods page opens, because reGetDataWithCollectChange uses it to find the row
    // when that page reports a watch change.
    m_curIndexPath = indexPath;
    // The entrance names the goods item's place in the list.
    NavUniPush::sharedUniPush()->goodsListSelectGoods(m_goodsArray[size_t(indexPath.section)],
                                                      sharedSelf<StareViewController>(), "",
                                                      EntrancePrefix + std::to_string(indexPath.section));
}

void StareViewController::showPriceCurve(STGoodsTableViewCell& cell) {
    auto indexPath = m_tableView->indexPathForCell(cell);
    if (!indexPath || size_t(indexPath->section) >= m_goodsArray.size()) {
        return;
    }
    IndexPath curveRow{indexPath->section, 1};
    m_tableView->beginUpdates();
    // The flag must have been switched before this call; here it is only read. numberOfRows
    // answers from the same flag, so once it is set the section counts 2 rows and the insert
    // matches; once cleared it counts 1 and the delete matches.
    if (m_goodsArray[size_t(indexPath->section)]->isShowCurve) {
        m_tableView->insertRows({curveRow}, kit::ui::TableViewRowAnimation::Fade);
    } else {
        m_tableView->deleteRows({curveRow}, kit::ui::TableViewRowAnimation::Fade);
    }
    m_tableView->endUpdates();
}

void StareViewController::scrollViewWillBeginDragging(kit::ui::ScrollView&) {
    Utils::shareUtils()->hideTipeAnimated(true);
}

// The opened page tells its watch changes through "CollectChange".
void StareViewController::goodsChanged(const std::shared_ptr<GoodsModel>&) {}
