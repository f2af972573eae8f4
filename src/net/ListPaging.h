#pragma once
// The paging state of a paged list: the page last asked for, the stage being read, the one page
// request in flight and the end of the list. A page that is cancelled on its way, or that fails
// (no connection, an HTTP error, an unreadable reply, "errno" not 0), is asked for again by the
// next load instead of being skipped, and the stage stays; after the last page the list is at its
// end until it is reloaded.
//
// How a list uses it: `restart(stage)` on a full reload; `nextPage()` from the pull-up footer and
// the automatic load, then `send()` with the request of `page()` (nothing is sent while
// `isRequesting()`); in the request's finish call `take(request)`, which says whether the reply is
// a page to merge or a failure (already stepped back); `toStage()` after a short page that moves
// on, `end()` after the last one; `cancel()` wherever the list stops loading; `fail()` from the
// request's failure call. A list that hears its replies through handlers instead of being the
// request's delegate starts each page with `load()`: its page handler hears only pages, its failure
// handler failures (the page already stepped back).
//
// Rows already listed are not listed again: a live feed pushes older rows onto the next page, and a
// server may answer past the end with its last page. A list merges a page with `appendNewRows`,
// and a page that brings no new row ends the paging as an empty page does for that list.
//
// A page sent for a user who has logged out since ends with the request's failure call (see
// MMHTTPRequest), so either way of sending steps back and stops the list's loading views as after
// a failure, and the page is asked for again; no tip shows meanwhile (see QuietFailures).

#include "MMReplyEnvelope.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <type_traits>
#include <vector>

class MMHTTPRequest;

class ListPaging {
public:
    using ReplyHandler = std::function<void(const MMReplyEnvelope&)>;

    ListPaging();
    // A page still on its way is cancelled with the list.
    ~ListPaging();
    ListPaging(const ListPaging&) = delete;
    ListPaging& operator=(const ListPaging&) = delete;

    int64_t page() const { return m_page; }
    // Lists whose own rule sets the page (a page never sent below 1, a first page that changed
    // nothing) set it here.
    void setPage(int64_t page) { m_page = page; }
    int64_t stage() const { return m_stage; }
    bool isOver() const { return m_isOver; }
    // A page dropped on its way (sent for a user who has logged out since) no longer counts.
    bool isRequesting() const;
    const std::shared_ptr<MMHTTPRequest>& request() const { return m_request; }

    // Cancels a page in flight and goes back to the first page of `stage`.
    void restart(int64_t stage = 0);
    // The next page: one page on, unless a page is on its way. False when nothing is to be sent
    // (a page on its way, or the list has ended).
    bool nextPage();
    // Keeps and starts the request of the current page.
    void send(std::shared_ptr<MMHTTPRequest> request);
    // Sends `request` for the current page with the paging as its delegate; one handler hears what
    // it delivered, once. Capture the list weakly in them.
    void load(std::shared_ptr<MMHTTPRequest> request, ReplyHandler onPage, ReplyHandler onFailure);
    // The same with two members of a list held weakly: a list that has gone hears nothing.
    template <class List>
    void load(std::shared_ptr<MMHTTPRequest> request, std::weak_ptr<List> list,
              void (List::*onPage)(const MMReplyEnvelope&), void (List::*onFailure)(const MMReplyEnvelope&)) {
        auto call = [list](void (List::*handler)(const MMReplyEnvelope&)) {
            return [list, handler](const MMReplyEnvelope& reply) {
                if (auto shown = list.lock()) {
                    ((*shown).*handler)(reply);
                }
            };
        };
        load(std::move(request), call(onPage), call(onFailure));
    }
    // Whether `request` is the page request in flight.
    bool isCurrent(const MMHTTPRequest& request) const;
    // What a delivered reply is to the list.
    enum class Delivery {
        Page,       // a page to merge; the request is dropped
        Failed,     // a failure: dropped and stepped back as by `fail()`
        NotCurrent, // another request's reply: nothing changed
    };
    Delivery take(const MMHTTPRequest& request);
    // Whether a delivered reply is a failure: no HTTP success, no readable reply or "errno" not 0.
    static bool isFailure(const MMHTTPRequest& request);
    // The page in flight is cancelled (no reply follows) and the page steps back to the one
    // before it, so the next load asks for it again.
    void cancel();
    // The page request failed: dropped, and the page steps back as for a cancel.
    void fail();
    // A short page moves on to the first page of `stage`.
    void toStage(int64_t stage);
    // The last page has come, or the list has all it may show: the list ends, and unless told
    // otherwise the page steps back by one (a short last page brings the page it follows).
    void end(bool pageStepsBack = true);
    // Leaves the end state without a reload (a list whose end is undone by new goods).
    void resume() { m_isOver = false; }

    // Appends to `listed` the rows of `page` that it does not hold yet, in the page's order, and
    // a row the page repeats once; `idOf` gives a row's own id. A row without an id (an empty text,
    // a 0, or a kind paired with either) cannot be told from another, so it is always listed. False
    // when the page brought no new row: the list then does what it does with an empty page.
    template <class Row, class IdOf>
    static bool appendNewRows(std::vector<Row>& listed, const std::vector<Row>& page, IdOf idOf) {
        using Id = std::decay_t<decltype(idOf(page.front()))>;
        std::set<Id> ids;
        for (const Row& row : listed) {
            ids.insert(idOf(row));
        }
        size_t before = listed.size();
        for (const Row& row : page) {
            Id id = idOf(row);
            if (!hasId(id) || ids.insert(std::move(id)).second) {
                listed.push_back(row);
            }
        }
        return listed.size() > before;
    }
    // Whether a row's id names it: not empty, not 0; a (kind, id) key by its id.
    template <class Id> static bool hasId(const Id& id) {
        if constexpr (std::is_arithmetic_v<Id>) {
            return id != 0;
        } else if constexpr (requires { id.second; }) {
            return hasId(id.second);
        } else {
            return !id.empty();
        }
    }

private:
    class Receiver;
    void stepBack();
    // Forgets a dropped page request as a cancelled one, so that the next load asks for it again.
    void forgetDroppedRequest();
    void dropRequest();

    int64_t m_page = 1;
    int64_t m_sentPage = 0;
    int64_t m_stage = 0;
    bool m_isOver = false;
    std::shared_ptr<MMHTTPRequest> m_request;
    std::shared_ptr<Receiver> m_receiver;
};
