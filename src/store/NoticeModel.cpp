/*
 * Builds a slot notice, with its shop notices nested inside, from one JSON item. The slot's own
 * fields are read first because each shop notice copies its times and begun flag from the slot.
 * The shop list comes last, and the sum of its counts then replaces the count read for the slot.
 */
#include "NoticeModel.h"

#include <nlohmann/json.hpp>

namespace {

// A present key with JSON null leaves the field alone; a missing key counts as 0.
bool isNullMember(const kit::Value& object, std::string_view key) {
    const kit::Value* value = kit::member(object, key);
    return value && value->is_null();
}

std::shared_ptr<NoticeModel> shopNotice(const NoticeModel& slot, const kit::Value& item) {
    auto shop = std::make_shared<NoticeModel>();
    // In a begun slot a "goods_num" of 0 or a missing one drops the shop, while a null one keeps
    // it with count 0. Before the slot begins the number is not read and the count stays 0.
    if (slot.start && !isNullMember(item, "goods_num")) {
        shop->count = kit::readInteger(item, "goods_num");
        // A begun slot lists only shops that still have goods.
        if (shop->count < 1) {
            return nullptr;
        }
    }
    shop->activityid = kit::readInteger(item, "activity_id");
    shop->activityName = kit::readText(item, "activity_name");
    shop->nAnnounceTitle = kit::readText(item, "shop_name");
    shop->shopID = kit::readInteger(item, "shop_id");
    if (const kit::Value* avatar = kit::member(item, "avatar"); avatar && avatar->is_object()) {
        shop->logo = kit::readText(*avatar, "big");
    }
    // These are copies made at build time: moving the slot's stamp later does not move the stamps
    // of its shops.
    shop->hour = slot.hour;
    shop->startTime = slot.startTime;
    shop->stopTime = slot.stopTime;
    shop->nAnnounceTime = slot.nAnnounceTime;
    shop->stamp = slot.stamp;
    shop->start = slot.start;
    shop->isSetRemind = true;
    return shop;
}

} // namespace

std::shared_ptr<NoticeModel> NoticeModel::noticeModelFromJsonDictionary(const kit::Value& dictionary) {
    auto notice = std::make_shared<NoticeModel>();
    // With a null hour the time text stays empty, whereas a missing hour reads as 0 and gives
    // "0:10".
    if (!isNullMember(dictionary, "hour")) {
        notice->hour = kit::readInteger(dictionary, "hour");
        notice->nAnnounceTime = std::to_string(notice->hour) + ":10";
    }
    notice->nAnnounceTitle = kit::readText(dictionary, "title");
    notice->dayTime = kit::readInteger(dictionary, "daytime");
    notice->start = kit::readFlag(dictionary, "status");
    if (!isNullMember(dictionary, "start_time")) {
        notice->startTime = kit::readDouble(dictionary, "start_time");
        // 600 seconds are the ten minutes of the ":10" above: a start at 9:00 opens at 9:10.
        notice->stamp = notice->startTime + 600;
    }
    notice->stopTime = kit::readDouble(dictionary, "stop_time");
    notice->count = kit::readInteger(dictionary, "count");
    if (const kit::Value* shops = kit::member(dictionary, "activitys"); shops && shops->is_array()) {
        notice->readShops(*shops);
    }
    return notice;
}

void NoticeModel::readShops(const kit::Value& shops) {
    int64_t sum = 0;
    for (const kit::Value& item : shops) {
        if (!item.is_object()) {
            continue;
        }
        if (auto shop = shopNotice(*this, item)) {
            sum += shop->count;
            subsAnnounce.push_back(std::move(shop));
        }
    }
    // In a begun slot, shops with 3, 0 and 5 goods leave two notices and a count of 8. An empty
    // list sets the count to 0.
    count = sum;
}
