/*
 * Turns the server's reply about one activity into an ActivityModel whose statistics are ready to
 * display. The activity itself is read from "huodong" through a field table, and a refused field
 * means no model at all. The statistics come from "tongji" and are forgiving: a missing one
 * becomes a placeholder. They end up both in their own members and, in table order, in tj_array.
 */
#include "ActivityModel.h"

#include "ActivityReplyRules.h"
#include "RecordFields.h"

#include <nlohmann/json.hpp>

#include <array>
#include <optional>

namespace {

using Activity = ActivityModel;

// Pairs each member with its key in the reply, and the names often differ: getfans_id is read from
// "ws_no" and activity_count from "hongbao_num".
constexpr RecordField<ActivityModel> ActivityFields[] = {
    field<&Activity::zu_id>().reply<activityRule::requiredID>("zu_id"),
    field<&Activity::activity_id>().reply<activityRule::requiredID>("ac_id"),
    field<&Activity::activity_name>().reply<activityRule::requiredText>("ws_nick_name"),
    field<&Activity::startTime>().reply("ac_start_time"),
    field<&Activity::onlineTime>().reply("ac_online_time"),
    field<&Activity::qcode>().reply<activityRule::requiredText>("your_lumi_code"),
    field<&Activity::getfans_type>().reply("ws_no_type"),
    field<&Activity::getfans_id>().reply<activityRule::requiredText>("ws_no"),
    field<&Activity::qun_id>().reply<activityRule::requiredText>("ac_qun"),
    field<&Activity::activity_money>().reply("activity_money"),
    field<&Activity::activity_count>().reply("hongbao_num"),
};

// The value of a statistic, or none when the server has nothing to show (absent, null or 0).
const kit::Value* shownStatistic(const kit::Value* tongji, const char* key) {
    const kit::Value* value = tongji ? kit::member(*tongji, key) : nullptr;
    // A value that cannot be read as an integer counts as 0 and so is not shown either.
    if (!value || kit::integerOf(*value).value_or(0) == 0) {
        return nullptr;
    }
    return value;
}

std::string plainText(const kit::Value& value) {
    return kit::textOf(value).value_or("");
}

// Seconds as whole minutes under an hour, else as whole hours.
std::string durationText(const kit::Value& value) {
    // Both divisions round down: 3599 seconds give 59 minutes, 5400 give 1 hour, and anything
    // under a minute gives 0 minutes.
    int64_t seconds = kit::integerOf(value).value_or(0);
    int64_t hours = seconds / 3600;
    return hours < 1 ? std::to_string(seconds / 60) + "分钟" : std::to_string(hours) + "小时";
}

std::string timesText(const kit::Value& value) {
    return plainText(value) + "次";
}

// One row of the table: the member to fill, the key to read and the function that words the value.
struct Statistic {
    std::string ActivityModel::*member;
    const char* key;
    std::string (*shown)(const kit::Value&);
};

// In the order of the statistics table's rows.
constexpr std::array<Statistic, 7> Statistics{{
    {&Activity::jiafen_rank, "jiafen_rank", plainText},
    {&Activity::ac_useful_time, "ac_useful_time", durationText},
    {&Activity::ac_copy_count, "copy_count", timesText},
    {&Activity::confirm_count, "confirm_count", timesText},
    {&Activity::confirm_avg_time, "confirm_avg_time", durationText},
    {&Activity::share_count, "share_count", timesText},
    {&Activity::view_count, "view_count", timesText},
}};

} // namespace

// A reply that is no object still yields a model, with placeholders only. An object without
// "huodong" yields null, because the empty value passed in its place is refused by
// initWithTongJiDic.
std::shared_ptr<ActivityModel> ActivityModel::jsonPaserOneActivityWithData(const kit::Value& reply) {
    if (!reply.is_object()) {
        return initWithTongJi();
    }
    static const kit::Value none;
    const kit::Value* huodong = kit::member(reply, "huodong");
    return initWithTongJiDic(kit::member(reply, "tongji"), huodong ? *huodong : none);
}

std::shared_ptr<ActivityModel> ActivityModel::initWithTongJiDic(const kit::Value* tongji, const kit::Value& huodong) {
    if (!huodong.is_object()) {
        return nullptr;
    }
    auto activity = std::make_shared<ActivityModel>();
    // A partly filled activity is never handed out, so callers must be ready for null.
    if (!readReplyFields(std::span<const RecordField<ActivityModel>>(ActivityFields), *activity, huodong)) {
        return nullptr;
    }
    activity->readStatistics(tongji);
    return activity;
}

std::shared_ptr<ActivityModel> ActivityModel::initWithTongJi() {
    auto activity = std::make_shared<ActivityModel>();
    activity->readStatistics(nullptr);
    return activity;
}

void ActivityModel::readStatistics(const kit::Value* tongji) {
    // Assigning, not appending, starts the column afresh, so a second reading does not lengthen
    // it. It ends with 8 entries, the heading and 7 statistics, and their order must stay that of
    // the table's rows.
    tj_array = {"我的"};
    for (const Statistic& statistic : Statistics) {
        const kit::Value* value = shownStatistic(tongji, statistic.key);
        this->*statistic.member = value ? statistic.shown(*value) : StatisticPlaceholder;
        tj_array.push_back(this->*statistic.member);
    }
}
