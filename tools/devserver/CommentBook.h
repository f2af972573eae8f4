#pragma once
// The comments readers write on articles, kept with what the other requests change:
// "Fx/sendComment" keeps each under the article with its writer (by sign) and when it was written;
// the article page lists them, and every article record counts them among its comments.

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
    // The article's comments written here, the newest first.
    std::vector<Comment> of(const std::string& article) const;
    // How many more comments an article has than the catalogue counts: those written here, and those
    // counted before the book kept their texts.
    int64_t moreCommentsOf(const std::string& article) const;

private:
    std::shared_ptr<KeptState> m_kept;
    Tally m_counts;
};

} // namespace devserver
