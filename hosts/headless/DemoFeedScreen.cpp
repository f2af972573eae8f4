/*
 * Fetches a goods list from the API server, shows it in a searchable table and opens a page for a
 * tapped row. Starting a request shows the spinner, and its reply ends either in the table or in
 * the message with the retry button. The fetched goods and the filtered goods are kept in two
 * lists; the table reads the filtered one, so a change of goods or of typed text has to pass
 * through applySearch. Row pictures load separately, cell by cell, after the list is shown.
 */
#include "DemoFeedScreen.h"

#include "DemoScreens.h"

#include "net/AppConfig.h"
#include "net/MMHTTPRequest.h"
#include "net/MMReplyEnvelope.h"
#include "store/GoodsModel.h"
#include "store/MMJsonPaserManager.h"
#include "store/ShopModel.h"

#include "kit/net/ImageLoader.h"
#include "kit/services/LoadedImage.h"
#include "kit/services/WebView.h"
#include "kit/ui/ActivityIndicator.h"
#include "kit/ui/AttributedString.h"
#include "kit/ui/ChromeViews.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TextField.h"

namespace headless {

using namespace kit::ui;

namespace {

constexpr const char* GoodsCellIdentifier = "DemoFeedGoodsCell";

// Goods without a shop get an empty shop name. The picture stays null because the cell loads it
// afterwards.
GoodsRowContent rowContentOf(const GoodsModel& goods) {
    return {goods.title, goods.shopModel ? goods.shopModel->shopName : std::string(), goods.price, goods.marketPrice,
            nullptr};
}

// Shows the picture at `url` in `view` once it has arrived; the returned load is cancelled when the
// view is given another picture.
std::shared_ptr<kit::ImageLoad> loadPicture(const std::shared_ptr<ImageView>& view, const std::string& url) {
    // A null result means there is nothing to fetch, so whoever keeps the load tests it before
    // cancelling.
    if (!view || url.empty()) {
        return nullptr;
    }
    // The callback holds the view weakly: a load that outlives its view finds no target and drops
    // the picture instead of keeping the view alive.
    std::weak_ptr<ImageView> weak = view;
    return kit::ImageLoader::shared()->loadImage(url, [weak](std::shared_ptr<const kit::DecodedImage> decoded,
                                                             std::optional<kit::HttpError>, kit::ImageCacheType) {
        auto target = weak.lock();
        if (target && decoded) {
            target->setImage(kit::imageOf(*decoded));
        }
    });
}

// A table row holding one goods row view; its picture load ends when the cell is reused.
class FeedGoodsCell : public TableViewCell {
public:
    FeedGoodsCell() : TableViewCell(TableViewCellStyle::Default, GoodsCellIdentifier) {}

    void show(const GoodsModel& goods, Size size) {
        // A reused cell still carries the row view of its previous goods; without the removal the
        // new row would be stacked on top of the old one.
        if (m_row) {
            m_row->removeFromSuperview();
        }
        m_row = makeGoodsRow({0, 0, size.width, size.height}, rowContentOf(goods));
        contentView()->addSubview(m_row);
        // makeGoodsRow returns a plain view, so the picture view inside it is found by its tag.
        // loadPicture accepts a null view, should the cast fail.
        m_picture = std::dynamic_pointer_cast<ImageView>(m_row->viewWithTag(GoodsRowPictureTag));
        // The small image is enough for the row's thumbnail, and the full one is the fallback.
        // With both empty no load starts and hasPicture stays false.
        m_load = loadPicture(m_picture, goods.goods_min_image.empty() ? goods.goods_image : goods.goods_min_image);
    }

    bool hasPicture() const { return m_picture && m_picture->image(); }

