#pragma once
// The errnos the server answers alike on many routes.

namespace devserver {

// A route that needs the "usersign" header came without a known one.
inline constexpr int NotLoggedInErrno = 2001;
// The account, address and gift routes' refusal of a request's values.
inline constexpr int RefusedErrno = 2;
// A request holding a text the server cannot read (no UTF-8, or a NUL), refused before any route
// reads it; the message names the field.
inline constexpr int UnreadableTextErrno = 1002;
// A list asked past its end, or a record there is none of.
inline constexpr int NothingMoreErrno = 9001;
// The goods routes' answer for a goods id they do not know.
inline constexpr int NoGoods = 10002;
inline constexpr const char* NoGoodsMessage = "商品不存在";

} // namespace devserver
