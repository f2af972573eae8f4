/*
 * Lists the fuzz checks by name in one table for the code that picks and runs them.
 */
#include "FuzzTargets.h"

namespace fuzz {

std::span<const Target> targets() {
    // Static, because the returned span points into it after the call ends.
    static const Target all[] = {
        {"reply_goods", &checkReplyGoods},     {"property_list", &checkPropertyList},
        {"settings_file", &checkSettingsFile}, {"goods_archive", &checkGoodsArchive},
        {"request_form", &checkRequestForm},   {"server_requests", &checkServerRequests},
    };
    return all;
}

} // namespace fuzz