    void prepareForReuse() override {
        TableViewCell::prepareForReuse();
        // The load belongs to goods that have left the screen, so it is ended before show() starts
        // one for the next goods.
        if (m_load) {
            m_load->cancel();
            m_load.reset();
        }
    }

private:
    std::shared_ptr<View> m_row;
    std::shared_ptr<ImageView> m_picture;
    std::shared_ptr<kit::ImageLoad> m_load;
};

// The slash check stops a mere prefix from matching: for the base "host/api", "host/api/x" passes,
// while "host/apiold/x" and the bare "host/api" do not. The base has to come without a trailing
// slash, and an empty base matches nothing.
bool startsWithBase(const std::string& url, const std::string& base) {
    return !base.empty() && url.size() > base.size() && url.compare(0, base.size(), base) == 0 &&
           url[base.size()] == '/';
}

} // namespace

DemoFeedController::~DemoFeedController() {
    if (m_request) {
        m_request->cancelRequest();
    }
}

void DemoFeedController::viewDidLoad() {
    setTitle(Title);
    setEdgesForExtendedLayout(RectEdge::None);
    view()->setBackgroundColor(Color::white());
    // Added first, so the loading and message views added after it lie above the table.
    buildTable();
    buildLoadingView();
    buildMessageView();
    buildBarButtons();
    // Comes last because showLoading uses the message view, the loading view and the spinner,
    // which are null until the build calls have run.
    requestGoodsList();
}

void DemoFeedController::buildTable() {
    m_table = std::make_shared<TableView>(view()->bounds());
    m_table->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    m_table->setRowHeight(RowHeight);
    m_table->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    m_table->registerCellClass(GoodsCellIdentifier, [] { return std::make_shared<FeedGoodsCell>(); });
    auto self = sharedSelf<DemoFeedController>();
    // The controller owns the table, so the table gets weak references back; strong ones would
    // form a cycle that keeps both alive.
    m_table->setDataSource(std::weak_ptr<TableViewDataSource>(self));
    m_table->setDelegate(std::weak_ptr<TableViewDelegate>(self));
    view()->addSubview(m_table);
    buildSearchField();
}

// Typing narrows the list to the goods whose titles hold the typed text; the return key puts the
// keyboard away.
void DemoFeedController::buildSearchField() {
    double width = view()->bounds().width();
    auto bar = std::make_shared<View>(Rect{0, 0, width, 44});
    bar->setBackgroundColor(Color::fromRGB(240, 240, 240));
    m_searchField = std::make_shared<TextField>(Rect{10, 7, width - 20, 30});
    m_searchField->setBorderStyle(TextBorderStyle::RoundedRect);
    m_searchField->setBackgroundColor(Color::white());
    m_searchField->setFont(Font::system(14));
    m_searchField->setPlaceholder(SearchPlaceholder);
    m_searchField->setReturnKeyType(ReturnKeyType::Search);
    m_searchField->setClearButtonMode(TextFieldViewMode::WhileEditing);
    std::weak_ptr<DemoFeedController> weak = weakSelf<DemoFeedController>();
    m_searchField->addTarget(ControlEvent::EditingChanged, [weak](Control&) {
        if (auto self = weak.lock()) {
            self->applySearch();
        }
    });
    // The cast holds because this handler is added to a TextField and to no other control.
    m_searchField->addTarget(ControlEvent::EditingDidEndOnExit,
                             [](Control& field) { static_cast<TextField&>(field).resignFirstResponder(); });
    bar->addSubview(m_searchField);
    // As the table's header the search bar is hidden together with the table while a message
    // shows.
    m_table->setTableHeaderView(bar);

    // Created once but not yet placed; applySearch puts it under the table when a search finds
    // nothing.
    m_noMatchLabel = makeDemoLabel({0, 0, width, 60}, NoMatchText, Font::system(14), Color::gray());
    m_noMatchLabel->setTextAlignment(TextAlignment::Center);
}

// Rebuilds m_shown from m_goods in the server's order and reloads the table, so it has to run
// after either the goods or the text changes. The match is an exact substring test on bytes:
// typing "abc" does not find "ABC". Empty text keeps the whole list.
void DemoFeedController::applySearch() {
    const std::string& typed = m_searchField->text();
    m_shown.clear();
    for (const auto& goods : m_goods) {
        if (typed.empty() || goods->title.find(typed) != std::string::npos) {
            m_shown.push_back(goods);
        }
    }
    // An empty goods list is not a failed search, so the label needs goods that were all filtered
    // out. Otherwise the null footer takes away a label left by an earlier search.
    bool noMatch = m_shown.empty() && !m_goods.empty();
    m_table->setTableFooterView(noMatch ? m_noMatchLabel : nullptr);
    m_table->reloadData();
}

void DemoFeedController::buildLoadingView() {
    double width = view()->bounds().width();
    m_loadingView = std::make_shared<View>(Rect{(width - 120) / 2, 120, 120, 70});
    m_loadingView->setBackgroundColor(Color::black().withAlpha(0.6));
    m_loadingView->setCornerRadius(8);
    // The panel takes no touches itself, so during a refresh it does not block the older list
    // beneath it.
    m_loadingView->setUserInteractionEnabled(false);
    m_indicator = std::make_shared<ActivityIndicator>(ActivityIndicatorStyle::White);
    m_indicator->setFrame({50, 12, 20, 20});
    m_loadingView->addSubview(m_indicator);
    auto text = makeDemoLabel({0, 40, 120, 20}, LoadingText, Font::system(13), Color::white());
    text->setTextAlignment(TextAlignment::Center);
    m_loadingView->addSubview(text);
    m_loadingView->setHidden(true);
    view()->addSubview(m_loadingView);
}

void DemoFeedController::buildMessageView() {
    double width = view()->bounds().width();
    m_messageView = std::make_shared<View>(Rect{0, 100, width, 130});
    m_messageLabel = makeDemoLabel({20, 0, width - 40, 44}, "", Font::system(15), Color::darkGray(), 2);
    m_messageLabel->setTextAlignment(TextAlignment::Center);
    m_messageView->addSubview(m_messageLabel);
    auto retry = makeDemoButton({(width - 140) / 2, 60, 140, 40}, RetryTitle);
    std::weak_ptr<DemoFeedController> weak = weakSelf<DemoFeedController>();
    retry->addTarget(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto self = weak.lock()) {
            self->requestGoodsList();
        }
    });
    m_messageView->addSubview(retry);
    m_messageView->setHidden(true);
    view()->addSubview(m_messageView);
}

