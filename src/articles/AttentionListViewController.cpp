/*
 * Shows a paged list that mixes shop goods, articles, article goods and pictures, and lets the
 * user remove and reopen them. A reply travels from handleList through rowsOfReply, which turns
 * entries into rows, to mergePage, which appends the unseen ones, applies the guard and reloads
 * the table. The key from keyOf is the one identity that merging, removal, putting back and the
 * guard rely on. A removal changes the list at once without waiting for the server; after a swipe,
 * the guard file and a stored row count keep a late page from bringing the item back.
 */
#include "AttentionListViewController.h"

#include "ArticleRowRules.h"
#include "AttentionGoodCell.h"
#include "AttentionPictureCell.h"
#include "AttentionPictureViewController.h"
#include "AttentionShopGoodCell.h"
#include "DiscoverInfoVC.h"

#include "GoodsLinkViewController.h"
#include "NavUniPush.h"
#include "OrderTryViewController.h"
#include "net/AppConfig.h"
#include "net/MMHTTPRequest.h"
#include "store/ArticleModel.h"
#include "store/AttentionModel.h"
#include "store/AttrInfo.h"
#include "store/GoodsModel.h"
#include "store/GroupModel.h"
#include "store/MMJsonPaserManager.h"
#include "store/ShopModel.h"
#include "widgets/DreloFooterView.h"
#include "widgets/DreloHeaderView.h"
#include "widgets/HasNotView.h"
#include "widgets/MMTimer.h"
#include "widgets/Utils.h"

#include "kit/base/AppContext.h"
#include "kit/base/Files.h"
#include "kit/base/KeyedArchive.h"
#include "kit/base/Settings.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Screen.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>

using namespace kit::ui;

namespace {

constexpr int64_t RefreshFirstPage = 600;
constexpr int64_t NextPage = 601;
constexpr const char* CollectChangeNotification = "GoodsCollectChange";
constexpr int64_t TaobaoShop = 441981;
constexpr int64_t TmallShop = 337590;

std::filesystem::path guardPath() {
    return std::filesystem::path(Utils::LibraryPath()) / AttentionListViewController::GuardFile;
}

std::string deviceID() {
    return Utils::getUUID().value_or("");
}

// A JSON null counts as absent, so the callers need no test of their own before parsing.
const kit::Value* presentMember(const kit::Value& item, std::string_view key) {
    const kit::Value* value = kit::member(item, key);
    return value && !value->is_null() ? value : nullptr;
}

std::shared_ptr<GoodsModel> shopGoodsOf(const kit::Value& item) {
    const kit::Value* info = presentMember(item, "goods_info");
    auto goods = info ? MMJsonPaserManager::sharedPaser()->jsonPaserOneGoodsWithDictionary(*info) : nullptr;
    // Goods without a shop model get shop 0, which matches neither shop, so they are left out like
    // those of other shops.
    int64_t shop = goods && goods->shopModel ? goods->shopModel->shopID : 0;
    return shop == TaobaoShop || shop == TmallShop ? goods : nullptr;
}

std::shared_ptr<GoodsModel> articleGoodsOf(const kit::Value& item) {
    const kit::Value* info = presentMember(item, "goods_info");
    if (!info || !presentMember(*info, "goods_id")) {
        return nullptr;
    }
    auto goods = MMJsonPaserManager::sharedPaser()->jsonPaserOneArticleGoodsWithDictionary(*info);
    if (goods) {
        // Listed goods count as collected, so the status is set here whatever the parser left in
        // it; deleteShopGoods writes the opposite value 0.
        goods->collection_status = 1;
    }
    return goods;
}

std::optional<AttentionListViewController::Row> rowOf(const kit::Value& item) {
    using List = AttentionListViewController;
    const kit::Value* type = kit::member(item, "object_type");
    List::Row row;
    // A missing or non-integer object_type reads as -1.
    row.type = type ? kit::integerOf(*type).value_or(-1) : -1;
    switch (row.type) {
    case List::ShopGoods:
        row.goods = shopGoodsOf(item);
        return row.goods ? std::optional(row) : std::nullopt;
    case List::Article:
        row.article = ArticleRowRules::sharedArticleOf(item);
        return row.article ? std::optional(row) : std::nullopt;
    case List::ArticleGoods:
        row.goods = articleGoodsOf(item);
        return row.goods ? std::optional(row) : std::nullopt;
    case List::Picture:
        // Unlike the other kinds, a picture row is kept without testing the parser's result; keyOf
        // copes with a null picture by giving an empty id.
        row.picture = AttentionModel::jsonPaserOnePictureWithDictionary(item);
        return row;
    default:
        return std::nullopt;
    }
}

} // namespace

