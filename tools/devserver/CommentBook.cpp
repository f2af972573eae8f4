#include "CommentBook.h"

#include "KeptState.h"

#include <algorithm>
#include <cstdio>

namespace devserver {

namespace {

// Each article's comments (the article's id as the owner) by their number, written with leading
// zeros so that the records come in the order they were written: {"writer", "text", "time"}.
constexpr const char* CommentKind = "comment";
constexpr const char* CommentSequence = "comment number";
// Before the book kept comments, each article's page counted them from three, with no texts.
constexpr const char* EarlierCountKind = "article comments";
constexpr int64_t EarlierFirstCount = 3;
// A count of before beyond this is damage: no more than this are listed and counted.
constexpr int64_t MostEarlierComments = 1000;

std::string numbered(int64_t number) {
    char text[24];
    std::snprintf(text, sizeof text, "%020lld", static_cast<long long>(number));
    return text;
}

} // namespace

void CommentBook::add(const std::string& article, const Comment& comment) {
    KeptState::Change change(*m_kept);
    m_kept->put(CommentKind, article, numbered(m_kept->next(CommentSequence, 1)),
                {{"writer", comment.writer}, {"text", comment.text}, {"time", comment.time}});
    m_counts.add(article, 1);
    change.commit();
}

std::vector<CommentBook::Comment> CommentBook::of(const std::string& article) const {
    std::vector<Comment> comments;
    for (const auto& record : m_kept->all(CommentKind, article)) {
        if (record.value.is_object()) {
            comments.push_back({record.value.value("writer", ""), record.value.value("text", ""),
                                record.value.value("time", int64_t(0))});
        }
    }
    std::reverse(comments.begin(), comments.end());
    comments.resize(comments.size() + static_cast<size_t>(earlierCommentsOf(article)));
    return comments;
}

int64_t CommentBook::moreCommentsOf(const std::string& article) const {
    return earlierCommentsOf(article) + m_counts.of(article);
}

int64_t CommentBook::earlierCommentsOf(const std::string& article) const {
    std::optional<nlohmann::json> earlier = m_kept->get(EarlierCountKind, article);
    int64_t counted = earlier && earlier->is_number_integer() ? earlier->get<int64_t>() - EarlierFirstCount : 0;
    return std::clamp<int64_t>(counted, 0, MostEarlierComments);
}

} // namespace devserver
