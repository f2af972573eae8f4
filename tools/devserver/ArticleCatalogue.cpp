#include "ArticleCatalogue.h"

#include "FixtureTimes.h"
#include "GoodsCatalogue.h"
#include "JsonFields.h"
#include "Seconds.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>

namespace devserver {

namespace {

// Tags by position: hot, recommended, plain, plain, none.
constexpr int64_t Tags[] = {1, 2, 0, 0, -1};
constexpr int PictureCounts[] = {0, 1, 3};
// An article's pictures in turn: plain ones, and two as phones' cameras and editors send them.
constexpr const char* ArticlePictures[] = {"1.png", "2.png", "3.png", "turned-8.jpg", "progressive.jpg"};
constexpr const char* HeaderFile = "getArticleList_v1.json";
// Where the channels are: those the articles tab offers, the seller union's, and those only articles
// name.
constexpr const char* ChannelLists[] = {"channels", "seller_channels", "unlisted_channels"};
// Every article is shown by the one page of the server's own, which its shares link to as well.
constexpr const char* ArticlePage = "{{BASE}}/index.php/AppWeb/FxArticle/articleDetail";
// An article's comments come within its first days.
constexpr int64_t CommentingDays = 2;
// An article's id is its channel's id times 1000 plus its number, so a channel holds no more.
constexpr size_t MostArticles = 999;

// The text at `index` of a list of texts, taken in turn; empty for none.
std::string textAt(const nlohmann::json& texts, int64_t index) {
    if (!texts.is_array() || texts.empty()) {
        return {};
    }
    return texts[static_cast<size_t>(index) % texts.size()].get<std::string>();
}

// The texts of a fixture's list, each required to be one.
nlohmann::json textList(const nlohmann::json& fixture, const char* key) {
    nlohmann::json texts = fixtureMember(fixture, key, nlohmann::json::array());
    for (const auto& text : texts) {
        requireKind(text, nlohmann::json(""), std::string("an entry of \"") + key + "\"");
    }
    return texts;
}

// The subjects an article names ("about"), each one its channel has comments on.
nlohmann::json subjectsOf(const nlohmann::json& article, const std::string& title,
                          const nlohmann::json& commentsAbout) {
    nlohmann::json subjects = textList(article, "about");
    for (const auto& subject : subjects) {
        if (!commentsAbout.contains(subject.get<std::string>())) {
            throw FixtureFault("the article \"" + title + "\" is about \"" + subject.get<std::string>() +
                               "\", on which its channel has no comments");
        }
    }
    return subjects;
}

// A channel's entry with its articles, authors and comments read as the catalogue uses them.
nlohmann::json channelEntry(const nlohmann::json& entry) {
    requireKind(entry, nlohmann::json::object(), "a channel of the article feed");
    nlohmann::json read = entry;
    read["articles"] = fixtureMember(entry, "articles", nlohmann::json::array());
    if (read["articles"].size() > MostArticles) {
        throw FixtureFault("more than " + std::to_string(MostArticles) + " articles in a channel");
    }
    read["authors"] = textList(entry, "authors");
    read["comments"] = textList(entry, "comments");
    read["comments_about"] = fixtureMember(entry, "comments_about", nlohmann::json::object());
    for (auto& [subject, texts] : read["comments_about"].items()) {
        texts = textList(read["comments_about"], subject.c_str());
    }
    for (auto& article : read["articles"]) {
        requireKind(article, nlohmann::json::object(), "an article of a channel");
        article["about"] = subjectsOf(article, textOf(article, "title"), read["comments_about"]);
    }
    return read;
}

// What a reader of an article of `channel` about `subjects` could say of it: the channel's comments on
// any of its articles, then those on each of the subjects; none for no channel.
std::vector<std::string> commentTexts(const nlohmann::json* channel, const nlohmann::json& subjects) {
    std::vector<std::string> texts;
    if (!channel) {
        return texts;
    }
    for (const auto& text : (*channel)["comments"]) {
        texts.push_back(text.get<std::string>());
    }
    const nlohmann::json& about = (*channel)["comments_about"];
    for (const auto& subject : subjects) {
        for (const auto& text : about.value(subject.get<std::string>(), nlohmann::json::array())) {
            texts.push_back(text.get<std::string>());
        }
    }
    return texts;
}

// A price as the app's group-buy rows write it: the yuan sign and the whole yuan, or two decimals
// when there are fen (￥99, ￥39.90).
std::string yuanText(double price) {
    char digits[64];
    std::snprintf(digits, sizeof digits, price == std::trunc(price) ? "%.0f" : "%.2f", price);
    return std::string("￥") + digits;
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
            if (!article.is_object()) {
                continue;
            }
            std::string id = textOf(article, "article_id");
            completeHeaderArticle(id, article);
            if (!id.empty() && m_headerArticles.emplace(id, article).second) {
                m_headerOrder.push_back(id);
            }
        }
    });
}