void DemoFeedController::buildBarButtons() {
    std::weak_ptr<DemoFeedController> weak = weakSelf<DemoFeedController>();
    navigationItem().setRightBarButtonItem(BarButtonItem::withTitle(RefreshTitle, BarButtonItem::Style::Plain, [weak] {
        if (auto self = weak.lock()) {
            self->requestGoodsList();
        }
    }));
    navigationItem().setLeftBarButtonItem(BarButtonItem::withTitle(SamplesTitle, BarButtonItem::Style::Plain, [weak] {
        auto self = weak.lock();
        if (auto nav = self ? self->navigationController() : nullptr) {
            nav->pushViewController(makeSampleGoodsScreen(), true);
        }
    }));
}

// Cancels a running request before starting the next, so two replies do not compete to fill the
// list. The goods already shown stay in the table while a refresh runs, since showLoading leaves
// the table alone.
void DemoFeedController::requestGoodsList() {
    if (m_request) {
        m_request->cancelRequest();
    }
    showLoading();
    // The first page of the general feed, the way the home lists ask for it.
    std::string form = MMHTTPRequest::pathForm({{"tag_id", "0"}, {"page", "1"}, {"limit", "20"}});
    auto self = sharedSelf<DemoFeedController>();
    // Stored before it is started, so a callback arriving during the start could clear it and
    // isLoading would not stay true afterwards. The weak delegate keeps the request from holding
    // the controller alive.
    m_request = MMHTTPRequest::getWithBaseURLString(AppConfig::shared()->apiRoot() + FeedPath, form,
                                                    std::weak_ptr<MMHTTPRequestDelegate>(self));
    m_request->startRequest();
}

void DemoFeedController::requestDidFinishLoading(MMHTTPRequest& request) {
    m_request.reset();
    // A finished request can still carry a refusal from the server, so the envelope is checked
    // before the goods are parsed.
    if (!MMReplyEnvelope::read(request).succeeded()) {
        showMessage(FailureText);
        return;
    }
    handleGoodsList(request.responseData());
}

void DemoFeedController::requestDidFailWithError(MMHTTPRequest&, const kit::HttpError&) {
    m_request.reset();
    showMessage(FailureText);
}

void DemoFeedController::handleGoodsList(const std::string& body) {
    auto list = MMJsonPaserManager::sharedPaser()->jsonPaserGoodsWithData(body);
    // Null means the body could not be read as a goods list, which counts as a failure. An empty
    // list is a valid answer and gets its own text below.
    if (!list) {
        showMessage(FailureText);
        return;
    }
    m_goods = std::move(*list);
    if (m_goods.empty()) {
        showMessage(EmptyText);
        return;
    }
    showGoods();
}

void DemoFeedController::showLoading() {
    m_messageView->setHidden(true);
    m_loadingView->setHidden(false);
    m_indicator->startAnimating();
}

// Ends the loading state and empties both lists, so goods() and shownGoods() hold nothing while a
// message shows. The clear has to come before applySearch, which copies from m_goods and makes the
// table's row count follow.
void DemoFeedController::showMessage(const std::string& text) {
    m_indicator->stopAnimating();
    m_loadingView->setHidden(true);
    m_goods.clear();
    applySearch();
    m_table->setHidden(true);
    m_messageLabel->setText(text);
    m_messageView->setHidden(false);
}

// Applies the search again, so text typed before a refresh also filters the goods that just
// arrived. The table is unhidden because an earlier message may have hidden it.
void DemoFeedController::showGoods() {
    m_indicator->stopAnimating();
    m_loadingView->setHidden(true);
    m_messageView->setHidden(true);
    m_table->setHidden(false);
    applySearch();
}