// The first page is asked for before the view exists, once a shared_ptr owns the screen, because
// the request's callbacks go through weakSelf. getRequestList sets m_asked, which stops
// viewDidLoad from asking a second time.
std::shared_ptr<AttentionListViewController> AttentionListViewController::init() {
    auto screen = std::make_shared<AttentionListViewController>();
    screen->getRequestList();
    return screen;
}

AttentionListViewController::~AttentionListViewController() {
    std::shared_ptr<DreloBaseView> refreshViews[] = {m_header, m_footer};
    for (const auto& refresh : refreshViews) {
        // Both are null when the table was never built, since tableView() creates them along with
        // it.
        if (refresh) {
            refresh->free();
            refresh->setDelegate({});
        }
    }
}

// Items of other kinds, shop goods of other shops, articles without an article object and goods
// without a goods id are left out; an item the page repeats is listed once by the merge.
std::vector<AttentionListViewController::Row> AttentionListViewController::rowsOfReply(const kit::Value& reply) {
    std::vector<Row> rows;
    const kit::Value* data = kit::member(reply, "data");
    if (!data || !data->is_array()) {
        return rows;
    }
    for (const kit::Value& item : *data) {
        if (std::optional<Row> row = item.is_object() ? rowOf(item) : std::nullopt) {
            rows.push_back(std::move(*row));
        }
    }
    return rows;
}

// The kind is part of the key, so an article and a picture with the same id stay two rows. Both
// kinds of goods use feed_id. A row without its record gets an empty id, and callers ask
// ListPaging::hasId before they trust a key to name one row.
AttentionListViewController::ItemKey AttentionListViewController::keyOf(const Row& row) {
    switch (row.type) {
    case Article:
        return {row.type, row.article ? row.article->article_id : std::string()};
    case Picture:
        return {row.type, row.picture ? row.picture->object_id : std::string()};
    default:
        return {row.type, row.goods ? std::to_string(row.goods->feed_id) : std::string()};
    }
}

double AttentionListViewController::heightOfRow(const Row& row) {
    switch (row.type) {
    case ShopGoods:
        return AttentionShopGoodCell::heightForRowWithGoods(row.goods.get(), 1);
    case Picture:
        return 87;
    case Article:
        break;
    default:
        return 106;
    }
    // Safe to dereference for rows made by rowOf, which drops an article row that has no article.
    const ArticleModel& article = *row.article;
    double title = MMJsonPaserManager::sharedPaser()->heightForRowWithTitleString(article.article_title, {290, 70});
    double picture = ArticleRowRules::pictureHeight(Screen::current().applicationFrame().width());
    // Text alone takes the title plus 13, one or two pictures leave the title out, and three or
    // more add both. The closing line adds 37.5 for the label line: at frame width 320 one picture
    // gives 65.3 + 12 + 37.5 = 114.8.
    double body = title + 13;
    if (article.image_list.size() >= 3) {
        body = title + 12 + 7 + picture;
    } else if (!article.image_list.empty()) {
        body = picture + 12;
    }
    return body + 10 + 15 + 12.5;
}

void AttentionListViewController::viewDidLoad() {
    MMViewController::viewDidLoad();
    setTitle(Title);
    auto weak = weakSelf<AttentionListViewController>();
    auto back = std::make_shared<SwipeGestureRecognizer>([weak](GestureRecognizer&) {
        if (auto screen = weak.lock()) {
            screen->navLeftButtonAction();
        }
    });
    back->setDirection(SwipeDirection::Right);
    view()->addGestureRecognizer(back);
    view()->addSubview(tableView());
    view()->setBackgroundColor(Utils::getNightModeStatus() ? Color::fromRGB(32, 32, 32) : Color::white());
    // Covers a screen made without init(), which has sent no request yet.
    if (!m_asked) {
        getRequestList();
    }
    // The request from init() may have been answered before the view loaded. Then there is nothing
    // to wait for, and the placeholder is decided from the rows already merged.
    if (m_paging.isRequesting()) {
        showLoading();
    } else {
        showNotView();
    }
}