// A feed that does not read leaves the one read before (or none) whole.
void ArticleCatalogue::readFeed(const nlohmann::json& feed) {
    nlohmann::json read = feed;
    std::map<int64_t, int64_t> places;
    for (const char* key : ChannelLists) {
        read[key] = nlohmann::json::array();
        for (const auto& entry : fixtureMember(feed, key, nlohmann::json::array())) {
            read[key].push_back(channelEntry(entry));
            places.emplace(wholeNumber(entry, "channel_id"), static_cast<int64_t>(places.size()));
        }
    }
    read["comment_writers"] = textList(feed, "comment_writers");
    read["group_buy"] = fixtureMember(feed, "group_buy", nlohmann::json::object());
    m_feed = std::move(read);
    m_channelPlaces = std::move(places);
    // The feed of all channels: the listed channels' articles by when they were published, the
    // newest first, a channel before those further on in the list at one moment.
    m_allChannels.clear();
    for (const auto& entry : m_feed["channels"]) {
        int64_t channelId = wholeNumber(entry, "channel_id");
        auto count = static_cast<int64_t>(entry["articles"].size());
        for (int64_t position = 0; position < count; ++position) {
            m_allChannels.push_back({channelId, count - position, publishedAt(channelId, position)});
        }
    }
    std::stable_sort(m_allChannels.begin(), m_allChannels.end(),
                     [](const Published& one, const Published& other) { return one.time > other.time; });
}

int64_t ArticleCatalogue::publishedAt(int64_t channelId, int64_t position) const {
    auto newest = m_feed.value("newest_time", fixtureTime(1797001200));
    auto apart = std::max<int64_t>(1, int64_t(m_feed.value("hours_apart", 1.5) * 3600));
    auto place = m_channelPlaces.find(channelId);
    int64_t after = place == m_channelPlaces.end() ? 0 : place->second * apart / int64_t(m_channelPlaces.size());
    return newest - position * apart - after;
}

int64_t ArticleCatalogue::mostComments(const std::vector<std::string>& texts) const {
    return static_cast<int64_t>(std::min(m_feed["comment_writers"].size(), texts.size()));
}

const nlohmann::json* ArticleCatalogue::channelCommentedIn(const nlohmann::json& article) const {
    nlohmann::json named = channelOfArticle(article);
    return named.is_object() ? channel(wholeNumber(named, "channel_id")) : nullptr;
}

