#pragma once
// The screenshots of each red-envelope activity, shared by the route that takes the organiser's
// uploads and the activity lists that show them ("screen_list", "screen_count"). Activities are
// known by the id the upload sends as "ac_id" (the lists' "ac_ids"). The lists are kept with what
// the other requests change; every member may be called from any thread.

#include <memory>
#include <string>
#include <vector>

namespace devserver {

class KeptState;

class ActivityScreenshots {
public:
    explicit ActivityScreenshots(std::shared_ptr<KeptState> kept) : m_kept(std::move(kept)) {}

    // The screenshots an activity starts with; an activity that already has some keeps them.
    void seed(const std::string& activity, std::vector<std::string> screenshots);
    // Appends the uploaded screenshots, after emptying the list when `clearFirst`; returns the
    // activity's whole list.
    std::vector<std::string> add(const std::string& activity, const std::vector<std::string>& uploaded,
                                 bool clearFirst);
    // Empty for an activity without screenshots.
    std::vector<std::string> of(const std::string& activity) const;

private:
    std::shared_ptr<KeptState> m_kept;
};

} // namespace devserver