// Builds the table on first use together with its pull views, so the two exist exactly when the
// table does. Code that must not build it as a side effect tests m_tableView instead of calling
// this.
const std::shared_ptr<TableView>& AttentionListViewController::tableView() {
    if (!m_tableView) {
        double width = Screen::current().applicationFrame().width();
        // The frame overhangs the screen by half a point at the left, right and top, which pushes
        // the rows' 0.25-point side borders out of sight.
        m_tableView = std::make_shared<TableView>(Rect{-0.5, -0.5, width + 1, view()->bounds().height()});
        m_tableView->setBackgroundColor(Color::clear());
        m_tableView->setSeparatorStyle(TableViewCellSeparatorStyle::None);
        m_tableView->setTableFooterView(std::make_shared<View>());
        m_tableView->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
        m_tableView->setDataSource(weakSelf<AttentionListViewController>());
        m_tableView->setDelegate(weakSelf<AttentionListViewController>());
        m_header = DreloHeaderView::initWithScrollView(m_tableView);
        m_header->setDelegate(weakSelf<AttentionListViewController>());
        m_footer = DreloFooterView::initWithScrollView(m_tableView);
        m_footer->setDelegate(weakSelf<AttentionListViewController>());
    }
    return m_tableView;
}

void AttentionListViewController::viewDidAppear(bool animated) {
    MMViewController::viewDidAppear(animated);
    auto weak = weakSelf<AttentionListViewController>();
    // The timer is shared and may outlive the screen, so the action holds the screen weakly and
    // does nothing once it is gone.
    MMTimer::sharedTimer()->setTargetAction(weak, [weak] {
        if (auto screen = weak.lock()) {
            screen->refreshCountDownAction();
        }
    });
}

void AttentionListViewController::navLeftButtonAction() {
    // The tip belongs to the shared Utils object and not to this screen, so it is hidden before
    // leaving.
    Utils::shareUtils()->hideTipeAnimated(true);
    MMViewController::navLeftButtonAction();
}

// Chooses the page and the refresh type, which mergePage reads when the reply comes, so both have
// to be set before getRequestList. A pull that sends no request must end its own view here, since
// otherwise only a reply or a failure ends it.
void AttentionListViewController::refreshViewBeginRefreshing(DreloBaseView& refreshView) {
    if (&refreshView == m_header.get()) {
        m_paging.restart();
        m_refreshType = RefreshFirstPage;
    } else if (!m_paging.isRequesting() && m_paging.isOver()) {
        Utils::showCusRe(NoMoreToast);
        refreshView.endRefreshing();
        // nextPage() also moves the page on, so it is called only after the end of the list has
        // been ruled out; when it refuses, the pull ends without a toast.
        return;
    } else if (m_paging.nextPage()) {
        m_refreshType = NextPage;
    } else {
        refreshView.endRefreshing();
        return;
    }
    getRequestList();
}

void AttentionListViewController::getRequestList() {
    m_asked = true;
    // The guard has to be in memory before the reply reaches applyGuard. While none is set, the
    // file is read again on each request.
    if (!m_guard) {
        m_guard = storedGuard();
    }
    MMHTTPRequest::Pairs pairs{{"page", std::to_string(m_paging.page())},
                               {"limit", std::to_string(PageSize)},
                               {"device_id", deviceID()},
                               {"qid", "2"},
                               {"shops", Utils::configParameter()},
                               {"only_article", "1"}};
    auto request = MMHTTPRequest::getWithBaseURLString(AppConfig::shared()->apiRoot() + ListPath,
                                                       MMHTTPRequest::pathForm(pairs), {});
    m_paging.load(request, weakSelf<AttentionListViewController>(), &AttentionListViewController::handleList,
                  &AttentionListViewController::handleListFailure);
}

