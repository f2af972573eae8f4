/*
 * Both readers fetch the object from the shared user manager on each call, hold no copy here, and
 * substitute 0 or an empty text when it is absent.
 */
#include "WsUnionInfo.h"

#include "net/state/MMUserInfoManager.h"

#include <nlohmann/json.hpp>

int64_t WsUnionInfo::weishangStatus() {
    std::optional<kit::Value> info = MMUserInfoManager::sharedPaser()->weishangInfo();
    return info ? kit::readInteger(*info, "weishang_status") : 0;
}

std::string WsUnionInfo::text(std::string_view key) {
    std::optional<kit::Value> info = MMUserInfoManager::sharedPaser()->weishangInfo();
    return info ? kit::readText(*info, key) : std::string();
}
