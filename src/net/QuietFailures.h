#pragma once
// Whether a failure may be told to the user now. A request sent for a user who has left since (a
// logout, another login) is dropped and its owner hears the failure of a cancelled request, so
// that spinners and footers stop and the owner may ask again; but nothing failed, so while that
// call runs the app's tips and toasts show nothing. MMHTTPRequest holds the tips back around it,
// and the tip and toast helpers (Utils) ask here: no owner needs to tell a drop from a failure.
// Every kind of request that can be dropped (MMHTTPRequest, MMSignedUpload) ends it through
// `tellDropped`.

#include <functional>

class QuietFailures {
public:
    // A dropped request's owner is hearing its end: tips and toasts are held back.
    static bool active();
    // Tells the owner of a dropped request that it has ended: `ownerHearsEnd` calls the owner as
    // after a failure, with tips and toasts held back while it runs.
    static void tellDropped(const std::function<void()>& ownerHearsEnd);

    // Holds tips and toasts back while it lives.
    class Scope {
    public:
        Scope();
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };

private:
    // The app runs on one thread, and scopes nest (an owner's failure call may end another request).
    static int s_depth;
};
