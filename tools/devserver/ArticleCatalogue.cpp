#include "ArticleCatalogue.h"

#include "FixtureTimes.h"
#include "GoodsCatalogue.h"
#include "JsonFields.h"
#include "Seconds.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace devserver {

namespace {

constexpr int64_t AllChannelsBase = 500000;
// Tags by position: hot, recommended, plain, plain, none.
constexpr int64_t Tags[] = {1, 2, 0, 0, -1};
constexpr int PictureCounts[] = {0, 1, 3};
// An article's pictures in turn: plain ones, and two as phones' cameras and editors send them.
constexpr const char* ArticlePictures[] = {"1.png", "2.png", "3.png", "turned-8.jpg", "progressive.jpg"};
constexpr const char* HeaderFile = "getArticleList_v1.json";
// Where the channels are: those the articles tab offers, the seller union's, and those only articles
// name.
constexpr const char* ChannelLists[] = {"channels", "seller_channels", "unlisted_channels"};
// Every article is shown by the one page of the server's own.
constexpr const char* ArticlePage = "{{BASE}}/index.php/AppWeb/FxArticle/articleDetail";
// An article's comments come within its first days.
constexpr int64_t CommentingDays = 2;

// Whether an article's content holds a text.
bool hasText(const nlohmann::json& article) {
    for (const auto& block : article.value("content", nlohmann::json::array())) {
        if (block.is_object() && block.value("type", 0) == 1 && !textOf(block, "text").empty()) {
            return true;
        }
    }
    return false;
}

} // namespace

ArticleCatalogue::ArticleCatalogue(std::shared_ptr<const GoodsCatalogue> goods) : m_goods(std::move(goods)) {
    readFeed(nlohmann::json::object());
}

void ArticleCatalogue::load(const std::filesystem::path& fixtures) {
    if (fixtures.empty()) {
        return;
    }
    std::filesystem::path feedFile = fixtures / "articles" / "article_feed.json";
    std::filesystem::path headerFile = fixtures / "api" / "Fx" / HeaderFile;
    m_readOnce.load({feedFile, headerFile}, [&] {
        readFeed(readJsonFile(feedFile, nlohmann::json::object()));
        m_header = readJsonFile(headerFile, nullptr);
        if (!m_header.is_object() || !m_header.contains("data") || !m_header["data"].is_array()) {
            return;
        }
        for (auto& article : m_header["data"]) {
            completeHeaderArticle(article);
            std::string id = article.is_object() ? textOf(article, "article_id") : std::string();
            if (!id.empty() && m_headerArticles.emplace(id, article).second) {
                m_headerOrder.push_back(id);
            }
        }
    });
}

// A feed that does not read leaves the one read before (or none) whole.
void ArticleCatalogue::readFeed(const nlohmann::json& feed) {
    nlohmann::json read = feed;
    for (const char* key : {"channels", "seller_channels", "unlisted_channels", "titles", "authors", "subjects",
                            "comment_writers", "comment_texts"}) {
        read[key] = fixtureMember(feed, key, nlohmann::json::array());
    }
    read["group_buy"] = fixtureMember(feed, "group_buy", nlohmann::json::object());
    m_feed = std::move(read);
}

std::string ArticleCatalogue::textAt(const nlohmann::json& texts, int64_t index) const {
    if (!texts.is_array() || texts.empty()) {
        return {};
    }
    return texts[static_cast<size_t>(index) % texts.size()].get<std::string>();
}

std::string ArticleCatalogue::subjectText(const std::string& title, int64_t turn) const {
    for (const auto& subject : m_feed["subjects"]) {
        for (const auto& word : subject.value("words", nlohmann::json::array())) {
            if (word.is_string() && !word.get_ref<const std::string&>().empty() &&
                title.find(word.get_ref<const std::string&>()) != std::string::npos) {
                return textAt(subject.value("texts", nlohmann::json::array()), turn);
            }
        }
    }
    return {};
}

int64_t ArticleCatalogue::commentCount(int64_t counted) const {
    return m_feed["comment_writers"].empty() || m_feed["comment_texts"].empty() ? 0 : std::max<int64_t>(0, counted);
}

void ArticleCatalogue::completeHeaderArticle(nlohmann::json& article) const {
    if (!article.is_object()) {
        return;
    }
    article["comment_num"] = std::to_string(commentCount(wholeNumber(article, "comment_num")));
    if (hasText(article)) {
        return;
    }
    if (!article.contains("content") || !article["content"].is_array()) {
        article["content"] = nlohmann::json::array();
    }
    nlohmann::json text = {{"type", 1}, {"text", subjectText(textOf(article, "article_title"), 0)}};
    article["content"].insert(article["content"].begin(), std::move(text));
}