// A page the server sent without entries ends the list; entries the list leaves out do not.
void AttentionListViewController::handleList(const MMReplyEnvelope& reply) {
    // The raw data is tested here, not the parsed rows, so a page whose entries were all filtered
    // out is not mistaken for the end.
    if (!reply.data().is_array() || reply.data().empty()) {
        m_paging.end();
    }
    mergePage(rowsOfReply(reply.reply()));
}

void AttentionListViewController::handleListFailure(const MMReplyEnvelope&) {
    showNetView();
}

void AttentionListViewController::mergePage(std::vector<Row> page) {
    // Old rows go only when the refresh brought something to replace them; an empty reply leaves
    // the list as it was.
    if (m_refreshType == RefreshFirstPage && !page.empty()) {
        m_rows.clear();
    }
    if (m_refreshType == NextPage && page.empty()) {
        Utils::showCusRe(NoMoreToast);
    }
    // A next page of items all listed already ends the list as an empty one does.
    if (!ListPaging::appendNewRows(m_rows, page, keyOf) && m_refreshType == NextPage && !page.empty()) {
        m_paging.end();
    }
    // Runs after the append because it compares the whole list's length, and before the reload so
    // that a removed item does not show up for a moment.
    applyGuard();
    // A reply that comes before the view is loaded only fills m_rows; the table reads them once it
    // is built.
    if (isViewLoaded()) {
        tableView()->reloadData();
        recoverRefreshState();
        showNotView();
    }
}

// Once the server's list has as many rows as were left after the last swipe, it has taken that
// removal in and the guard ends; until then the item stays out of every page.
void AttentionListViewController::applyGuard() {
    // With ten rows, a swipe stores 9. A refresh that still brings ten differs from 9, so the
    // guarded row is erased; a later one that brings nine matches and ends the guard.
    int64_t countLeft = kit::AppContext::current().settings().integerForKey(CountSetting);
    if (int64_t(m_rows.size()) == countLeft) {
        keepGuard(std::nullopt);
        return;
    }
    if (m_guard) {
        std::erase_if(m_rows, [&](const Row& row) { return keyOf(row) == *m_guard; });
    }
}

// Reads back what keepGuard wrote: an array with at most one entry. A missing file, bytes that do
// not unarchive, an empty array or an entry without a usable kind and id all mean that there is no
// guard.
std::optional<AttentionListViewController::ItemKey> AttentionListViewController::storedGuard() {
    std::optional<kit::Bytes> bytes = kit::readFile(guardPath());
    std::optional<kit::Value> stored = bytes ? kit::unarchiveValue(*bytes) : std::nullopt;
    if (!stored || !stored->is_array() || stored->empty() || !stored->front().is_object()) {
        return std::nullopt;
    }
    const kit::Value& entry = stored->front();
    const kit::Value* type = kit::member(entry, "object_type");
    const kit::Value* id = kit::member(entry, "object_id");
    std::optional<int64_t> kind = type ? kit::integerOf(*type) : std::nullopt;
    std::optional<std::string> text = id ? kit::textOf(*id) : std::nullopt;
    if (!kind || !text) {
        return std::nullopt;
    }
    return ItemKey{*kind, *text};
}

// Sets the guard in memory first, so it works for this screen even if the file cannot be written.
// No key is stored as an empty array, which replaces the former entry and which storedGuard reads
// as no guard.
void AttentionListViewController::keepGuard(const std::optional<ItemKey>& key) {
    m_guard = key;
    kit::Value stored = kit::Value::array();
    if (key) {
        stored.push_back({{"object_type", key->first}, {"object_id", key->second}});
    }
    if (std::optional<std::string> bytes = kit::archivedDataOfValue(stored)) {
        kit::writeFileAtomically(guardPath(), *bytes);
    }
}

void AttentionListViewController::showNetView() {
    // A failure leaves the rows alone, so the placeholder appears only if nothing was listed
    // before.
    showMessage(NetworkTip);
    recoverRefreshState();
    showNotView();
}

void AttentionListViewController::recoverRefreshState() {
    // Both pull views are ended whichever one was pulled; they are null while the table has not
    // been built.
    if (m_header) {
        m_header->endRefreshing();
    }
    if (m_footer) {
        m_footer->endRefreshing();
    }
    hideLoading();
}

