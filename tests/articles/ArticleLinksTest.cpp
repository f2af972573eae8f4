// Every article and link the server's replies name, opened as a person opens it, shows what its row
// names: each article of every channel's list (the articles tab's, a seller's channels too), of the
// home header and of the shared list opens its own page, with the row's title and counts, listing
// the comments it counts; the home
// header's channel tags and group buy, the shared list's goods and pictures open their own channel,
// offer, goods and article; and on every article page "下一篇" opens the next article of the list it
// was read from (none after the last), "更多…" the article's own channel under the name the channel
// list gives it, holding articles, and "阅读原文" the source. The table is the server's replies as the
// app shows them, so a place a reply names anew is opened too.
#include "ArticleTesting.h"

#include "ServerPageText.h"
#include "home/ArticleHeaderHost.h"

#include "articles/ArticleListTable.h"
#include "articles/ArticleMainView.h"
#include "articles/AttentionListViewController.h"
#include "articles/AttentionPictureViewController.h"
#include "articles/ChannelViewController.h"
#include "articles/DisWebViewController.h"
#include "articles/DiscoverInfoVC.h"
#include "articles/DiscoverView.h"
#include "articles/GroupView.h"
#include "articles/GroupViewController.h"
#include "goods/GoodsLinkViewController.h"
#include "home/ArticleViewCell.h"
#include "store/AttentionModel.h"
#include "store/GoodsModel.h"
#include "store/GroupModel.h"
#include "store/TagModel.h"
#include "widgets/DreloFooterView.h"
#include "widgets/DreloHeaderView.h"

#include "kit/base/KeyedArchive.h"
#include "kit/base/Settings.h"
#include "kit/base/Text.h"
#include "kit/services/WebView.h"
#include "kit/ui/TableView.h"

#include <map>
#include <set>
#include <string>

