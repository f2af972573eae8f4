#pragma once
// The demo app's first screen: today's goods as the API server lists them, fetched with the app's
// own signed request and read by the app's goods reader, with their pictures from the server. A
// person sees a spinner while the list loads, a message with a retry button when it fails, and
// opens a goods page by tapping a row. Until the app's own home screen exists, this is how the
// window shows that the app talks to its server.

#include "net/MMHTTPRequestDelegate.h"

#include "kit/ui/TableView.h"
#include "kit/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

class GoodsModel;
class MMHTTPRequest;

namespace kit::ui {
class ActivityIndicator;
class Label;
class TextField;
} // namespace kit::ui

namespace headless {

class DemoFeedController : public kit::ui::ViewController,
                           public MMHTTPRequestDelegate,
                           public kit::ui::TableViewDataSource,
                           public kit::ui::TableViewDelegate {
public:
    static constexpr const char* Title = "今日好货";
    static constexpr const char* LoadingText = "正在加载…";
    static constexpr const char* FailureText = "加载失败，请检查网络后重试";
    static constexpr const char* EmptyText = "暂时没有商品，稍后再来看看";
    static constexpr const char* RetryTitle = "重新加载";
    static constexpr const char* RefreshTitle = "刷新";
    static constexpr const char* SamplesTitle = "样例";
    static constexpr const char* SearchPlaceholder = "搜索今日好货";
    static constexpr const char* NoMatchText = "没有找到相关商品";
    // The feed's API route under the API root.
    static constexpr const char* FeedPath = "Goods/getTagGoodsList_v1/";
    static constexpr double RowHeight = 50;

    ~DemoFeedController() override;

    void viewDidLoad() override;

    // Asks the server for the goods again (what the retry and refresh buttons do).
    void requestGoodsList();
    bool isLoading() const { return m_request != nullptr; }
    const std::vector<std::shared_ptr<GoodsModel>>& goods() const { return m_goods; }
    // The goods whose titles hold what is typed in the search field (all of them when it is empty).
    const std::vector<std::shared_ptr<GoodsModel>>& shownGoods() const { return m_shown; }
    // Every row on screen has its picture (or the list is empty).
    bool picturesShown();

    void requestDidFinishLoading(MMHTTPRequest& request) override;
    void requestDidFailWithError(MMHTTPRequest& request, const kit::HttpError& error) override;

    int numberOfRows(kit::ui::TableView& tableView, int section) override;
    std::shared_ptr<kit::ui::TableViewCell> cellForRow(kit::ui::TableView& tableView,
                                                       const kit::ui::IndexPath& indexPath) override;
    void didSelectRow(kit::ui::TableView& tableView, const kit::ui::IndexPath& indexPath) override;

private:
    void buildTable();
    void buildSearchField();
    void applySearch();
    void buildLoadingView();
    void buildMessageView();
    void buildBarButtons();
    void handleGoodsList(const std::string& body);
    void showLoading();
    void showMessage(const std::string& text);
    void showGoods();

    std::shared_ptr<kit::ui::TableView> m_table;
    std::shared_ptr<kit::ui::View> m_loadingView;
    std::shared_ptr<kit::ui::ActivityIndicator> m_indicator;
    std::shared_ptr<kit::ui::View> m_messageView;
    std::shared_ptr<kit::ui::Label> m_messageLabel;
    std::shared_ptr<MMHTTPRequest> m_request;
    std::vector<std::shared_ptr<GoodsModel>> m_goods;
    std::vector<std::shared_ptr<GoodsModel>> m_shown;
    std::shared_ptr<kit::ui::TextField> m_searchField;
    std::shared_ptr<kit::ui::Label> m_noMatchLabel;
};

// The page of one goods item: the server's own page for it in a web view when the goods name one,
// otherwise its picture and texts.
class DemoFeedGoodsController : public kit::ui::ViewController {
public:
    static constexpr const char* Title = "商品详情";

    explicit DemoFeedGoodsController(std::shared_ptr<GoodsModel> goods) : m_goods(std::move(goods)) {}

    void viewDidLoad() override;

    // The page shown in a web view: the goods' buy link, when it is a page of the app's own servers.
    static std::string serverPageOf(const GoodsModel& goods);

private:
    void buildWebPage(const std::string& url);
    void buildPicturePage();

    std::shared_ptr<GoodsModel> m_goods;
};

} // namespace headless