// The placeholder lets the list under it be pulled for a refresh.
void AttentionListViewController::showNotView() {
    // A reply may come before the view is loaded, and then viewDidLoad makes this call itself.
    if (isViewLoaded()) {
        showEmpty(m_rows.empty());
        if (hasNotView()) {
            hasNotView()->setUserInteractionEnabled(false);
        }
    }
}

void AttentionListViewController::refreshCountDownAction() {
    if (!m_tableView) {
        return;
    }
    // Only rows on screen are updated, and among them only shop goods have a countdown; the cast
    // skips the other kinds.
    for (const auto& cell : m_tableView->visibleCells()) {
        if (auto row = std::dynamic_pointer_cast<AttentionShopGoodCell>(cell)) {
            row->setCountDown();
        }
    }
}

int AttentionListViewController::numberOfRows(TableView&, int) {
    return int(m_rows.size());
}

double AttentionListViewController::heightForRow(TableView&, const IndexPath& indexPath) {
    // A negative row wraps to a huge size_t, so the one comparison rejects both ends.
    size_t row = size_t(indexPath.row);
    return row < m_rows.size() ? heightOfRow(m_rows[row]) : 0;
}

std::shared_ptr<TableViewCell> AttentionListViewController::cellForRow(TableView& tableView,
                                                                       const IndexPath& indexPath) {
    // No bounds test here: the row must be within the count numberOfRows gave, so m_rows must not
    // change without the table being told.
    const Row& row = m_rows[size_t(indexPath.row)];
    std::shared_ptr<TableViewCell> cell;
    if (row.type == ShopGoods) {
        auto shopCell =
            std::dynamic_pointer_cast<AttentionShopGoodCell>(tableView.dequeueReusableCell("attentionList"));
        if (!shopCell) {
            shopCell = std::make_shared<AttentionShopGoodCell>();
        }
        shopCell->setGoods(row.goods);
        auto weak = weakSelf<AttentionListViewController>();
        // The row is removed by key and not by index path, since rows above it may have come or
        // gone after this cell was filled.
        shopCell->setDeleteBlock([weak](const std::shared_ptr<GoodsModel>& goods) {
            if (auto screen = weak.lock()) {
                screen->removeItem({ShopGoods, std::to_string(goods->feed_id)});
                screen->deleteShopGoods(goods);
                screen->showNotView();
            }
        });
        cell = shopCell;
    } else if (row.type == Article) {
        cell = ArticleRowRules::rowForArticle(tableView, row.article);
    } else if (row.type == Picture) {
        auto pictureCell =
            std::dynamic_pointer_cast<AttentionPictureCell>(tableView.dequeueReusableCell("attentionPicture"));
        if (!pictureCell) {
            pictureCell = std::make_shared<AttentionPictureCell>();
        }
        pictureCell->setAttentionModel(row.picture);
        cell = pictureCell;
    } else {
        // The name has to equal the default reuse identifier of AttentionGoodCell, or its rows
        // would never be found in the queue again.
        auto goodsCell = std::dynamic_pointer_cast<AttentionGoodCell>(tableView.dequeueReusableCell("attentionGood"));
        if (!goodsCell) {
            goodsCell = std::make_shared<AttentionGoodCell>();
        }
        goodsCell->setAttention(row.goods);
        cell = goodsCell;
    }
    // The table is clear as well, so the night or white background of the screen's view shows
    // through each row.
    cell->setBackgroundColor(Color::clear());
    return cell;
}

bool AttentionListViewController::canEditRow(TableView&, const IndexPath&) {
    return true;
}

std::string AttentionListViewController::titleForDeleteConfirmationButton(TableView&, const IndexPath&) {
    return "删除";
}

void AttentionListViewController::commitEditing(TableView&, TableViewCellEditingStyle style,
                                                const IndexPath& indexPath) {
    size_t position = size_t(indexPath.row);
    // The position is checked because the list may have become shorter between the swipe and its
    // confirmation.
    if (style != TableViewCellEditingStyle::Delete || position >= m_rows.size()) {
        return;
    }
    Row row = m_rows[position];
    sendRemoval(row);
    // A row without an id cannot be told from its like, so it is taken out where it was swiped and
    // no guard can keep it out.
    if (ListPaging::hasId(keyOf(row))) {
        keepGuard(keyOf(row));
    }
    removeRowAt(position);
    showNotView();
    auto& settings = kit::AppContext::current().settings();
    // Stored after the row is out, since applyGuard compares later lists with the number of rows
    // left.
    settings.setInteger(CountSetting, int64_t(m_rows.size()));
    settings.synchronize();
}