nlohmann::json ArticleCatalogue::channels(bool seller) const {
    nlohmann::json list = nlohmann::json::array();
    for (const char* key : {"channels", "seller_channels"}) {
        if (std::string(key) == "seller_channels" && !seller) {
            continue;
        }
        for (const auto& channel : m_feed.value(key, nlohmann::json::array())) {
            list.push_back({{"channel_id", channel.value("channel_id", "0")},
                            {"channel_name", channel.value("channel_name", "")}});
        }
    }
    return list;
}

nlohmann::json ArticleCatalogue::channel(int64_t channelId) const {
    for (const char* key : ChannelLists) {
        for (const auto& entry : m_feed.value(key, nlohmann::json::array())) {
            if (entry.value("channel_id", "") == std::to_string(channelId)) {
                return entry;
            }
        }
    }
    return nullptr;
}

int64_t ArticleCatalogue::countOf(int64_t channelId) const {
    if (isGroupBuyChannel(channelId)) {
        return groupBuyCount();
    }
    if (channelId == AllChannels) {
        return m_feed.value("all_channels_articles", int64_t(0));
    }
    nlohmann::json entry = channel(channelId);
    return entry.is_object() ? entry.value("articles", int64_t(0)) : 0;
}

nlohmann::json ArticleCatalogue::articleAt(int64_t channelId, int64_t position) const {
    int64_t count = countOf(channelId);
    if (position < 0 || position >= count) {
        return nullptr;
    }
    if (isGroupBuyChannel(channelId)) {
        return groupBuyItem(position + 1);
    }
    return feedArticle(channelId, count, position);
}

nlohmann::json ArticleCatalogue::feedArticle(int64_t channelId, int64_t count, int64_t position) const {
    // The feed of all channels shows each article under one of the channels in turn.
    nlohmann::json shownIn = channel(channelId);
    if (channelId == AllChannels) {
        const nlohmann::json& all = m_feed["channels"];
        shownIn = all.empty() ? nlohmann::json() : all[static_cast<size_t>(position) % all.size()];
    }
    int64_t number = count - position;
    int64_t base = channelId == AllChannels ? AllChannelsBase : channelId * 1000;
    // A channel of its own kind names its own titles; an article further on than the titles repeats
    // one, with its number, and the next text of its subject.
    nlohmann::json own = channel(channelId);
    const nlohmann::json& titleList = own.is_object() && own.contains("titles") ? own["titles"] : m_feed["titles"];
    int64_t titles = titleList.is_array() ? static_cast<int64_t>(titleList.size()) : 0;
    std::string title = textAt(titleList, number);
    nlohmann::json content = nlohmann::json::array();
    content.push_back({{"type", 1}, {"text", subjectText(title, titles > 0 ? number / titles : 0)}});
    for (int picture = 0; picture < PictureCounts[position % 3]; ++picture) {
        content.push_back(
            {{"type", 2},
             {"image_min_url", "{{BASE}}/static/articles/" +
                                   std::string(ArticlePictures[(number + picture) % std::size(ArticlePictures)])}});
    }
    nlohmann::json channelList = nlohmann::json::array();
    if (shownIn.is_object()) {
        channelList.push_back(
            {{"channel_id", shownIn.value("channel_id", "")}, {"channel_name", shownIn.value("channel_name", "")}});
    }
    auto newest = m_feed.value("newest_time", fixtureTime(1797001200));
    auto apart = int64_t(m_feed.value("hours_apart", 1.5) * 3600);
    return {{"article_id", std::to_string(base + number)},
            {"article_title", title + (number >= titles ? " · " + std::to_string(number) : "")},
            {"comment_num", std::to_string(commentCount(number * 3 % 40))},
            {"read_num", std::to_string((number * 7919) % 24000 + 36)},
            {"collection_num", std::to_string(number * 11 % 300)},
            {"create_time", std::to_string(newest - position * apart)},
            {"user_info", {{"user_name", textAt(m_feed["authors"], number)}}},
            {"attr", {{"attr_id", std::to_string(Tags[position % 5])}, {"attr_name", ""}}},
            {"channel_list", channelList},
            {"content", content},
            {"article_url", ArticlePage},
            {"article_share_url", "{{BASE}}/static/articles/5501.html"},
            {"is_allow_comment", "1"}};
}

nlohmann::json ArticleCatalogue::feedArticleOf(int64_t id) const {
    int64_t channelId = id >= AllChannelsBase ? AllChannels : id / 1000;
    int64_t number = id - (channelId == AllChannels ? AllChannelsBase : channelId * 1000);
    if (id <= 0 || isGroupBuyChannel(channelId) || (channelId != AllChannels && !channel(channelId).is_object())) {
        return nullptr;
    }
    int64_t count = countOf(channelId);
    return number >= 1 && number <= count ? feedArticle(channelId, count, count - number) : nlohmann::json();
}

