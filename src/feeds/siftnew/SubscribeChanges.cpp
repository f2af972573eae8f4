/*
 * Turns edits of the footprint list into change objects and packs them as one text. pinChanges and
 * deleteChanges each build an array from footprint lists, and batchValue encodes such an array. A
 * keyword with a negative id is a case of its own: it has a separate type code, pin changes match
 * and send it by name, and deletions leave it out.
 */
#include "SubscribeChanges.h"

#include "widgets/Utils.h"

#include "kit/base/Digest.h"
#include "kit/base/Text.h"

#include <nlohmann/json.hpp>

namespace subscribe_changes {

namespace {

std::string kindCode(const FootprintsModel& footprint) {
    switch (footprint.fpCat) {
    case FootprintsModel::KindChannel:
        return "1";
    case FootprintsModel::KindShop:
        return "2";
    case FootprintsModel::KindKeyword:
        return footprint.fpID < 0 ? "4" : "3";
    default:
        return "0";
    }
}

bool isNamedKeyword(const FootprintsModel& footprint) {
    return footprint.fpCat == FootprintsModel::KindKeyword && footprint.fpID < 0;
}

} // namespace

kit::Value pinChanges(const FootprintsModel::List& before, const FootprintsModel::List& current) {
    kit::Value changes = kit::Value::array();
    // Matches are erased from this copy, so a footprint of current answers for at most one entry
    // of before. With A pinned and B unpinned before, and both pinned now, the result is one
    // change, for B, with status 1.
    FootprintsModel::List left = current;
    for (const auto& was : before) {
        for (auto it = left.begin(); it != left.end(); ++it) {
            const FootprintsModel& now = **it;
            if (now.fpCat != was->fpCat || now.fpID != was->fpID || now.fPinup == was->fPinup) {
                continue;
            }
            if (isNamedKeyword(now) && !kit::equalIgnoringCase(now.fpName, was->fpName)) {
                continue;
            }
            kit::Value content = isNamedKeyword(now) ? kit::Value(now.fpName) : kit::Value(now.fpID);
            changes.push_back(
                {{"type", kindCode(now)}, {"content", content}, {"status", now.fPinup ? Subscribed : Unsubscribed}});
            left.erase(it);
            break;
        }
    }
    return changes;
}

kit::Value deleteChanges(const FootprintsModel::List& deleted) {
    kit::Value changes = kit::Value::array();
    for (const auto& footprint : deleted) {
        if (!footprint->fPinup || isNamedKeyword(*footprint)) {
            continue;
        }
        std::string content = Utils::stringFromInteger(footprint->fpID);
        if (!content.empty()) {
            changes.push_back({{"type", kindCode(*footprint)}, {"content", content}, {"status", Unsubscribed}});
        }
    }
    return changes;
}

std::string batchValue(const kit::Value& changes) {
    // Invalid UTF-8 in a name is replaced instead of making dump throw.
    return kit::base64Encode(changes.dump(2, ' ', false, nlohmann::json::error_handler_t::replace));
}

} // namespace subscribe_changes
