#pragma once
// One activity of the activity lists, seen from the current user, with a status code derived from
// the user's relation to it. The list and its cards, the preview and the join panel read it; the
// list writes a new status into it after a join or a correct code.

#include "kit/base/Value.h"

#include "store/RecordFields.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

class WSActivityModel {
public:
    // The user's standing in an activity, derived once when the record is read.
    enum Status : int64_t {
        StatusJoined = 1,     // joined, the task is under way
        StatusEnded = 2,      // the activity is over
        StatusFull = 3,       // full: the user is not in it, or copied the id in time
        StatusTaskFailed = 4, // it filled up before the user copied the seller's id
        StatusCompleted = 5,  // the task is done: the group number is visible
        StatusOpen = 6,       // not joined, not full
    };

    // One list entry: a record, or none when the entry is not an object or lacks an id.
    static std::shared_ptr<WSActivityModel> jsonPaserWsActivityModelWithData(const kit::Value& entry);
    static std::shared_ptr<WSActivityModel> initWithDic(const kit::Value& dictionary);

    // The status that the flags and times of a record give.
    static int64_t derivedStatus(bool isOver, int64_t isForMe, double fullTime, bool isCopy);
    // The fields a list entry is read from.
    static std::span<const RecordField<WSActivityModel>> fields();

    bool is_over = false;
    bool is_copy = false;    // the user copied the seller's WeChat id
    std::string activity_id; // the group id, sent as "zu_id"
    std::string zu_id;       // the activity id, sent as "ac_id"
    std::string zu_ws_uid;   // the publishing seller
    std::string activity_name;
    double startTime = 0; // Unix seconds: start of the grabbing
    double onlineTime = 0;
    double fullTime = 0;        // Unix seconds: when it filled up; 0 while not full
    int64_t activity_money = 0; // whole yuan
    int64_t activity_count = 0;
    int64_t is_for_me = 0; // 0 not joined, 1 task under way, anything else task done
    int64_t screen_count = 0;
    double avg_score = 0;
    int64_t status = 0;
};
