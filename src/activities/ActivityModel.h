#pragma once
// One red-envelope activity as its seller publishes and manages it: the activity itself (the reply's
// "huodong") with the seller's statistics for it (the reply's "tongji"). The publishing form fills
// a blank one; the fee step, the seller's detail, its statistics and the web preview read one built
// from a reply. A plain in-memory record: neither archived nor compared.

#include "kit/base/Value.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ActivityModel {
public:
    // The whole decoded reply ("tongji" and "huodong" sit beside "errno"): a record built from both,
    // or none when the activity fails a rule; a reply that is not an object gives a blank record.
    static std::shared_ptr<ActivityModel> jsonPaserOneActivityWithData(const kit::Value& reply);
    // `tongji` may be missing (every statistic then shows its placeholder).
    static std::shared_ptr<ActivityModel> initWithTongJiDic(const kit::Value* tongji, const kit::Value& huodong);
    // A blank activity whose statistics are all placeholders: the publishing form starts from it.
    static std::shared_ptr<ActivityModel> initWithTongJi();

    // What a statistic shows when the server has none (absent, null or 0).
    static constexpr const char* StatisticPlaceholder = "_";

    std::string zu_id;
    std::string activity_id;
    std::string activity_name;
    double startTime = 0;  // Unix seconds: start of the red-envelope grabbing
    double onlineTime = 0; // Unix seconds: when users first see the activity
    std::string timeString;
    std::string qcode;        // the seller's union member code
    int64_t getfans_type = 0; // what fans add: 1 a WeChat id, 2 a QQ number
    std::string getfans_id;
    std::string qun_id;        // the chat group the envelopes are sent in
    double activity_money = 0; // yuan, with fen
    int64_t activity_count = 0;
    // "我的" and the seven statistics below, in this order: the statistics table's second column.
    std::vector<std::string> tj_array;
    std::string jiafen_rank;
    std::string ac_useful_time;
    std::string ac_copy_count;
    std::string confirm_count;
    std::string confirm_avg_time;
    std::string share_count;
    std::string view_count;

private:
    void readStatistics(const kit::Value* tongji);
};
