#pragma once
// An article as one request's reader sees it: the catalogue's record with what the readers' own
// state says of it, "collection_status" "1" when the asking collector (the user, else the phone)
// holds the article in the shared list, "collection_num" the catalogue's count of collectors with
// every collection made and dropped here, "comment_num" the catalogue's count of comments with
// those written here, and "read_num" the catalogue's count of reads with every read of the
// article's page here. Every route that sends article records makes them here, so no list can leave
// the reader's own state out.

#include "CollectionBook.h"
#include "Tally.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <set>
#include <string>

namespace devserver {

class ArticleCatalogue;
class CommentBook;
struct ReceivedRequest;

class ArticleReader {
public:
    ArticleReader(const CollectionBook& collections, const CommentBook& comments, const Tally& reads,
                  CollectionBook::Collector reader)
        : m_collections(collections), m_comments(comments), m_reads(reads), m_reader(std::move(reader)) {}

    // An article record (null stays null) with the reader's own fields.
    nlohmann::json record(nlohmann::json article) const;
    const CollectionBook::Collector& reader() const { return m_reader; }

private:
    const CollectionBook& m_collections;
    const CommentBook& m_comments;
    const Tally& m_reads;
    CollectionBook::Collector m_reader;
    // The ids of the articles the reader holds, read at the first record that needs them.
    mutable std::optional<std::set<std::string>> m_heldArticles;
};

// What the routes that send articles share: the one catalogue, the collections, the comments and
// the reads of each article's page by its id.
struct ArticleBooks {
    std::shared_ptr<ArticleCatalogue> catalogue;
    std::shared_ptr<CollectionBook> collections;
    std::shared_ptr<CommentBook> comments;
    std::shared_ptr<Tally> reads;

    ArticleReader readerOf(CollectionBook::Collector reader) const {
        return {*collections, *comments, *reads, std::move(reader)};
    }
};

// The collector an API request asks as: its "usersign" header, else its "device_id".
CollectionBook::Collector collectorOf(const ReceivedRequest& request);

} // namespace devserver
