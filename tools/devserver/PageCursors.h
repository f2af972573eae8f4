#pragma once
// What the local server remembers of the pages of goods it served by "page", as a shop keeps a
// cursor: per asking user and per list (the route and every pair but the paging ones), the goods of
// a run of pages served one after another. The next page of a run starts right after the last goods
// the run served before it that is still in the list as it stands now, and leaves out those it
// served, so that a goods that has left the list since (disliked, unwatched, out of the state asked)
// moves no other goods into the pages served already, and none shows twice. ShopView places every
// page of goods through it. Its memory stays flat: at most MostCursors cursors (the one used least
// lately goes first), each holding no more goods than its list and a page. Every member may be
// called from any thread.

#include <cstddef>
#include <cstdint>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace devserver {

struct ReceivedRequest;

class PageCursors {
public:
    static constexpr size_t MostCursors = 1024;

    // The list a request pages, as its asking user's: nothing for a request without a user sign, for
    // whom nothing leaves a list but by the clock, and whom no cursor could tell from another phone.
    static std::optional<std::string> listAskedBy(const ReceivedRequest& request);
    // The places in `listed` of at most `length` goods: those right after the last goods of `served`
    // that `listed` still holds (from its start when it holds none), but those of `served`.
    static std::vector<size_t> placesAfter(const std::vector<size_t>& listed, const std::vector<size_t>& served,
                                           int64_t length);

    // The goods served on the pages of `list` before `page`, in the order served, when the cursor of
    // the list holds each of them (none before the first page); nothing when it does not (no cursor,
    // a page skipped, the server started since).
    std::optional<std::vector<size_t>> servedBefore(const std::string& list, int64_t page);
    // Page `page` of `list` (of `listLength` goods now) served `goods`: the page takes the place of
    // that page and of those after it in the cursor, which goes on from there; a first page leaves
    // those after it, as a list that keeps its rows when its first page comes again asks on past
    // them. A page that does not follow the cursor's pages starts it anew; an empty page changes
    // nothing.
    void served(const std::string& list, int64_t page, std::vector<size_t> goods, size_t listLength);
    // How many cursors are kept now.
    size_t size() const;

private:
    struct Cursor {
        int64_t firstPage = 1;
        // The goods of the pages in the order served, and where each page ends among them.
        std::vector<size_t> goods;
        std::vector<size_t> pageEnds;

        int64_t lastPage() const { return firstPage - 1 + static_cast<int64_t>(pageEnds.size()); }
        // Whether page `page` follows the cursor's pages, or is one of them (a page's number may be
        // the largest there is).
        bool reaches(int64_t page) const { return page >= firstPage && page - 1 <= lastPage(); }
        size_t endOf(int64_t page) const;
        // Keeps the pages before `page` only.
        void cutAt(int64_t page);
        void dropFirstPage();
        void dropLastPage();
    };
    using Cursors = std::list<std::pair<std::string, Cursor>>;

    // The cursor of `list`, now the one used latest; null when there is none.
    Cursor* use(const std::string& list);
    Cursor& make(const std::string& list);

    mutable std::mutex m_mutex;
    // The latest used first.
    Cursors m_cursors;
    std::unordered_map<std::string, Cursors::iterator> m_byList;
};

} // namespace devserver
