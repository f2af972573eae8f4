#pragma once
// The comments readers write on articles, kept with what the other requests change:
// "Fx/sendComment" keeps each under the article with its writer (by sign) and when it was written;
// the article page lists them among the comments the article came with, and every article record
// counts them among its comments.

#include "Tally.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace devserver {

class KeptState;

class CommentBook {
public:
    explicit CommentBook(std::shared_ptr<KeptState> kept) : m_kept(kept), m_counts(std::move(kept), "comments") {}

    struct Comment {
        // The writer's user sign.
        std::string writer;
        std::string text;
        // Seconds since 1970.
        int64_t time = 0;
    };
    void add(const std::string& article, const Comment& comment);
    // The article's comments written here, the newest first, then those counted before the book kept
    // their texts, with neither writer, text nor time.
    std::vector<Comment> of(const std::string& article) const;
    // How many more comments an article has than the catalogue counts: as many as of() lists.
    int64_t moreCommentsOf(const std::string& article) const;

private:
    int64_t earlierCommentsOf(const std::string& article) const;

    std::shared_ptr<KeptState> m_kept;
    Tally m_counts;
};

} // namespace devserver