bool ArticleCatalogue::isGroupBuyChannel(int64_t channelId) const {
    return m_feed["group_buy"].value("channel_id", "") == std::to_string(channelId);
}

int64_t ArticleCatalogue::groupBuyBase() const {
    std::string channelId = m_feed["group_buy"].value("channel_id", "0");
    return std::atoll(channelId.c_str()) % 1000000 * 1000;
}

int64_t ArticleCatalogue::groupBuyCount() const {
    return static_cast<int64_t>(m_feed["group_buy"].value("goods", nlohmann::json::array()).size());
}

// Each goods item of the catalogue the group-buy channel's "goods" names, at its group price, with
// the time left of its list taken in turn (counted from "ends_from"), so that some end within the
// hour, after a day and in the past; null for a number of none.
nlohmann::json ArticleCatalogue::groupBuyItem(int64_t number) const {
    const nlohmann::json& group = m_feed["group_buy"];
    auto goods = group.value("goods", nlohmann::json::array());
    auto left = group.value("seconds_left", nlohmann::json::array());
    if (number < 1 || number > static_cast<int64_t>(goods.size())) {
        return nullptr;
    }
    int64_t at = number - 1;
    const nlohmann::json& offer = goods[static_cast<size_t>(at)];
    std::optional<size_t> item = m_goods->goodsItemOf(wholeNumber(offer, "goods_id"));
    if (!item) {
        return nullptr;
    }
    const nlohmann::json& secondsLeft = left.empty() ? nlohmann::json(0) : left[static_cast<size_t>(at) % left.size()];
    int64_t end =
        group.value("ends_from", int64_t(0)) + (secondsLeft.is_number_integer() ? secondsLeft.get<int64_t>() : 0);
    // Bought alone, the goods cost their price: the group buy's market price.
    double market = std::strtod(m_goods->priceOf(*item).c_str(), nullptr);
    std::string name = m_goods->nameOf(*item);
    nlohmann::json groupPrice = offer.value("group_price", nlohmann::json(0));
    nlohmann::json content = nlohmann::json::array(
        {{{"type", 1},
          {"text", name + "，团购价 " + groupPrice.dump() + " 元，单买 " + m_goods->priceOf(*item) + " 元。"}},
         {{"type", 2}, {"image_min_url", m_goods->pictureOf(*item)}}});
    const char* shopName = "露米小店";
    // An offer runs a week; listed as an article (the shared list shows it so), it was published when
    // it began.
    int64_t start = end - 7 * 24 * 3600;
    return {{"article_id", std::to_string(groupBuyBase() + number)},
            {"article_title", name},
            {"create_time", std::to_string(start)},
            {"user_info", {{"user_name", shopName}}},
            {"channel_list", nlohmann::json::array({{{"channel_id", group.value("channel_id", "")},
                                                     {"channel_name", group.value("channel_name", "")}}})},
            {"content", content},
            {"goods_name", name},
            {"goods_image", m_goods->pictureOf(*item)},
            {"price", market},
            {"new_price1", groupPrice},
            {"new_price2", market},
            {"tg_start_time", std::to_string(start)},
            {"tg_end_time", std::to_string(end)},
            {"tg_user_count", std::to_string(number * 37 % 500 + 3)},
            {"shop",
             {{"shop_id", "7"},
              {"shop_name", shopName},
              {"intro", "团购好货"},
              {"avatar", {{"big", "{{BASE}}/static/shops/7.png"}, {"tiny", "{{BASE}}/static/shops/7.png"}}}}}};
}

nlohmann::json ArticleCatalogue::articleOf(const std::string& id) const {
    if (auto header = m_headerArticles.find(id); header != m_headerArticles.end()) {
        return header->second;
    }
    std::optional<int64_t> number = wholeNumberOfText(id);
    if (!number || std::to_string(*number) != id) {
        return nullptr;
    }
    if (*number > groupBuyBase()) {
        if (nlohmann::json groupBuy = groupBuyItem(*number - groupBuyBase()); !groupBuy.is_null()) {
            return groupBuy;
        }
    }
    return feedArticleOf(*number);
}

std::string ArticleCatalogue::nextOf(const std::string& id) const {
    if (auto header = std::find(m_headerOrder.begin(), m_headerOrder.end(), id); header != m_headerOrder.end()) {
        return std::next(header) == m_headerOrder.end() ? std::string() : *std::next(header);
    }
    // Of the feed's articles only (a group buy has no next); the list is newest first, and the
    // numbers count from the oldest.
    std::optional<int64_t> number = wholeNumberOfText(id);
    if (!number || std::to_string(*number) != id || feedArticleOf(*number).is_null()) {
        return {};
    }
    return feedArticleOf(*number - 1).is_null() ? std::string() : std::to_string(*number - 1);
}

