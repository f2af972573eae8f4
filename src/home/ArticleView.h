#pragma once
// The header above the goods of the recommend list: a date head, then the blocks "精选福利"
// (today's welfare articles), "露米团" (group buying), "24小时畅销" (three best sellers), "热搜宝贝"
// (hot searches) and the bottom head "精选宝贝" under which the goods follow. It fetches its own
// data once (the article request, then the best-seller request), lets the user hide three of the
// blocks (also from the Mine page's switches) and posts "reloadCollectionView" with no object
// whenever its height changes; the list then asks heightForHeader() again.
//
// The recommend list makes it once with initWithFrame((0, -0.5, W, 2.5 × H)), puts it into its
// section header, calls setTagModel(), passes its content offset to setOrigin_Y() on every scroll
// and reserves heightForHeader() for it.

#include "net/MMHTTPRequestDelegate.h"
#include "store/FootprintsModel.h"

#include "kit/base/NotificationCenter.h"
#include "kit/base/Value.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"
#include "kit/ui/View.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ArticleHotView;
class ArticleModel;
class ArticleTopHeadView;
class GoodsModel;
class GroupModel;
class GroupView;
class HomeDateView;
class HotSearchView;
class MMHTTPRequest;
class MMIndicatorView;
class TagModel;

class ArticleView : public kit::ui::View,
                    public kit::ui::TableViewDataSource,
                    public kit::ui::TableViewDelegate,
                    public MMHTTPRequestDelegate {
public:
    using ArticleList = std::vector<std::shared_ptr<ArticleModel>>;
    using GroupList = std::vector<std::shared_ptr<GroupModel>>;
    using GoodsList = std::vector<std::shared_ptr<GoodsModel>>;

    static constexpr const char* ReloadNotification = "reloadCollectionView";
    static constexpr const char* HiddenFuLiKey = "hiddenFuLiInfo";
    static constexpr const char* HiddenHotGoodsKey = "hiddenHotGoods";
    static constexpr const char* HiddenHotSearchKey = "hiddenHotSearch";
    static constexpr const char* JiaqunKey = "goods_jiaqun";
    static constexpr const char* RecommendCountKey = "recommend_count";
    static constexpr const char* ArticlePath = "Fx/getArticleList_v1/";
    static constexpr const char* HotGoodsPath = "Goods/getTaokeHotGoodsList";
    static constexpr int64_t ArticleTag = 678;
    static constexpr int64_t HotGoodsTag = 680;
    // Articles of this channel are not welfare articles.
    static constexpr const char* NotWelfareChannel = "25";
    static constexpr size_t MaxWelfareRows = 5;
    static constexpr double WelfareRowHeight = 770.0 / 13;
    static constexpr double WelfareFooterHeight = 40;
    static constexpr const char* WelfareMoreText = "   更多“福利信息”点击进入 >";
    // The blocks the user may hide, as the hide pop-up and hiddenAction() number them.
    enum HideFlag : int64_t { FuLi = 1, HotGoods = 2, HotSearch = 3 };

    static std::shared_ptr<ArticleView> initWithFrame(const kit::ui::Rect& frame);
    explicit ArticleView(const kit::ui::Rect& frame);
    ~ArticleView() override;

    void setTagModel(std::shared_ptr<TagModel> tag) { m_tagModel = std::move(tag); }
    const std::shared_ptr<TagModel>& tagModel() const { return m_tagModel; }
    // The list's vertical content offset, for placing the hide pop-up.
    void setOrigin_Y(double y) { m_origin_Y = y; }
    double origin_Y() const { return m_origin_Y; }

    // The height the list reserves for the header, from the data and the hide settings: 58, and
    // for each block shown its 10-pt gap, 28-pt head and body. Reads the search history afresh
    // into recordsArray when the hot-search block counts, as the header does when it builds it.
    double heightForHeader();
    // Body heights of the blocks at the application frame's size.
    static double groupBodyHeight();
    static double welfareBodyHeight(size_t articles);
    static double hotBodyHeight();
    static double searchBodyHeight(bool withRecords);

    const ArticleList& fuliArray() const { return m_fuliArray; }
    const GroupList& groupArray() const { return m_groupArray; }
    const GoodsList& hotArray() const { return m_hotArray; }
    const kit::Value& searchArray() const { return m_searchArray; }
    const FootprintsModel::List& recordsArray() const { return m_recordsArray; }
    void setRecordsArray(FootprintsModel::List records) { m_recordsArray = std::move(records); }

    // The bottom of the last block laid out (the bottom head's bottom once it stands).
    double bottomHeight() const { return m_bottomHeight; }
    const std::shared_ptr<HomeDateView>& dateView() const { return m_dateView; }
    const std::shared_ptr<ArticleTopHeadView>& fuliHeadView() const { return m_fuliHeadView; }
    const std::shared_ptr<ArticleTopHeadView>& groupHeadView() const { return m_groupHeadView; }
    const std::shared_ptr<ArticleTopHeadView>& hotHeadView() const { return m_hotHeadView; }
    const std::shared_ptr<ArticleTopHeadView>& searchHeadView() const { return m_searchHeadView; }
    const std::shared_ptr<ArticleTopHeadView>& goodsHeadView() const { return m_goodsHeadView; }
    const std::shared_ptr<kit::ui::TableView>& tableView() const { return m_tableView; }
    const std::shared_ptr<GroupView>& groupView() const { return m_groupView; }
    const std::shared_ptr<ArticleHotView>& hotView() const { return m_hotView; }
    const std::shared_ptr<HotSearchView>& searchView() const { return m_searchView; }
    const std::shared_ptr<MMIndicatorView>& indicator() const { return m_indicator; }
    // One of its requests is on its way.
    bool isRequesting() const { return !m_requests.empty(); }

    // The close button of a block's head: asks with the pop-up before hiding.
    void hiddenViewWithFlag(int64_t flag);
    // The pop-up's "确定": stores the hide setting and hides the block.
    void hiddenAction(int64_t flag);
    // The block again, when the user turned it on from the Mine page.
    void showFuLiView();
    void showHotView();
    void showSearchView();
    // "reloadCollectionView" with the Mine page's object ("mineView_fuli", "mineView_hot",
    // "mineView_search", "mineView_records"); anything else, nil included, does nothing.
    void reloadView(const kit::Notification& notification);
    void initColorWithStatus(bool night);

    void requestDidFinishLoading(MMHTTPRequest& request) override;
    void requestDidFailWithError(MMHTTPRequest& request, const kit::HttpError& error) override;

    int numberOfRows(kit::ui::TableView& tableView, int section) override;
    std::shared_ptr<kit::ui::TableViewCell> cellForRow(kit::ui::TableView& tableView,
                                                       const kit::ui::IndexPath& indexPath) override;
    double heightForRow(kit::ui::TableView& tableView, const kit::ui::IndexPath& indexPath) override;
    void didSelectRow(kit::ui::TableView& tableView, const kit::ui::IndexPath& indexPath) override;

private:
    void build();
    void addBackgroundPicture();
    std::shared_ptr<ArticleTopHeadView> makeHead(const std::string& title, const std::string& desc, int64_t closeFlag);

    // The blocks, each made unless it stands, then everything laid out again.
    void buildFuLiView();
    void buildGroupView();
    void buildHotView();
    void buildSearchView();
    void buildGoodsHead();
    std::shared_ptr<kit::ui::View> makeWelfareFooter();
    // Every present block in order under the date head, the bottom head under the last one.
    void layoutBlocks();
    void removeFuLiView();
    void removeHotView();
    void removeSearchView(double seconds);
    void postReload();
    bool hiddenSetting(const char* key) const;

    void requestArticles();
    void requestHotGoods();
    void startRequest(const std::string& path, const std::string& form, int64_t tag);
    void handleArticles(const kit::Value& reply);
    void readWords(const kit::Value& words);
    void storeReplySettings(const kit::Value& reply);
    void handleHotGoods(const kit::Value& reply);
    void openArticle(const std::shared_ptr<ArticleModel>& article);
    void reloadWelfareTable();

    std::shared_ptr<MMIndicatorView> m_indicator;
    std::shared_ptr<HomeDateView> m_dateView;
    std::shared_ptr<ArticleTopHeadView> m_fuliHeadView;
    std::shared_ptr<ArticleTopHeadView> m_groupHeadView;
    std::shared_ptr<ArticleTopHeadView> m_hotHeadView;
    std::shared_ptr<ArticleTopHeadView> m_searchHeadView;
    std::shared_ptr<ArticleTopHeadView> m_goodsHeadView;
    std::shared_ptr<kit::ui::TableView> m_tableView;
    std::shared_ptr<GroupView> m_groupView;
    std::shared_ptr<ArticleHotView> m_hotView;
    std::shared_ptr<HotSearchView> m_searchView;
    std::shared_ptr<kit::ui::View> m_goodsLine;
    double m_bottomHeight = 0;
    std::string m_fuliDesc;
    std::string m_groupDesc;
    std::string m_hotDesc;
    std::string m_searchDesc;
    std::string m_goodsDesc;
    std::shared_ptr<TagModel> m_tagModel;
    ArticleList m_fuliArray;
    GroupList m_groupArray;
    GoodsList m_hotArray;
    kit::Value m_searchArray = kit::Value::array();
    FootprintsModel::List m_recordsArray;
    double m_origin_Y = 0;
    std::vector<std::shared_ptr<MMHTTPRequest>> m_requests;
    kit::ObserverToken m_reloadObserver;
};
