#pragma once
// The screenshots of each red-envelope activity, shared by the route that takes the organiser's
// uploads and the activity lists that show them ("screen_list", "screen_count"). Activities are
// known by the id the upload sends as "ac_id" (the lists' "ac_ids"). Every member may be called
// from any thread; the store never calls out, so a route may hold its own lock while it calls in.

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace devserver {

class ActivityScreenshots {
public:
    // The screenshots an activity starts with; an activity that already has some keeps them.
    void seed(const std::string& activity, std::vector<std::string> screenshots);
    // Appends the uploaded screenshots, after emptying the list when `clearFirst`; returns the
    // activity's whole list.
    std::vector<std::string> add(const std::string& activity, const std::vector<std::string>& uploaded,
                                 bool clearFirst);
    // Empty for an activity without screenshots.
    std::vector<std::string> of(const std::string& activity) const;

private:
    mutable std::mutex m_mutex;
    std::map<std::string, std::vector<std::string>> m_byActivity;
};

} // namespace devserver
