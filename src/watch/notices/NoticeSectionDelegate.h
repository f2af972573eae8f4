#pragma once
// What the header of an advance-notice slot asks of its screen: open or close the slot's shop row,
// open the slot's goods feed, ask the server again when the countdown to the slot has ended, and
// tell the user the outcome of an alarm tap.

#include <cstdint>
#include <memory>

class NoticeModel;

class NoticeSectionDelegate {
public:
    virtual ~NoticeSectionDelegate() = default;

    virtual void openOrCloseSectionWithNotice(const std::shared_ptr<NoticeModel>& notice, int64_t sectionIndex) = 0;
    virtual void feedListOfNotice(const std::shared_ptr<NoticeModel>& notice) = 0;
    virtual void reRequestNoticeWithNearestNotice(const std::shared_ptr<NoticeModel>& notice) = 0;
    // `status`: whether the slot's alarm is on after the tap.
    virtual void addLocationNotificationStatus(bool status, const std::shared_ptr<NoticeModel>& notice) = 0;
};
