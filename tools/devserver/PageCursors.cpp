/*
 * Remembers, per user and list, which goods went out on which page, so a later page can be placed
 * by them and not by a fixed offset. The key from listAskedBy leads servedBefore to the goods
 * already sent, placesAfter picks the next places from these, and served records the page that
 * went out. Cursors lie in a list ordered by use, with a map of iterators into it; both change
 * together under one mutex, which use and make expect their caller to hold.
 */
#include "PageCursors.h"

#include "ServerMessages.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <unordered_set>

namespace devserver {

namespace {

// The pairs that say where in a list a page stands, not which list it is.
bool isPagingPair(const std::string& key) {
    return key == "page" || key == "last_create_time_gid" || key == "timestamp";
}

// The place in `listed` right after the last goods of `served` it still holds; its start when it holds
// none of them.
size_t placeAfterLastOf(const std::vector<size_t>& served, const std::vector<size_t>& listed) {
    if (served.empty()) {
        return 0;
    }
    std::unordered_map<size_t, size_t> placeOf;
    for (size_t at = 0; at < listed.size(); ++at) {
        // emplace keeps the first place of a goods listed twice.
        placeOf.emplace(listed[at], at);
    }
    for (auto goods = served.rbegin(); goods != served.rend(); ++goods) {
        if (auto found = placeOf.find(*goods); found != placeOf.end()) {
            return found->second + 1;
        }
    }
    return 0;
}

} // namespace

std::optional<std::string> PageCursors::listAskedBy(const ReceivedRequest& request) {
    std::string sign = request.header("usersign").value_or("");
    if (sign.empty()) {
        return std::nullopt;
    }
    // Dumped as JSON, [sign, route, [key, value], ...], so quoting keeps the parts apart whatever
    // characters a value holds. The pairs keep the request's order, which is thus part of the key.
    nlohmann::json list = {sign, request.controller + "/" + request.action};
    for (const auto& [key, value] : request.pairs) {
        if (!isPagingPair(key)) {
            list.push_back({key, value});
        }
    }
    return list.dump();
}

std::vector<size_t> PageCursors::placesAfter(const std::vector<size_t>& listed, const std::vector<size_t>& served,
                                             int64_t length) {
    std::unordered_set<size_t> seen(served.begin(), served.end());
    std::vector<size_t> places;
    // With `listed` 5, 7, 9, 8 and `served` 5, 7, 6, the 6 is gone, so the walk starts after 7 and
    // gives places 2 and 3.
    for (size_t at = placeAfterLastOf(served, listed); at < listed.size() && std::ssize(places) < length; ++at) {
        if (!seen.contains(listed[at])) {
            places.push_back(at);
        }
    }
    return places;
}

std::optional<std::vector<size_t>> PageCursors::servedBefore(const std::string& list, int64_t page) {
    if (page == 1) {
        return std::vector<size_t>();
    }
    std::lock_guard lock(m_mutex);
    const Cursor* cursor = use(list);
    // A cursor that begins at page 3 knows nothing of what came before page 3, so asking for that
    // page gives nothing rather than an empty start.
    if (!cursor || page == cursor->firstPage || !cursor->reaches(page)) {
        return std::nullopt;
    }
    auto end = cursor->goods.begin() + static_cast<std::ptrdiff_t>(cursor->endOf(page - 1));
    return std::vector<size_t>(cursor->goods.begin(), end);
}

void PageCursors::served(const std::string& list, int64_t page, std::vector<size_t> goods, size_t listLength) {
    if (goods.empty() || page < 1) {
        return;
    }
    std::lock_guard lock(m_mutex);
    Cursor* found = use(list);
    Cursor& cursor = found ? *found : make(list);
    // The first page is swapped in place and the later ends shift with it: ends 10, 20, 30 become
    // 8, 18, 28 when the new page has 8 goods.
    if (page == 1 && cursor.firstPage == 1 && !cursor.pageEnds.empty()) {
        size_t oldEnd = cursor.pageEnds.front();
        cursor.goods.erase(cursor.goods.begin(), cursor.goods.begin() + static_cast<std::ptrdiff_t>(oldEnd));
        cursor.goods.insert(cursor.goods.begin(), goods.begin(), goods.end());
        for (size_t& end : cursor.pageEnds) {
            end = end - oldEnd + goods.size();
        }
    } else {
        if (cursor.pageEnds.empty() || !cursor.reaches(page)) {
            cursor = Cursor{page, {}, {}};
        }
        cursor.cutAt(page);
        cursor.goods.insert(cursor.goods.end(), goods.begin(), goods.end());
        cursor.pageEnds.push_back(cursor.goods.size());
    }
    // No more than the list holds and a page: the pages after this one go first, then the earliest.
    size_t most = listLength + goods.size();
    // The last page left is kept even when it alone is over the bound. Later pages remain here
    // only after a first page was swapped; otherwise `page` is the last one and the earliest go.
    while (cursor.goods.size() > most && cursor.pageEnds.size() > 1) {
        if (cursor.lastPage() > page) {
            cursor.dropLastPage();
        } else {
            cursor.dropFirstPage();
        }
    }
}

size_t PageCursors::size() const {
    std::lock_guard lock(m_mutex);
    return m_cursors.size();
}

PageCursors::Cursor* PageCursors::use(const std::string& list) {
    auto found = m_byList.find(list);
    if (found == m_byList.end()) {
        return nullptr;
    }
    // Splicing moves the node without invalidating its iterator, so the map's entry stays right.
    m_cursors.splice(m_cursors.begin(), m_cursors, found->second);
    return &found->second->second;
}

PageCursors::Cursor& PageCursors::make(const std::string& list) {
    if (m_cursors.size() >= MostCursors) {
        // The map's entry goes first, as its key is read from the node about to be popped.
        m_byList.erase(m_cursors.back().first);
        m_cursors.pop_back();
    }
    m_cursors.emplace_front(list, Cursor{});
    m_byList[list] = m_cursors.begin();
    return m_cursors.front().second;
}

// Zero for a page before the first held; a page past the last would index outside `pageEnds`, so
// callers check reaches first.
size_t PageCursors::Cursor::endOf(int64_t page) const {
    return page < firstPage ? 0 : pageEnds[static_cast<size_t>(page - firstPage)];
}

void PageCursors::Cursor::cutAt(int64_t page) {
    size_t pages = static_cast<size_t>(std::max<int64_t>(0, page - firstPage));
    if (pages < pageEnds.size()) {
        pageEnds.resize(pages);
        goods.resize(pageEnds.empty() ? 0 : pageEnds.back());
    }
}

// Ends count from the start of `goods`, so they drop by what was erased: 10, 20, 30 become 10, 20,
// and `firstPage` moves up to keep the page numbers true.
void PageCursors::Cursor::dropFirstPage() {
    size_t end = pageEnds.front();
    goods.erase(goods.begin(), goods.begin() + static_cast<std::ptrdiff_t>(end));
    pageEnds.erase(pageEnds.begin());
    for (size_t& pageEnd : pageEnds) {
        pageEnd -= end;
    }
    ++firstPage;
}

void PageCursors::Cursor::dropLastPage() {
    pageEnds.pop_back();
    goods.resize(pageEnds.empty() ? 0 : pageEnds.back());
}

} // namespace devserver
