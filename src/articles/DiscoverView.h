#pragma once
// The paged article list of one channel: a table of article rows, pulled down to refresh, pulled
// up or scrolled near its end to load more, showing the cached list of its channel until its first
// reply. It is a page of the article channel pages (one per channel, loaded at once), page 3 of
// the root screen (made with the page holder's bounds, channel 0, showing its cache until the user
// pulls), and, made without a frame, the opener of articles for the other article lists.

#include "ArticlePages.h"
#include "MMRequestSlot.h"

#include "widgets/DreloBaseView.h"

#include "kit/base/NotificationCenter.h"
#include "kit/ui/TableView.h"
#include "kit/ui/View.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

class ArticleModel;
class DreloFooterView;
class DreloHeaderView;

class DiscoverView : public kit::ui::View,
                     public kit::ui::TableViewDataSource,
                     public kit::ui::TableViewDelegate,
                     public DreloBaseViewDelegate {
public:
    using Articles = ArticlePages::Articles;

    static constexpr const char* CacheFileName = "ArticlesCacheData";
    static constexpr const char* BannerPath = "Fx/getLoopPictureList/";
    static constexpr const char* BannerReadPath = "Fx/addLoopPictureReadNum";
    // Scrolling down closer than this to the end of the list loads the next page.
    static constexpr double LoadMoreDistance = 240;

    static std::shared_ptr<DiscoverView> initWithFrame(const kit::ui::Rect& frame);
    static std::shared_ptr<DiscoverView> init() { return initWithFrame({}); }
    explicit DiscoverView(const kit::ui::Rect& frame);
    ~DiscoverView() override;

    // The channel of the list requests; a list that has had no reply yet shows that channel's cache.
    void setChannel_id(int64_t channelId);
    int64_t channel_id() const { return m_pages->channel_id(); }
    // Sends the list request of the kind set last: page 1 right after creation.
    void reloadTableList();

    // Opens the article's page (from a list, source 1; `isLoop` for a banner entry, whose read
    // count is posted first); an article with the id "0" opens nothing.
    void gotoArticleInfo(const std::shared_ptr<ArticleModel>& article, bool isLoop);
    // What a tap on an article row does in every article list: the article is recorded as read,
    // its read count grows by one, and its page opens. The caller reloads its table.
    void readArticle(const std::shared_ptr<ArticleModel>& article);

    void scrollToTop();
    void navLeftButtonAction();

    // The cache file of a channel's list in Library: one file per channel, so that a channel never
    // shows another channel's articles (channel 0, the root page's list, keeps the plain name).
    static std::filesystem::path cacheFile(int64_t channelId);

    const Articles& dataSource() const { return m_pages->dataSource(); }
    const Articles& scrollArray() const { return m_scrollArray; }
    const std::shared_ptr<kit::ui::TableView>& tableView() const { return m_tableView; }
    const std::shared_ptr<DreloHeaderView>& headerView() const { return m_headerView; }
    const std::shared_ptr<DreloFooterView>& footerView() const { return m_footerView; }
    int64_t curPage() const { return m_pages->curPage(); }
    int32_t refreshType() const { return m_pages->refreshType(); }
    bool isFirst() const { return m_pages->isFirst(); }
    bool state() const { return m_pages->state(); }
    bool isOver() const { return m_pages->isOver(); }
    // Whether rows that come into view grow into place (off while the user scrolls back up).
    bool growsRows() const { return m_growRows; }

    void refreshViewBeginRefreshing(DreloBaseView& refreshView) override;

    int numberOfRows(kit::ui::TableView& tableView, int section) override;
    std::shared_ptr<kit::ui::TableViewCell> cellForRow(kit::ui::TableView& tableView,
                                                       const kit::ui::IndexPath& indexPath) override;
    double heightForRow(kit::ui::TableView& tableView, const kit::ui::IndexPath& indexPath) override;
    void didSelectRow(kit::ui::TableView& tableView, const kit::ui::IndexPath& indexPath) override;
    void willDisplayCell(kit::ui::TableView& tableView, kit::ui::TableViewCell& cell,
                         const kit::ui::IndexPath& indexPath) override;
    void scrollViewDidScroll(kit::ui::ScrollView& scrollView) override;
    void scrollViewWillBeginDragging(kit::ui::ScrollView& scrollView) override;

private:
    void createUI();
    void observeNotifications();
    void initColorWithStatus(bool night);
    void getLoopPictureList();
    void handleLoopPictureList(const kit::Value& data);
    void addLoopPictureReadNum(const std::shared_ptr<ArticleModel>& entry);
    void listChanged();
    void keyedArchiverInteArray();
    void reGetDataWithAddComment(const std::shared_ptr<ArticleModel>& article);
    void recoverRefreshState();

    std::shared_ptr<ArticlePages> m_pages;
    Articles m_scrollArray;
    std::shared_ptr<kit::ui::TableView> m_tableView;
    std::shared_ptr<DreloHeaderView> m_headerView;
    std::shared_ptr<DreloFooterView> m_footerView;
    MMRequestSlot m_bannerRequest;
    kit::ObserverToken m_addCommentObserver;
    kit::ObserverToken m_nightModeObserver;
    double m_proOffsetY = 0;
    double m_oldOffset = 0;
    double m_scrollSpeed = 0;
    bool m_growRows = true;
};
