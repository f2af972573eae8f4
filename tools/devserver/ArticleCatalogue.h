#pragma once
// The local server's one catalogue of articles, which every route that sends an article asks by its
// id, so that an article is one record in the channel lists, the home header, the shared list and its
// page. It holds the article feed of "articles/article_feed.json": its channels ("seller_channels"
// for the seller union, "unlisted_channels" for those the articles tab does not offer but articles
// name), each with its articles, the oldest first, each with a title and a text of its own; an
// article's id is its channel's id times 1000 plus its number in the channel, counted from the
// oldest (a channel holds at most 999). A channel publishes one every "hours_apart" back from
// "newest_time", each channel a little before the one listed before it, and the feed of all channels
// (channel 0) lists the articles of the channels the tab offers by when they were published, the
// newest first, each once under its own id. Articles in turn have no picture, one, or three, carry
// the hot, recommended, plain or no tag, and their channel's authors in turn. Each comes with as many
// comments as its record counts, each by another writer of "comment_writers" with another text a
// reader of it could write: its channel's "comments" on any of its articles and its "comments_about"
// the subjects the article is "about" (a deal's price, a recipe, an outfit's colours). The group-buy
// channel ("group_buy", channel 33) lists goods of the goods catalogue on offer instead, with group
// and market prices, end times and buyer counts, its text writing the prices as the app's group-buy
// rows do. The home header ("api/Fx/getArticleList_v1.json") adds its own articles, with texts of
// their own and the subjects they are about, and shows the group buys it names as the channel does.
// The catalogue holds no other article: an id it does not hold is no article's.
//
// Routes ask the catalogue; it knows nothing of routes, nor of who collected or commented on an
// article (ArticleReader.h adds that).

#include "FixtureFiles.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace devserver {

class GoodsCatalogue;

class ArticleCatalogue {
public:
    static constexpr int64_t AllChannels = 0;

    explicit ArticleCatalogue(std::shared_ptr<const GoodsCatalogue> goods);

    // Reads the fixtures the first time; each set of routes made from the catalogue calls this while
    // it is set up (FixtureReadOnce). Throws as fixtureMember() does.
    void load(const std::filesystem::path& fixtures);

    // The channels the articles tab offers, the seller union's own too for `seller`.
    nlohmann::json channels(bool seller) const;
    // How many articles a channel lists (the group buys of the group-buy channel; none for a channel
    // the feed does not know), and the one at a position, newest first (null for none there).
    int64_t countOf(int64_t channel) const;
    nlohmann::json articleAt(int64_t channel, int64_t position) const;
    // The article of an id: the feed's, a group buy or the header's; null for an id the catalogue
    // does not hold (an id is held as the catalogue writes it, without signs or leading zeros).
    nlohmann::json articleOf(const std::string& id) const;
    // The article a reader goes on to from `id` ("下一篇"): the one after it in its channel's list,
    // newest first, or in the home header's list; empty after the last one, and for a group buy, which
    // is an offer rather than a read.
    std::string nextOf(const std::string& id) const;
    // The channel an article record belongs to (the first of its "channel_list"), as {"channel_id",
    // "channel_name"} with the name the channel list gives it; null when the record names none that
    // holds articles.
    nlohmann::json channelOfArticle(const nlohmann::json& article) const;
    // The articles of the listed channels in turn, the oldest of each first (with `withPictures`, the
    // first of them from there that shows a picture), and the group buys in turn from the last: what
    // the shared list's collectors hold from the start. Empty when there is none.
    std::string articleInTurn(int64_t place, bool withPictures) const;
    std::string groupBuyInTurn(int64_t place) const;
    // The home header's reply, its group buys shown as the channel shows them; null without one.
    nlohmann::json header() const;

    // A comment an article comes with: its writer's nickname, its text, and when it was written
    // (seconds since 1970).
    struct Comment {
        std::string writer;
        std::string text;
        int64_t time = 0;
    };
    // The comments an article comes with, as many as its record counts ("comment_num"), the newest
    // first, each by another writer of the feed's "comment_writers" with another text its readers
    // could write (its channel's comments on any article and on the subjects it is about), written
    // between the article's publication and the fixtures' moment, within its first two days. None for
    // an id the catalogue does not hold.
    std::vector<Comment> commentsOf(const std::string& id) const;
    // How many articles of the feed of all channels were published after `time` (seconds since 1970).
    int64_t publishedAfter(int64_t time) const;

private:
    void readFeed(const nlohmann::json& feed);
    // The channel's entry of the feed, listed or not; none for an unknown channel.
    const nlohmann::json* channel(int64_t channelId) const;
    // The article of a channel by its number, counted from the oldest; null for none.
    nlohmann::json channelArticle(int64_t channelId, int64_t number) const;
    // The feed's entry of that article; none for none.
    const nlohmann::json* writtenArticle(int64_t channelId, int64_t number) const;
    // When the article at `position` of a channel's list, newest first, was published.
    int64_t publishedAt(int64_t channelId, int64_t position) const;
    bool isGroupBuyChannel(int64_t channelId) const;
    int64_t groupBuyBase() const;
    int64_t groupBuyCount() const;
    nlohmann::json groupBuyItem(int64_t number) const;
    // The article of a channel's id; null for none.
    nlohmann::json feedArticleOf(int64_t id) const;
    // The most comments an article whose readers could write `texts` comes with: as many as there are
    // writers and texts for, each of them once.
    int64_t mostComments(const std::vector<std::string>& texts) const;
    // The texts the comments of the article of `id` (its record `article`) are taken from.
    std::vector<std::string> commentTextsOf(const std::string& id, const nlohmann::json& article) const;
    // The channel whose comments an article record comes with: the one its "channel_list" names first.
    const nlohmann::json* channelCommentedIn(const nlohmann::json& article) const;
    // A header article with the comment count it comes with.
    void completeHeaderArticle(const std::string& id, nlohmann::json& article);

    std::shared_ptr<const GoodsCatalogue> m_goods;
    FixtureReadOnce m_readOnce;
    nlohmann::json m_feed = nlohmann::json::object();
    // Each channel's place among all the feed's channels, which sets when in its hour it publishes.
    std::map<int64_t, int64_t> m_channelPlaces;
    // The feed of all channels, the newest first: each article's channel and number, and when it was
    // published.
    struct Published {
        int64_t channelId = 0;
        int64_t number = 0;
        int64_t time = 0;
    };
    std::vector<Published> m_allChannels;
    nlohmann::json m_header;
    std::map<std::string, nlohmann::json> m_headerArticles;
    // The header's articles in its order.
    std::vector<std::string> m_headerOrder;
    // The subjects each header article is about, by its id.
    std::map<std::string, nlohmann::json> m_headerSubjects;
};

} // namespace devserver