nlohmann::json ArticleCatalogue::channelOfArticle(const nlohmann::json& article) const {
    const nlohmann::json* channels = article.is_object() && article.contains("channel_list") &&
                                             article["channel_list"].is_array() && !article["channel_list"].empty()
                                         ? &article["channel_list"]
                                         : nullptr;
    const nlohmann::json* first = channels && (*channels)[0].is_object() ? &(*channels)[0] : nullptr;
    int64_t channelId = first ? wholeNumber(*first, "channel_id") : AllChannels;
    if (channelId == AllChannels || countOf(channelId) == 0) {
        return nullptr;
    }
    nlohmann::json entry = isGroupBuyChannel(channelId) ? m_feed["group_buy"] : channel(channelId);
    std::string name = entry.is_object() ? entry.value("channel_name", "") : std::string();
    return {{"channel_id", channelId}, {"channel_name", name.empty() ? first->value("channel_name", "") : name}};
}

std::string ArticleCatalogue::articleInTurn(int64_t place, bool withPictures) const {
    const nlohmann::json& listed = m_feed["channels"];
    if (listed.empty() || place < 0) {
        return {};
    }
    auto channels = static_cast<int64_t>(listed.size());
    int64_t channelId = wholeNumber(listed[static_cast<size_t>(place % channels)], "channel_id");
    int64_t count = countOf(channelId);
    if (count == 0) {
        return {};
    }
    // Each channel starts a place further on, so that the channels' turns name different titles.
    int64_t number = 1 + (place / channels + place % channels) % count;
    // Every third article of a list, from its newest, shows no picture; the one older than it does.
    for (int step = 0; withPictures && count > 1 && step < 2 && (count - number) % 3 == 0; ++step) {
        number = number > 1 ? number - 1 : count;
    }
    return std::to_string(channelId * 1000 + number);
}

std::string ArticleCatalogue::groupBuyInTurn(int64_t place) const {
    int64_t count = groupBuyCount();
    return count == 0 || place < 0 ? std::string() : std::to_string(groupBuyBase() + count - place % count);
}

// Its group buys ("tuangou") name items of the group-buy channel by their ids.
nlohmann::json ArticleCatalogue::header() const {
    nlohmann::json reply = m_header;
    auto offers = reply.is_object() ? reply.find("tuangou") : reply.end();
    if (!reply.is_object() || offers == reply.end() || !offers->is_array()) {
        return reply;
    }
    for (auto& offer : *offers) {
        int64_t number = (offer.is_object() ? wholeNumber(offer, "article_id") : 0) - groupBuyBase();
        if (nlohmann::json item = groupBuyItem(number); !item.is_null()) {
            offer = std::move(item);
        }
    }
    return reply;
}

std::vector<ArticleCatalogue::Comment> ArticleCatalogue::commentsOf(const std::string& id) const {
    nlohmann::json article = articleOf(id);
    int64_t count = article.is_object() ? commentCount(wholeNumber(article, "comment_num")) : 0;
    if (count == 0) {
        return {};
    }
    const nlohmann::json& writers = m_feed["comment_writers"];
    const nlohmann::json& texts = m_feed["comment_texts"];
    // Each article starts the writers and texts at a place of its own.
    int64_t seed = wholeNumberOfText(id).value_or(0) % 1000003;
    int64_t published = wholeNumber(article, "create_time");
    int64_t span = std::clamp<int64_t>(fixtureTime(FixtureMoment) - published, 0, CommentingDays * DaySeconds);
    std::vector<Comment> comments;
    for (int64_t written = count - 1; written >= 0; --written) {
        int64_t time = published + span * (written + 1) / (count + 1);
        comments.push_back(
            {textAt(writers, seed + written * 3), textAt(texts, seed * 7 + written * 5), time - time % MinuteSeconds});
    }
    return comments;
}

// The feed publishes one every "hours_apart" back from "newest_time".
int64_t ArticleCatalogue::publishedAfter(int64_t time) const {
    int64_t count = m_feed.value("all_channels_articles", int64_t(0));
    auto newest = m_feed.value("newest_time", fixtureTime(1797001200));
    auto apart = std::max<int64_t>(1, int64_t(m_feed.value("hours_apart", 1.5) * 3600));
    if (time >= newest) {
        return 0;
    }
    return std::min(count, (newest - time + apart - 1) / apart);
}

} // namespace devserver
