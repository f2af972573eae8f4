#pragma once
// One advance notice of the day's flash sales: a slot notice (one hour slot of today, opening at
// ten past its hour, with the shops selling in it) or a shop notice (one shop's sale inside a
// slot, held in the slot's subsAnnounce). Records are shared by reference: the notice list, the
// advance-notice screen and the tip bar's next-slot pick point at the same slot notices, so a
// stamp set by one is seen by all.
//
// An absent text is the empty text; an absent shop list is the empty list.

#include "kit/base/Value.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class NoticeModel {
public:
    // Builds one slot notice from one slot item of the advance-notice reply ("hour", "title",
    // "daytime", "status", "start_time", "stop_time", "count", "activitys"). Never fails: what is
    // not an object reads as an item without keys.
    static std::shared_ptr<NoticeModel> noticeModelFromJsonDictionary(const kit::Value& dictionary);

    int64_t shopID = 0;
    int64_t hour = 0;
    int64_t dayTime = 0;
    // "%@:10" with the hour ("9:10").
    std::string nAnnounceTime;
    // The slot's title, or the shop's name in a shop notice.
    std::string nAnnounceTitle;
    // The server reports the slot as begun.
    bool start = false;
    // When the slot opens: startTime + 600 at first; the tip bar's pick moves it to the slot's
    // hour:10:00 on the day it picks.
    double stamp = 0;
    double startTime = 0;
    double stopTime = 0;
    int64_t count = 0;
    std::vector<std::shared_ptr<NoticeModel>> subsAnnounce;
    // 100 past, 101 current, 102 next, 103 later (set by the advance-notice screen); 0 when built.
    int32_t timeStatus = 0;
    std::string activityName;
    int64_t activityid = 0;
    std::string logo;
    bool isSetRemind = false;

private:
    void readShops(const kit::Value& shops);
};
