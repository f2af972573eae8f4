#pragma once
// The current user's seller-union data, the "weishang_info" object of the stored user record, as
// the union's screens read it afresh each time: no user or no object reads as empty texts and
// status 0 (no member).

#include <cstdint>
#include <string>
#include <string_view>

class WsUnionInfo {
public:
    // "weishang_status": 0 no member of the union, 1 a member.
    static int64_t weishangStatus();
    // A text key ("code", "weixin_id", "qq_number" ...); empty without one.
    static std::string text(std::string_view key);
};
