#pragma once
// One seller's published activities as another user sees them (only those already online),
// opened from the seller's header on an activity's preview.

#include "MMViewController.h"

#include <cstdint>
#include <memory>
#include <string>

class ActivityListView;

class WsAcListController : public MMViewController {
public:
    void setUid(std::string uid) { m_uid = std::move(uid); }
    const std::string& uid() const { return m_uid; }
    void setAc_count(int64_t count) { m_ac_count = count; }
    int64_t ac_count() const { return m_ac_count; }

    void viewDidLoad() override;

    const std::shared_ptr<ActivityListView>& acList_view() const { return m_acList_view; }

private:
    std::shared_ptr<ActivityListView> m_acList_view;
    std::string m_uid;
    int64_t m_ac_count = 0;
};