// Its subjects are kept aside: they say which comments it comes with, and no record sends them.
void ArticleCatalogue::completeHeaderArticle(const std::string& id, nlohmann::json& article) {
    const nlohmann::json* channel = channelCommentedIn(article);
    nlohmann::json subjects = subjectsOf(article, textOf(article, "article_title"),
                                         channel ? (*channel)["comments_about"] : nlohmann::json::object());
    article.erase("about");
    int64_t most = mostComments(commentTexts(channel, subjects));
    m_headerSubjects.emplace(id, std::move(subjects));
    article["comment_num"] = std::to_string(std::clamp<int64_t>(wholeNumber(article, "comment_num"), 0, most));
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

const nlohmann::json* ArticleCatalogue::channel(int64_t channelId) const {
    for (const char* key : ChannelLists) {
        for (const auto& entry : m_feed[key]) {
            if (entry.value("channel_id", "") == std::to_string(channelId)) {
                return &entry;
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
        return static_cast<int64_t>(m_allChannels.size());
    }
    const nlohmann::json* entry = channel(channelId);
    return entry ? static_cast<int64_t>((*entry)["articles"].size()) : 0;
}

nlohmann::json ArticleCatalogue::articleAt(int64_t channelId, int64_t position) const {
    int64_t count = countOf(channelId);
    if (position < 0 || position >= count) {
        return nullptr;
    }
    if (isGroupBuyChannel(channelId)) {
        return groupBuyItem(position + 1);
    }
    if (channelId == AllChannels) {
        const Published& published = m_allChannels[static_cast<size_t>(position)];
        return channelArticle(published.channelId, published.number);
    }
    return channelArticle(channelId, count - position);
}

const nlohmann::json* ArticleCatalogue::writtenArticle(int64_t channelId, int64_t number) const {
    const nlohmann::json* entry = channel(channelId);
    if (!entry || number < 1 || number > countOf(channelId)) {
        return nullptr;
    }
    return &(*entry)["articles"][static_cast<size_t>(number - 1)];
}

nlohmann::json ArticleCatalogue::channelArticle(int64_t channelId, int64_t number) const {
    const nlohmann::json* entry = channel(channelId);
    const nlohmann::json* article = writtenArticle(channelId, number);
    if (!article) {
        return nullptr;
    }
    const nlohmann::json& written = *article;
    int64_t count = countOf(channelId);
    int64_t position = count - number;
    int64_t id = channelId * 1000 + number;
    nlohmann::json content = nlohmann::json::array({{{"type", 1}, {"text", textOf(written, "text")}}});
    for (int picture = 0; picture < PictureCounts[position % 3]; ++picture) {
        content.push_back(
            {{"type", 2},
             {"image_min_url", "{{BASE}}/static/articles/" +
                                   std::string(ArticlePictures[(number + picture) % std::size(ArticlePictures)])}});
    }
    return {{"article_id", std::to_string(id)},
            {"article_title", textOf(written, "title")},
            // From none to as many as there are writers and texts its readers could write, in turn.
            {"comment_num", std::to_string(number * 7 % (mostComments(commentTexts(entry, written["about"])) + 1))},
            {"read_num", std::to_string((id * 7919) % 24000 + 36)},
            {"collection_num", std::to_string(id * 11 % 300)},
            {"create_time", std::to_string(publishedAt(channelId, position))},
            {"user_info", {{"user_name", textAt((*entry)["authors"], number)}}},
            {"attr", {{"attr_id", std::to_string(Tags[position % 5])}, {"attr_name", ""}}},
            {"channel_list", nlohmann::json::array({{{"channel_id", entry->value("channel_id", "")},
                                                     {"channel_name", entry->value("channel_name", "")}}})},
            {"content", content},
            {"article_url", ArticlePage},
            {"article_share_url", ArticlePage},
            {"is_allow_comment", "1"}};
}

nlohmann::json ArticleCatalogue::feedArticleOf(int64_t id) const {
    int64_t channelId = id / 1000;
    if (id <= 0 || channelId == AllChannels || isGroupBuyChannel(channelId)) {
        return nullptr;
    }
    return channelArticle(channelId, id % 1000);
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
    nlohmann::json content =
        nlohmann::json::array({{{"type", 1},
                                {"text", name + "，团购价 " + yuanText(numberOf(offer, "group_price")) + "，单买 " +
                                             yuanText(market) + "。"}},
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
    const nlohmann::json* entry = isGroupBuyChannel(channelId) ? &m_feed["group_buy"] : channel(channelId);
    std::string name = entry ? entry->value("channel_name", "") : std::string();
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

std::vector<std::string> ArticleCatalogue::commentTextsOf(const std::string& id, const nlohmann::json& article) const {
    const nlohmann::json* entry = channelCommentedIn(article);
    if (auto header = m_headerSubjects.find(id); header != m_headerSubjects.end()) {
        return commentTexts(entry, header->second);
    }
    std::optional<int64_t> number = wholeNumberOfText(id);
    const nlohmann::json* written = number ? writtenArticle(*number / 1000, *number % 1000) : nullptr;
    return commentTexts(entry, written ? (*written)["about"] : nlohmann::json::array());
}

std::vector<ArticleCatalogue::Comment> ArticleCatalogue::commentsOf(const std::string& id) const {
    nlohmann::json article = articleOf(id);
    std::vector<std::string> texts = commentTextsOf(id, article);
    int64_t count = std::clamp<int64_t>(wholeNumber(article, "comment_num"), 0, mostComments(texts));
    if (count == 0) {
        return {};
    }
    const nlohmann::json& writers = m_feed["comment_writers"];
    // Each article starts the writers and texts at a place of its own, and takes them in turn from
    // there: no writer and no text twice.
    int64_t seed = wholeNumberOfText(id).value_or(0) % 1000003;
    int64_t published = wholeNumber(article, "create_time");
    int64_t span = std::clamp<int64_t>(fixtureTime(FixtureMoment) - published, 0, CommentingDays * DaySeconds);
    std::vector<Comment> comments;
    for (int64_t written = count - 1; written >= 0; --written) {
        int64_t time = published + span * (written + 1) / (count + 1);
        comments.push_back({textAt(writers, seed + written),
                            texts[static_cast<size_t>(seed * 7 + written) % texts.size()],
                            time - time % MinuteSeconds});
    }
    return comments;
}

// The feed of all channels, the newest first.
int64_t ArticleCatalogue::publishedAfter(int64_t time) const {
    auto after = std::partition_point(m_allChannels.begin(), m_allChannels.end(),
                                      [time](const Published& published) { return published.time > time; });
    return static_cast<int64_t>(after - m_allChannels.begin());
}

} // namespace devserver