// Looks only at the cells that exist for visible rows. Before the view is loaded the answer is
// false, but a table without cells gives true, so a caller has to make sure the list has been laid
// out first.
bool DemoFeedController::picturesShown() {
    if (!m_table) {
        return false;
    }
    for (const auto& cell : m_table->visibleCells()) {
        auto goodsCell = std::dynamic_pointer_cast<FeedGoodsCell>(cell);
        if (goodsCell && !goodsCell->hasPicture()) {
            return false;
        }
    }
    return true;
}

int DemoFeedController::numberOfRows(TableView&, int) {
    return static_cast<int>(m_shown.size());
}

std::shared_ptr<TableViewCell> DemoFeedController::cellForRow(TableView& tableView, const IndexPath& indexPath) {
    // The cast relies on buildTable having registered a FeedGoodsCell factory under this
    // identifier.
    auto cell = std::dynamic_pointer_cast<FeedGoodsCell>(tableView.dequeueReusableCell(GoodsCellIdentifier));
    // Rows count through m_shown, not m_goods: if only the fourth goods matches the search, row 0
    // shows m_goods[3]. didSelectRow has to index the same list.
    cell->show(*m_shown[static_cast<std::size_t>(indexPath.row)], {tableView.bounds().width(), RowHeight});
    return cell;
}

void DemoFeedController::didSelectRow(TableView& tableView, const IndexPath& indexPath) {
    tableView.deselectRow(indexPath, true);
    if (auto nav = navigationController()) {
        // The page shares ownership of the goods, so a refresh that replaces the list leaves an
        // open page's data intact.
        nav->pushViewController(
            std::make_shared<DemoFeedGoodsController>(m_shown[static_cast<std::size_t>(indexPath.row)]), true);
    }
}

// The short link is tried only when the iOS link is empty; a filled iOS link to another server
// gives an empty result without looking at the short one. An empty result makes viewDidLoad build
// the picture page.
std::string DemoFeedGoodsController::serverPageOf(const GoodsModel& goods) {
    const std::string& link = goods.goods_url_for_ios.empty() ? goods.goods_short_url : goods.goods_url_for_ios;
    auto config = AppConfig::shared();
    if (startsWithBase(link, config->apiBase()) || startsWithBase(link, config->assetBase())) {
        return link;
    }
    return {};
}

void DemoFeedGoodsController::viewDidLoad() {
    setTitle(Title);
    setEdgesForExtendedLayout(RectEdge::None);
    view()->setBackgroundColor(Color::fromRGB(240, 240, 240));
    if (std::string page = serverPageOf(*m_goods); !page.empty()) {
        buildWebPage(page);
    } else {
        buildPicturePage();
    }
}

void DemoFeedGoodsController::buildWebPage(const std::string& url) {
    auto web = std::make_shared<WebView>(view()->bounds());
    web->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    web->setBackgroundColor(Color::white());
    view()->addSubview(web);
    web->loadURL(url);
}

void DemoFeedGoodsController::buildPicturePage() {
    const GoodsModel& goods = *m_goods;
    double width = view()->bounds().width();

    auto picture = std::make_shared<ImageView>(Rect{10, 10, width - 20, 200});
    picture->setBackgroundColor(Color::fromWhite(0.93));
    picture->setContentMode(ContentMode::ScaleAspectFit);
    picture->setCornerRadius(8);
    picture->setClipsToBounds(true);
    view()->addSubview(picture);
    // The loader keeps delivering to the view only while it is alive, so nobody holds the load.
    loadPicture(picture, goods.goods_image.empty() ? goods.goods_min_image : goods.goods_image);

    view()->addSubview(makeDemoLabel({10, 220, width - 20, 44}, goods.title, Font::system(16), Color::black(), 2));
    view()->addSubview(makeDemoLabel({10, 270, 120, 26}, demoPriceText(goods.price), Font::boldSystem(22), demoRed()));
    // A market price of zero or less is taken as none, so no struck-out price is drawn.
    if (goods.marketPrice > 0) {
        AttributedString old(demoPriceText(goods.marketPrice));
        old.setStrikethrough(true, 0, old.length());
        auto oldPrice = makeDemoLabel({135, 276, 100, 18}, "", Font::system(13), Color::gray());
        oldPrice->setAttributedText(old);
        view()->addSubview(oldPrice);
    }
    if (goods.shopModel && !goods.shopModel->shopName.empty()) {
        view()->addSubview(
            makeDemoLabel({10, 302, width - 20, 18}, goods.shopModel->shopName, Font::system(13), Color::darkGray()));
    }
    view()->addSubview(
        makeDemoLabel({10, 326, width - 20, 60}, goods.details_words, Font::system(13), Color::darkGray(), 0));
}

} // namespace headless
