#pragma once
// How a window's gesture recognizers share the touches of one gesture: which recognizers watch
// them, which one wins, who waits for whom to fail, and when the touched view's touches are
// cancelled. Used by Window; recognizers ask it for their state changes.

#include "kit/ui/GestureRecognizer.h"

#include <memory>
#include <optional>
#include <vector>

namespace kit::ui {

class GestureArena {
public:
    GestureArena() = default;
    ~GestureArena();
    GestureArena(const GestureArena&) = delete;
    GestureArena& operator=(const GestureArena&) = delete;

    void touchBegan(const std::shared_ptr<Touch>& touch, const std::shared_ptr<View>& hit);
    void touchMoved(const std::shared_ptr<Touch>& touch);
    void touchEnded(const std::shared_ptr<Touch>& touch);
    void touchCancelled(const std::shared_ptr<Touch>& touch);
    // The window is done with this touch (after the view heard of it).
    void touchFinished(const std::shared_ptr<Touch>& touch);

    // Whether a recognizer took the current gesture's touches from the view.
    bool viewTouchesCancelled() const { return m_viewCancelled; }
    void requestState(GestureRecognizer& recognizer, GestureState state);
    void forget(GestureRecognizer& recognizer);

private:
    struct Entry {
        std::shared_ptr<GestureRecognizer> recognizer;
        std::optional<GestureState> pending;
    };
    Entry* find(const GestureRecognizer& recognizer);
    // Where the recognizers this one must wait for stand: one still undecided (waiting), or one
    // that already recognized (beaten).
    struct RequiredFailures {
        bool waiting = false;
        bool beaten = false;
    };
    RequiredFailures requiredFailures(const GestureRecognizer& recognizer);
    bool canBegin(GestureRecognizer& recognizer);
    bool simultaneous(GestureRecognizer& a, GestureRecognizer& b);
    void accept(GestureRecognizer& recognizer, GestureState state);
    void fail(GestureRecognizer& recognizer);
    void settlePending();
    void cancelViewTouches();
    void cleanup();
    template <class F> void deliver(F&& f);

    std::vector<Entry> m_entries;
    Touches m_active;
    bool m_viewCancelled = false;
    int m_delivering = 0;
};

} // namespace kit::ui
