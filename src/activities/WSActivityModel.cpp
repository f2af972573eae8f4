/*
 * Turns one entry of a reply into an activity record and works out its status. initWithDic reads
 * the fields through the table below and then passes four of them to derivedStatus. The status is
 * a snapshot: changing one of those fields later does not update it.
 */
#include "WSActivityModel.h"

#include "ActivityReplyRules.h"
#include "RecordFields.h"

#include <nlohmann/json.hpp>

namespace {

using ListActivity = WSActivityModel;

// Ties each member to its key in the reply. The names often differ: activity_id is read from "id"
// and zu_id from "ac_ids". A new reply field needs an entry here to be read.
constexpr RecordField<WSActivityModel> ListActivityFields[] = {
    field<&ListActivity::activity_id>().reply<activityRule::requiredID>("id"),
    field<&ListActivity::zu_id>().reply<activityRule::requiredID>("ac_ids"),
    field<&ListActivity::zu_ws_uid>().reply<activityRule::requiredID>("zu_ws_uid"),
    field<&ListActivity::activity_name>().reply("ws_nick_name"),
    field<&ListActivity::startTime>().reply("start_time"),
    field<&ListActivity::onlineTime>().reply("online_time"),
    field<&ListActivity::fullTime>().reply("full_time"),
    field<&ListActivity::activity_money>().reply("total_money"),
    field<&ListActivity::activity_count>().reply("hongbao_num"),
    field<&ListActivity::screen_count>().reply("screen_count"),
    field<&ListActivity::avg_score>().reply("avg_score"),
    field<&ListActivity::is_for_me>().reply("is_for_me"),
    field<&ListActivity::is_over>().reply("is_over"),
    field<&ListActivity::is_copy>().reply("is_copy"),
};

} // namespace

std::span<const RecordField<WSActivityModel>> WSActivityModel::fields() {
    return ListActivityFields;
}

std::shared_ptr<WSActivityModel> WSActivityModel::jsonPaserWsActivityModelWithData(const kit::Value& entry) {
    return initWithDic(entry);
}

std::shared_ptr<WSActivityModel> WSActivityModel::initWithDic(const kit::Value& dictionary) {
    if (!dictionary.is_object()) {
        return nullptr;
    }
    auto activity = std::make_shared<WSActivityModel>();
    // A failed read drops the whole entry, so callers get a complete record or null and must check
    // for null.
    if (!readReplyFields(fields(), *activity, dictionary)) {
        return nullptr;
    }
    // Has to follow the read, which supplies all four inputs; the reply table has no entry for the
    // status itself.
    activity->status = derivedStatus(activity->is_over, activity->is_for_me, activity->fullTime, activity->is_copy);
    return activity;
}

int64_t WSActivityModel::derivedStatus(bool isOver, int64_t isForMe, double fullTime, bool isCopy) {
    bool full = fullTime != 0;
    // Tested first, so an activity that is over counts as ended whatever the other values say.
    if (isOver) {
        return StatusEnded;
    }
    if (isForMe == 0) {
        return full ? StatusFull : StatusOpen;
    }
    if (isForMe == 1) {
        if (!full) {
            return StatusJoined;
        }
        // With isForMe 1 and a full time set, a copy made gives StatusFull and none gives
        // StatusTaskFailed.
        return isCopy ? StatusFull : StatusTaskFailed;
    }
    // Reached by an isForMe other than 0 and 1, whether or not the activity is full.
    return StatusCompleted;
}
