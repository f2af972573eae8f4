/*
 * Lays over a catalogue record what the server's own books say of it for one reader. The record
 * comes in by value, gets its status and three counts rewritten as texts, and goes back to the
 * caller.
 */
#include "ArticleReader.h"

#include "CommentBook.h"
#include "JsonFields.h"
#include "ServerMessages.h"

#include <algorithm>

namespace devserver {

namespace {

constexpr int64_t ArticleItem = 1;

// A count the catalogue writes as a number or a numeric text, moved by `more`; never below 0.
std::string countedWith(const nlohmann::json& article, const char* key, int64_t more) {
    // The change can be negative: a count of 3 moved by -5 gives "0".
    return std::to_string(std::max<int64_t>(0, wholeNumber(article, key) + more));
}

} // namespace

nlohmann::json ArticleReader::record(nlohmann::json article) const {
    // Setting a key would turn null into an object and would throw on an array or a text.
    if (!article.is_object()) {
        return article;
    }
    std::string id = textOf(article, "article_id");
    // Filled once per ArticleReader, so a whole list of records asks the collections a single
    // time.
    if (!m_heldArticles) {
        m_heldArticles.emplace();
        for (const auto& [type, held] : m_collections.held(m_reader)) {
            if (type == ArticleItem) {
                m_heldArticles->insert(held);
            }
        }
    }
    article["collection_status"] = m_heldArticles->contains(id) ? "1" : "0";
    article["collection_num"] =
        countedWith(article, "collection_num", m_collections.moreCollectorsOf({ArticleItem, id}));
    article["comment_num"] = countedWith(article, "comment_num", m_comments.moreCommentsOf(id));
    article["read_num"] = countedWith(article, "read_num", m_reads.of(id));
    return article;
}

CollectionBook::Collector collectorOf(const ReceivedRequest& request) {
    return {request.header("usersign").value_or(""), request.pair("device_id").value_or("")};
}

} // namespace devserver
