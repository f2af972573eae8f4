#pragma once
// The paged articles of one channel that every article list keeps (the article feed, the list of
// one channel, the list of channel 42): the list request of a page, a refresh whose new articles go
// on top (under an article kept first) while the list pages on from where it stood, the pages
// loaded at the end, and the tips of a refresh with nothing new, an empty last page and a failure.
// No article shows twice and none is skipped. One list request runs at a time: a refresh replaces
// a next page on its way, a pull for more while a request is on its way waits for it, a failed or
// refused page is asked for again, and after an empty next page the list has ended (each further
// pull says so). A next page of only articles shown already (new ones on top moved the pages down)
// brings the page after it at once, a few pages a pull at most. The owner reloads its table and
// ends its pull views when told that a reply was taken in.

#include "ListPaging.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class ArticleModel;
struct MMReplyEnvelope;

class ArticlePages : public std::enable_shared_from_this<ArticlePages> {
public:
    static constexpr int PageSize = 30;
    static constexpr int64_t ListTag = 10000;
    static constexpr const char* ListPath = "Fx/getArticleList/";
    static constexpr double TipY = 64;
    static constexpr const char* NetworkTip = "哎呀，网络不给力，稍后试试吧";
    static constexpr const char* NothingNewTip = "天啊噜！这已经是最新的内容哟~";
    static constexpr const char* LastPageToast = "已经到最后一页了";
    // Pages one pull asks for at most while they bring only articles the list shows already.
    static constexpr int PagesPerPull = 3;

    // 0: the first load of a list that keeps no cache; 1: the next page; 2: page 1 again.
    enum RefreshType : int32_t { FirstLoad = 0, NextPage = 1, Refresh = 2 };
    using Articles = std::vector<std::shared_ptr<ArticleModel>>;
    // Runs after every reply or failure of a list request, the list already changed.
    using Finished = std::function<void()>;

    static std::shared_ptr<ArticlePages> create(RefreshType firstRequest, Finished finished = {});
    ArticlePages(RefreshType firstRequest, Finished finished);

    void setFinished(Finished finished) { m_finished = std::move(finished); }

    void setChannel_id(int64_t channelId) { m_channel_id = channelId; }
    int64_t channel_id() const { return m_channel_id; }

    const Articles& dataSource() const { return m_dataSource; }
    void setDataSource(Articles articles) { m_dataSource = std::move(articles); }
    int64_t curPage() const { return m_paging.page(); }
    bool isOver() const { return m_paging.isOver(); }
    bool isRequesting() const { return m_paging.isRequesting(); }
    RefreshType refreshType() const { return m_refreshType; }
    // While set, the first refresh that brings articles replaces the list (a cached list shows
    // until then) instead of going in front of it.
    bool isFirst() const { return m_isFirst; }
    void setIsFirst(bool first) { m_isFirst = first; }
    // Set when a next page was asked for, cleared when one brought articles: scrolling near the
    // end asks for more only while it is clear.
    bool state() const { return m_state; }

    // Page 1 again.
    void refresh();
    // The next page, unless a list request is in flight or the list has ended.
    void autoRequestGoods();
    // Sends the list request of the kind set last: page 1 again, or the next page asked again.
    void getRewardList();
    // Stops the list request on its way; the next load asks for its page again.
    void stopRequest();

private:
    void sendPage(RefreshType type);
    void handleRewardList(const MMReplyEnvelope& reply, RefreshType type);
    void handleFailure(RefreshType type);
    void handleRefresh(Articles articles);
    // Appends the page's articles the list does not show yet; how many they were.
    size_t deduplication(Articles articles);
    std::function<bool(const std::shared_ptr<ArticleModel>&)> isShown() const;
    // Back to the page and end the list stood at before the refresh on its way.
    void keepPlace();
    void finish();

    Articles m_dataSource;
    Finished m_finished;
    int64_t m_channel_id = 0;
    ListPaging m_paging;
    RefreshType m_refreshType;
    bool m_isFirst = false;
    bool m_state = false;
    // A refresh is on its way; the list stood at this page and end before it.
    bool m_refreshing = false;
    int64_t m_stoodPage = 1;
    bool m_stoodOver = false;
    // Pages asked for by the pull on its way.
    int m_pagesThisPull = 0;
};
