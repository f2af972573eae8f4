#pragma once
// The staged paging of a goods feed: sends the page its GoodsFeedQuery describes, one request at a
// time, appends the goods of each reply and walks the stages (recommended goods on sale, other
// goods on sale, recommended advance notices, other advance notices; a sorted feed: on sale, then
// advance notices) until the last stage runs short. A page is full when the server sent 40 goods,
// counted before the goods the user disliked are left out, so a disliked goods item never cuts a
// stage short.
//
// How a list uses it: it makes the pager with itself as delegate, fills `query()` and calls
// `restart()` (also after a sort or filter change); the pull-up footer and the auto-load call
// `requestNextPage()`; the list shows `goodsArray()` and answers the delegate calls (loading view,
// reload, footer, empty-result view). The pager shows the network tips and posts
// "removeIndicatorView" itself. Variants set their own form, endpoint or full-page count.

#include "GoodsFeedQuery.h"

#include "net/ListPaging.h"
#include "net/MMHTTPRequestDelegate.h"

#include "kit/base/Value.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class GoodsModel;
class MMHTTPRequest;
class TagModel;

// What one reply did to the feed.
struct GoodsFeedPage {
    enum class Outcome {
        Full,      // more pages of this stage follow on pull-up or auto-load
        NextStage, // a short page: the first page of the next stage is already asked for
        End,       // a short page of the last stage: the feed is over
    };
    Outcome outcome = Outcome::Full;
    // Goods the server sent, and those appended after the dislike filter.
    size_t sent = 0;
    size_t added = 0;
    // The list held no goods before this reply.
    bool wasEmpty = false;
};

class GoodsFeedPagerDelegate {
public:
    virtual ~GoodsFeedPagerDelegate() = default;
    // A page is asked for while the list holds no goods: show the loading view.
    virtual void goodsFeedWillLoadEmptyList() {}
    // A page was asked for after the feed ended: end the pull-up footer's spinner.
    virtual void goodsFeedIsOver() {}
    // A reply was read and its goods appended: reload; after a full page keep the offset and
    // quieten the footer, after the end stop the footer; then the loading and empty-result views.
    virtual void goodsFeedDidLoadPage(const GoodsFeedPage& page) = 0;
    // The page failed (the tip shows, the page number went back): reload and stop the footer.
    virtual void goodsFeedDidFail() {}
};

class GoodsFeedPager : public MMHTTPRequestDelegate, public std::enable_shared_from_this<GoodsFeedPager> {
public:
    using GoodsList = std::vector<std::shared_ptr<GoodsModel>>;
    using Form = std::function<GoodsFeedQuery::Pairs(const GoodsFeedQuery&)>;
    // The stage after a short page of the query's stage; nothing when the feed ends there.
    using StageRule = std::function<std::optional<int64_t>(const GoodsFeedQuery&)>;

    static constexpr const char* WeakNetworkTip = "哎呀，网络不给力，稍后试试吧";
    static constexpr const char* RemoveIndicatorNotification = "removeIndicatorView";

    static std::shared_ptr<GoodsFeedPager> make(std::weak_ptr<GoodsFeedPagerDelegate> delegate);
    GoodsFeedPager();
    ~GoodsFeedPager() override;
    GoodsFeedPager(const GoodsFeedPager&) = delete;
    GoodsFeedPager& operator=(const GoodsFeedPager&) = delete;

    GoodsFeedQuery& query() { return m_query; }
    const GoodsFeedQuery& query() const { return m_query; }
    // The goods shown, in reply order; the list may remove or replace items (dislikes, changes).
    GoodsList& goodsArray() { return m_goodsArray; }
    const GoodsList& goodsArray() const { return m_goodsArray; }
    bool isOver() const { return m_isOver; }
    bool isRequesting() const { return m_paging.isRequesting(); }
    const std::shared_ptr<MMHTTPRequest>& request() const { return m_paging.request(); }

    // Empties the list, cancels a page in flight, goes back to the first page of the first stage
    // and asks for it.
    void restart();
    // Asks for the current page (nothing while one is in flight; only the footer's end once over).
    void requestGoods();
    // The pull-up footer and the auto-load: the next page, unless one is in flight.
    void requestNextPage();
    // Cancels the page in flight; its reply never arrives, and the next load asks for that page
    // again.
    void stopRequest();

    // Variants: the pairs of a page, the API path, the goods count of a full page, the stages, the
    // tip's place.
    void setForm(Form form) { m_form = std::move(form); }
    void setPath(std::string path) { m_path = std::move(path); }
    void setFullPageCount(size_t count) { m_fullPageCount = count; }
    void setStageRule(StageRule rule) { m_stageRule = std::move(rule); }
    void setTipOriginY(double originY) { m_tipOriginY = originY; }
    // Whether sending a page first hides the tip bar (it does unless told otherwise).
    void setHidesTipBeforeRequest(bool hides) { m_hidesTipBeforeRequest = hides; }
    // Lists that show no network tip when a page fails.
    void setShowsFailureTip(bool shows) { m_showsFailureTip = shows; }
    // An endless feed stays in its first stage and never ends: a reply with any goods is a full
    // page, a first page replaces the list once its goods are in (a refresh keeps the old goods
    // until then), and a reply without goods steps the page back so that page is asked again.
    void setEndless(bool endless) { m_endless = endless; }
    // Lists of one tag's goods: each goods item of a reply is given the tag (template cells read
    // its name). Without one the goods keep the tags the server gave them.
    void setMappingTag(std::shared_ptr<TagModel> tag) { m_mappingTag = std::move(tag); }

    void requestDidFinishLoading(MMHTTPRequest& request) override;
    void requestDidFailWithError(MMHTTPRequest& request, const kit::HttpError& error) override;

private:
    void dealGoodsData(const std::string& body);
    void dealEndlessPage(const kit::Value& data, const GoodsList& goods, GoodsFeedPage page);
    // After a full page: the paging key of the last goods the server sent.
    void keepPagingKey(const kit::Value& data);
    void fail();
    std::shared_ptr<GoodsFeedPagerDelegate> delegate() const { return m_delegate.lock(); }

    std::weak_ptr<GoodsFeedPagerDelegate> m_delegate;
    GoodsFeedQuery m_query;
    GoodsList m_goodsArray;
    bool m_isOver = false;
    // The page request in flight; its page steps back when it is cancelled or fails (the query
    // keeps the page and the stage the form is made of).
    ListPaging m_paging;
    Form m_form;
    StageRule m_stageRule;
    std::string m_path = GoodsFeedQuery::GoodsPath;
    size_t m_fullPageCount = GoodsFeedQuery::PageLimit;
    double m_tipOriginY = 64;
    bool m_hidesTipBeforeRequest = true;
    bool m_showsFailureTip = true;
    bool m_endless = false;
    std::shared_ptr<TagModel> m_mappingTag;
};