// Shop goods have a request of their own, which also updates the local record. The other kinds
// send their type and the id from keyOf, the same pair the guard keeps.
void AttentionListViewController::sendRemoval(const Row& row) {
    if (row.type == ShopGoods) {
        deleteShopGoods(row.goods);
        return;
    }
    MMHTTPRequest::Pairs pairs{{"object_type", std::to_string(row.type)},
                               {"object_id", keyOf(row).second},
                               {"device_id", deviceID()},
                               {"qid", "2"}};
    MMHTTPRequest::getWithBaseURLString(AppConfig::shared()->apiRoot() + RemovePath, MMHTTPRequest::pathForm(pairs),
                                        weakSelf<AttentionListViewController>())
        ->startRequest();
}

// Records the removal of shop goods locally, tells listeners and then informs the server; taking
// the row out is left to the caller. The goods object is shared, so other holders see the new
// status and count too. Each call lowers the count by one, so it must run once per removal. The
// local change is not undone if the request fails.
void AttentionListViewController::deleteShopGoods(const std::shared_ptr<GoodsModel>& goods) {
    if (!goods) {
        return;
    }
    goods->collection_status = 0;
    goods->collection_count -= 1;
    MMJsonPaserManager::sharedPaser()->saveRightGoods(goods);
    kit::AppContext::current().notifications().post(CollectChangeNotification);
    MMHTTPRequest::postFormWithBaseURLString(AppConfig::shared()->apiRoot() + RemoveShopGoodsPath,
                                             {{"goods_id", std::to_string(goods->feed_id)}},
                                             weakSelf<AttentionListViewController>())
        ->startRequest();
}

// Returns where the row stood so that a caller can put it back there, or nothing if no row has the
// key. Only the first match is removed.
std::optional<size_t> AttentionListViewController::removeItem(const ItemKey& key) {
    auto found = std::find_if(m_rows.begin(), m_rows.end(), [&](const Row& row) { return keyOf(row) == key; });
    if (found == m_rows.end()) {
        return std::nullopt;
    }
    size_t position = size_t(found - m_rows.begin());
    removeRowAt(position);
    return position;
}

void AttentionListViewController::removeRowAt(size_t position) {
    // The row leaves m_rows before the table is told, because the table asks numberOfRows again
    // and expects the new count.
    m_rows.erase(m_rows.begin() + std::ptrdiff_t(position));
    if (m_tableView) {
        m_tableView->deleteRows({IndexPath{0, int(position)}}, TableViewRowAnimation::Left);
    }
}

// Does nothing if the item is listed again already, for instance after a refresh brought it back.
// A row without an id cannot be checked this way and is always inserted.
void AttentionListViewController::putBack(const Row& row, size_t position) {
    ItemKey key = keyOf(row);
    if (ListPaging::hasId(key) &&
        std::any_of(m_rows.begin(), m_rows.end(), [&](const Row& shown) { return keyOf(shown) == key; })) {
        return;
    }
    // The list may have shrunk meanwhile: a row that stood at 7 goes to the end, at 4, when only
    // four rows are left.
    position = std::min(position, m_rows.size());
    m_rows.insert(m_rows.begin() + std::ptrdiff_t(position), row);
    if (m_tableView) {
        m_tableView->insertRows({IndexPath{0, int(position)}}, TableViewRowAnimation::Left);
    }
    showNotView();
}

void AttentionListViewController::didSelectRow(TableView&, const IndexPath& indexPath) {
    size_t position = size_t(indexPath.row);
    if (position < m_rows.size()) {
        openRow(m_rows[position]);
    }
}

void AttentionListViewController::openRow(const Row& row) {
    switch (row.type) {
    case Article:
        openArticle(row);
        return;
    case Picture: {
        auto viewer = std::make_shared<AttentionPictureViewController>();
        viewer->setPicture(row.picture);
        viewer->setFromCollection(true);
        NavUniPush::push(viewer);
        return;
    }
    // Shop goods and article goods both open the buy-link page.
    default:
        openGoods(row);
    }
}