namespace article_links_test {

namespace {

using namespace kit::ui;

// What "下一篇" of a page must open: the next row of the list the article was read from, nothing
// (the last row), or whichever article it names (a list whose order is not the page's).
struct NextArticle {
    enum { Row, None, Named } kind = Named;
    std::shared_ptr<ArticleModel> row;
};

// The checks of what opens, for a test fixture of the app's screens (ServerAppFixture's kind).
template <class Fixture> class OpensArticles : public Fixture {
protected:
    template <class Screen> std::shared_ptr<Screen> top() const {
        return std::dynamic_pointer_cast<Screen>(this->appNav()->topViewController());
    }
    // The screen a tap pushed, once the push has ended.
    template <class Screen> std::shared_ptr<Screen> pushed(size_t depthBefore) {
        this->transition();
        EXPECT_EQ(this->appNav()->viewControllers().size(), depthBefore + 1) << "nothing opened";
        return top<Screen>();
    }
    size_t depth() const { return this->appNav()->viewControllers().size(); }
    void backTo(size_t depthBefore) {
        while (depth() > depthBefore) {
            this->appNav()->popViewController(false);
        }
        this->transition();
    }
    // The page the article screen shows, once loaded.
    std::string pageOf(DiscoverInfoVC& article) {
        EXPECT_TRUE(this->waitUntil([&] { return !article.isPageLoading(); }));
        return article.webView()->pageHTML();
    }
    // The channel names of the channel list, as the articles tab took them in.
    void keepChannelNames(const ArticleMainView& tab) {
        for (const auto& channel : tab.array()) {
            m_listedNames[channel->tag_id] = channel->tagName;
        }
    }

    // The article screen on top shows the page of `row`'s article with the row's title and counts,
    // and its links lead on as they say.
    void expectArticleOf(const ArticleModel& row, const NextArticle& next) {
        auto article = top<DiscoverInfoVC>();
        ASSERT_TRUE(article) << "no article page";
        std::string page = pageOf(*article);
        nlohmann::json shown = testing_support::articleOfPage(page);
        ASSERT_TRUE(shown.is_object()) << testing_support::headingOfPage(page);
        EXPECT_EQ(shown.value("article_id", ""), row.article_id);
        EXPECT_EQ(shown.value("article_title", ""), row.article_title);
        EXPECT_EQ(testing_support::headingOfPage(page), row.article_title);
        EXPECT_EQ(shown.value("comment_num", ""), std::to_string(row.comment_num));
        EXPECT_EQ(testing_support::commentsOfPage(page).size(), size_t(row.comment_num)) << "the comments it counts";
        EXPECT_EQ(shown.value("collection_num", ""), std::to_string(row.collection_number));
        expectLinksLeadOn(*article, page, next);
    }

    void expectLinksLeadOn(DiscoverInfoVC& article, const std::string& page, const NextArticle& next) {
        std::map<std::string, nlohmann::json> buttons = testing_support::pageButtons(page);
        for (const auto& [label, message] : buttons) {
            ASSERT_TRUE(message.is_object()) << label << " sends no message";
        }
        auto nextButton = buttons.find("下一篇");
        if (next.kind == NextArticle::None) {
            EXPECT_EQ(nextButton, buttons.end()) << "a next article after the last";
        } else if (next.kind == NextArticle::Row) {
            EXPECT_NE(nextButton, buttons.end()) << "no next article";
        }
        if (nextButton != buttons.end()) {
            expectNextArticleOpens(article, nextButton->second, next);
        }
        size_t more = 0;
        for (const auto& [label, message] : buttons) {
            if (label.starts_with("更多")) {
                ++more;
                expectChannelOpens(article, label, message);
            }
        }
        EXPECT_EQ(more, 1u) << "the page offers its own channel";
        ASSERT_TRUE(buttons.contains("阅读原文"));
        expectSourceOpens(article, buttons["阅读原文"]);
    }

    // The page plays its button: the message goes to the app as the page's script sends it.
    static void click(DiscoverInfoVC& article, const nlohmann::json& message) {
        article.webView()->postMessageFromPage(kit::Value{{"data", message.dump()}});
    }

    void expectNextArticleOpens(DiscoverInfoVC& article, const nlohmann::json& message, const NextArticle& next) {
        std::string site = message.value("site", "");
        std::string title = message.value("title", "");
        if (next.kind == NextArticle::Row) {
            EXPECT_EQ(kit::queryValueOfURL(site, "article_id"), next.row->article_id) << "the list's next row";
            EXPECT_EQ(title, next.row->article_title);
        }
        size_t before = depth();
        click(article, message);
        auto opened = pushed<DiscoverInfoVC>(before);
        ASSERT_TRUE(opened) << site;
        std::string page = pageOf(*opened);
        EXPECT_EQ(testing_support::headingOfPage(page), title) << "the article the button names";
        EXPECT_EQ(testing_support::articleOfPage(page).value("article_id", ""),
                  kit::queryValueOfURL(site, "article_id"));
        backTo(before);
    }

    // Each channel a page names opens once: its list, under the name the channel list gives it, holds
    // articles (a group buy's page: the group buys).
    void expectChannelOpens(DiscoverInfoVC& article, const std::string& label, const nlohmann::json& message) {
        if (!m_channelsOpened.insert(message.dump() + (article.isGroup() ? "/group" : "")).second) {
            return;
        }
        const nlohmann::json& channel = message.value("info", nlohmann::json::object());
        int64_t id = channel.value("channel_id", int64_t(-1));
        std::string name = channel.value("channel_name", "");
        EXPECT_EQ(label, "更多" + name);
        if (m_listedNames.contains(id)) {
            EXPECT_EQ(name, m_listedNames[id]) << "channel " << id << " as the channel list names it";
        }
        size_t before = depth();
        click(article, message);
        if (article.isGroup()) {
            auto groups = pushed<GroupViewController>(before);
            ASSERT_TRUE(groups);
            EXPECT_TRUE(this->waitUntil([&] { return !groups->dataSource().empty(); })) << "no group buys";
        } else {
            auto list = pushed<ChannelViewController>(before);
            ASSERT_TRUE(list) << label;
            EXPECT_EQ(list->channel_id(), id);
            EXPECT_EQ(list->channel_name(), name);
            EXPECT_TRUE(this->waitUntil([&] { return !list->list()->dataSource().empty(); }))
                << "channel " << id << " holds no article";
        }
        backTo(before);
    }

    void expectSourceOpens(DiscoverInfoVC& article, const nlohmann::json& message) {
        if (!m_sourcesOpened.insert(message.value("site", "")).second) {
            return;
        }
        size_t before = depth();
        click(article, message);
        auto source = pushed<DisWebViewController>(before);
        ASSERT_TRUE(source);
        EXPECT_TRUE(this->waitUntil([&] { return !source->webView()->isLoading(); }));
        EXPECT_EQ(testing_support::titleOfPage(source->webView()->pageHTML()), "文章原文");
        backTo(before);
    }

    // Taps row `row` of `table`, scrolled into view as a finger would.
    bool tapRow(TableView& table, int row) {
        table.scrollToRow({0, row}, TableViewScrollPosition::Middle, false);
        table.layoutIfNeeded();
        return this->host().tap(table.cellForRow({0, row}));
    }

    std::map<int64_t, std::string> m_listedNames;
    std::set<std::string> m_channelsOpened;
    std::set<std::string> m_sourcesOpened;
};

class ArticleListsTest : public OpensArticles<article_testing::ArticleScreenTest> {
protected:
    void logInAsSeller() {
        kit::ArchiveWriter root;
        root.encodeValue("CurrentUser", kit::Value{{"uid", "9"}, {"is_weishang", "1"}});
        host().context().settings().setData("CurrentUser", *kit::archivedDataWithTopLevel(root));
    }
    // Pulls the list up until it holds every article of its channel.
    void loadWholeList(DiscoverView& list) {
        ASSERT_TRUE(waitUntil([&] { return !list.dataSource().empty(); })) << "channel " << list.channel_id();
        for (size_t shown = 0; shown != list.dataSource().size();) {
            shown = list.dataSource().size();
            list.footerView()->beginRefreshing();
            ASSERT_TRUE(waitForPullsToEnd(*list.headerView(), *list.footerView()));
        }
    }
    // Pulls the shared list up until it holds every item.
    void loadWholeList(AttentionListViewController& list) {
        ASSERT_TRUE(waitUntil([&] { return !list.dataSource().empty(); }));
        for (size_t shown = 0; shown != list.dataSource().size();) {
            shown = list.dataSource().size();
            list.footer()->beginRefreshing();
            ASSERT_TRUE(waitForPullsToEnd(*list.header(), *list.footer()));
        }
    }
};

TEST_F(ArticleListsTest, EveryArticleOfEveryChannelOpensItselfAndItsPageLeadsOnToWhatItNames) {
    logInAsSeller();
    auto tab = addPage<ArticleMainView>(ArticleMainView::initWithFrame);
    ASSERT_TRUE(waitUntil([&] { return !tab->indicatorView(); }));
    keepChannelNames(*tab);
    ASSERT_GE(tab->pages().size(), 6u) << "the articles tab offers the seller's channels too";
    size_t root = depth();
    for (size_t channel = 0; channel < tab->pages().size(); ++channel) {
        SCOPED_TRACE(tab->array()[channel]->tagName);
        // The finger swipes on to the next channel's page.
        if (channel > 0) {
            host().drag(tab->scrollView(), {-tab->scrollView()->bounds().width() * 0.6, 0});
            advance(2);
        }
        ASSERT_EQ(tab->curIndex(), int64_t(channel));
        DiscoverView& list = *tab->pages()[channel];
        loadWholeList(list);
        const auto rows = list.dataSource();
        for (size_t row = 0; row < rows.size(); ++row) {
            SCOPED_TRACE(rows[row]->article_id);
            ASSERT_TRUE(tapRow(*list.tableView(), int(row)));
            ASSERT_TRUE(pushed<DiscoverInfoVC>(root));
            NextArticle next{row + 1 < rows.size() ? NextArticle::Row : NextArticle::None,
                             row + 1 < rows.size() ? rows[row + 1] : nullptr};
            expectArticleOf(*rows[row], next);
            backTo(root);
        }
    }
}

TEST_F(ArticleListsTest, EveryItemOfTheSharedListOpensWhatItsRowShows) {
    auto list = AttentionListViewController::init();
    appNav()->pushViewController(list, false);
    transition();
    loadWholeList(*list);
    std::set<int64_t> kinds;
    size_t root = depth();
    for (size_t at = 0; at < list->dataSource().size(); ++at) {
        const AttentionListViewController::Row row = list->dataSource()[at];
        kinds.insert(row.type);
        SCOPED_TRACE(std::to_string(row.type) + " at " + std::to_string(at));
        ASSERT_TRUE(tapRow(*list->tableView(), int(at)));
        if (row.type == AttentionListViewController::Article) {
            ASSERT_TRUE(pushed<DiscoverInfoVC>(root));
            expectArticleOf(*row.article, {});
        } else if (row.type == AttentionListViewController::Picture) {
            auto picture = pushed<AttentionPictureViewController>(root);
            ASSERT_TRUE(picture);
            EXPECT_EQ(picture->captionLabel()->text(), row.picture->article_title);
            ASSERT_TRUE(host().tap(picture->captionLabel()));
            auto article = pushed<DiscoverInfoVC>(root + 1);
            ASSERT_TRUE(article);
            std::string page = pageOf(*article);
            EXPECT_EQ(testing_support::headingOfPage(page), row.picture->article_title) << "the picture's article";
            EXPECT_EQ(testing_support::articleOfPage(page).value("article_id", ""), row.picture->article_id);
        } else {
            auto goods = pushed<GoodsLinkViewController>(root);
            ASSERT_TRUE(goods);
            ASSERT_TRUE(waitUntil([&] { return !goods->webView()->isLoading(); }));
            EXPECT_EQ(testing_support::titleOfPage(goods->webView()->pageHTML()), row.goods->title)
                << goods->webView()->currentURL();
        }
        backTo(root);
    }
    EXPECT_EQ(kinds,
              (std::set<int64_t>{AttentionListViewController::ShopGoods, AttentionListViewController::Article,
                                 AttentionListViewController::ArticleGoods, AttentionListViewController::Picture}));
}

class HeaderArticlesTest : public OpensArticles<home_testing::HeaderTest> {};

TEST_F(HeaderArticlesTest, TheHeadersArticlesTheirChannelTagsAndItsGroupBuyOpenWhatTheyName) {
    // The channel list's names, as the articles tab takes them in.
    auto tab = ArticleMainView::initWithFrame({0, 0, 320, 400});
    ASSERT_TRUE(waitUntil([&] { return !tab->indicatorView(); }));
    keepChannelNames(*tab);

    auto shown = showHeader();
    ASSERT_FALSE(shown->fuliArray().empty());
    size_t root = depth();
    for (size_t at = 0; at < shown->fuliArray().size(); ++at) {
        auto cell = std::dynamic_pointer_cast<ArticleViewCell>(shown->tableView()->cellForRow({0, int(at)}));
        ASSERT_TRUE(cell);
        std::shared_ptr<ArticleModel> article = cell->article();
        SCOPED_TRACE(article->article_id);
        ASSERT_TRUE(host().tap(cell->titleLabel()));
        ASSERT_TRUE(pushed<DiscoverInfoVC>(root));
        expectArticleOf(*article, {});
        backTo(root);

        // The row's channel tag opens its channel, under the name the channel list gives it.
        std::string tag = cell->channelLabel()->text();
        ASSERT_TRUE(host().tap(cell->channelLabel()));
        auto channel = pushed<ChannelViewController>(root);
        ASSERT_TRUE(channel);
        EXPECT_EQ(channel->channel_name(), tag);
        if (m_listedNames.contains(channel->channel_id())) {
            EXPECT_EQ(tag, m_listedNames[channel->channel_id()]) << "channel " << channel->channel_id();
        }
        EXPECT_TRUE(waitUntil([&] { return !channel->list()->dataSource().empty(); }))
            << "channel " << channel->channel_id() << " holds no article";
        backTo(root);
    }

    // The group-buy block's offer opens its own page.
    ASSERT_TRUE(shown->groupView());
    std::shared_ptr<GroupModel> offer = shown->groupView()->groupArray().front();
    ASSERT_TRUE(host().tap(shown->groupView()->tableView()->cellForRow({0, 0})));
    auto page = pushed<DiscoverInfoVC>(root);
    ASSERT_TRUE(page && page->isGroup());
    std::string html = pageOf(*page);
    EXPECT_EQ(testing_support::headingOfPage(html), offer->goods_name);
    EXPECT_EQ(testing_support::articleOfPage(html).value("article_id", ""), offer->article_id);
    expectLinksLeadOn(*page, html, {NextArticle::None, nullptr});
}

} // namespace

} // namespace article_links_test
