#pragma once
// The local server's one catalogue of articles, which every route that sends an article asks by its
// id, so that an article is one record in the channel lists, the home header, the shared list and its
// page. It holds the article feed of "articles/article_feed.json": its channels ("seller_channels"
// for the seller union, "unlisted_channels" for those the articles tab does not offer but articles
// name) and each channel's articles, newest first; an article's id is its channel's id times 1000
// plus its number in the channel, counted from the oldest (channel 0, the feed of all channels, from
// 500000); articles in turn have no picture, one, or three, carry the hot, recommended, plain or no
// tag, and read counts below and above ten thousand. An article's text is one of the texts of its
// title's subject ("subjects": the first one of whose "words" the title carries), and it comes with
// as many comments as its record counts. The group-buy channel ("group_buy", channel 33)
// lists goods of the goods catalogue on offer instead, with group and market prices, end times and
// buyer counts. The home header ("api/Fx/getArticleList_v1.json") adds its own articles and shows the
// group buys it names as the channel does; an article of it without a text of its own takes its
// subject's. The catalogue holds no other article: an id it does not hold is no article's.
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
    // first: the feed's "comment_writers" and "comment_texts" in turn, written between the article's
    // publication and the fixtures' moment, within its first two days. None for an id the catalogue
    // does not hold.
    std::vector<Comment> commentsOf(const std::string& id) const;
    // How many articles of all the channels were published after `time` (seconds since 1970).
    int64_t publishedAfter(int64_t time) const;

private:
    void readFeed(const nlohmann::json& feed);
    // The channel's entry of the fixture, listed or not; null for an unknown channel.
    nlohmann::json channel(int64_t channelId) const;
    nlohmann::json feedArticle(int64_t channelId, int64_t count, int64_t position) const;
    bool isGroupBuyChannel(int64_t channelId) const;
    int64_t groupBuyBase() const;
    int64_t groupBuyCount() const;
    nlohmann::json groupBuyItem(int64_t number) const;
    // The article of a feed id (a channel's, or the feed of all channels'); null for none.
    nlohmann::json feedArticleOf(int64_t id) const;
    std::string textAt(const nlohmann::json& texts, int64_t index) const;
    // The `turn`th text in turn of the subject `title` names; empty for a title of no subject.
    std::string subjectText(const std::string& title, int64_t turn) const;
    // How many comments an article the fixtures count `counted` comments of comes with: none where
    // the feed names no writers or texts to make them of.
    int64_t commentCount(int64_t counted) const;
    // A header article with the comment count it comes with and, without a text, its subject's.
    void completeHeaderArticle(nlohmann::json& article) const;

    std::shared_ptr<const GoodsCatalogue> m_goods;
    FixtureReadOnce m_readOnce;
    nlohmann::json m_feed = nlohmann::json::object();
    nlohmann::json m_header;
    std::map<std::string, nlohmann::json> m_headerArticles;
    // The header's articles in its order.
    std::vector<std::string> m_headerOrder;
};

} // namespace devserver