// The buy-link page takes the row out when the goods is uncollected there and puts it back where
// it stood when it is collected again.
void AttentionListViewController::openGoods(const Row& row) {
    auto page = NavUniPush::sharedUniPush()->getGoodsLinkVCWithtypeString(GoodsLinkViewController::CollectionGoods);
    if (row.type != ShopGoods) {
        // Done before the page gets the model. It changes the shared goods object, so the listed
        // row carries the new address as well.
        row.goods->goods_new_url = row.goods->goods_short_url;
    }
    page->setCurModel(row.goods);
    auto weak = weakSelf<AttentionListViewController>();
    // Both blocks outlive this call and need the same position, so it lives on the heap: removing
    // writes it and adding reads it.
    auto position = std::make_shared<size_t>(0);
    page->setRemoveBlock([weak, row, position] {
        auto screen = weak.lock();
        if (!screen) {
            return;
        }
        *position = screen->removeItem(keyOf(row)).value_or(*position);
        // Only shop goods are reported from here, because deleteShopGoods handles that kind alone.
        if (row.type == ShopGoods) {
            screen->deleteShopGoods(row.goods);
        }
        screen->showNotView();
    });
    page->setAddBlock([weak, row, position] {
        if (auto screen = weak.lock()) {
            screen->putBack(row, *position);
        }
    });
    page->setDelegate(weakSelf<AttentionListViewController>());
    NavUniPush::push(page);
}

void AttentionListViewController::openArticle(const Row& row) {
    auto page = std::make_shared<DiscoverInfoVC>();
    page->setArticleChannel(2);
    auto weak = weakSelf<AttentionListViewController>();
    // Shared by the two blocks as in openGoods; if the row is already gone when the remove block
    // runs, value_or keeps the position noted earlier.
    auto position = std::make_shared<size_t>(0);
    page->setRemoveBlock([weak, row, position] {
        if (auto screen = weak.lock()) {
            *position = screen->removeItem(keyOf(row)).value_or(*position);
            screen->showNotView();
        }
    });
    page->setAddBlock([weak, row, position] {
        if (auto screen = weak.lock()) {
            screen->putBack(row, *position);
        }
    });
    const ArticleModel& article = *row.article;
    if (article.article_url.empty()) {
        // Written through the shared pointer, so article, which refers to the same object, sees
        // the address too and the row keeps it for the next opening.
        row.article->article_url = DiscoverInfoVC::articleDetailURL();
    }
    page->setArtModel(row.article);
    // Only the first channel decides whether the article opens as a group offer; a missing, empty
    // or malformed channel list opens the plain page.
    const kit::Value* firstChannel =
        article.channel_list.is_array() && !article.channel_list.empty() ? &article.channel_list.front() : nullptr;
    const kit::Value* channel = firstChannel ? kit::member(*firstChannel, "channel_id") : nullptr;
    if (channel && kit::integerOf(*channel).value_or(0) == GroupChannel) {
        auto group = std::make_shared<GroupModel>();
        group->goods_name = article.goods_name;
        group->goods_image = article.goods_image;
        group->group_price = article.group_price;
        group->tg_user_count = article.tg_user_count;
        group->market_price = article.price;
        page->setIsGroup(true);
        page->setGroupModel(group);
    }
    NavUniPush::push(page);
}

void AttentionListViewController::gotoShopCar() {
    auto cart = std::make_shared<OrderTryViewController>();
    cart->setViewType(OrderTryViewController::Cart);
    NavUniPush::push(cart);
}

// Nothing is left to do when a removal succeeds, as the row went before the request was sent.
void AttentionListViewController::requestDidFinishLoading(MMHTTPRequest&) {}

// Reached by the removal requests, since list pages report to handleListFailure. The user gets the
// tip, but the removed row is not put back.
void AttentionListViewController::requestDidFailWithError(MMHTTPRequest&, const kit::HttpError&) {
    showMessage(NetworkTip);
}

void AttentionListViewController::goodsChanged(const std::shared_ptr<GoodsModel>&) {}
