#pragma once
// What must hold for any bytes that reach the app's readers of outside input: server replies,
// property lists and the settings file, keyed archives of goods, request forms, and the requests the
// local server answers. Each check returns nothing when it holds and says what went wrong otherwise.
// `make fuzz` drives them with libFuzzer; the replay test runs them over the corpus of past findings
// with every build.

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace fuzz {

using Finding = std::optional<std::string>;

struct Target {
    const char* name; // also the name of its corpus folder
    Finding (*check)(std::string_view input);
};

// A goods feed reply read into goods records, archived, read back and archived again gives the
// same records and the same bytes.
Finding checkReplyGoods(std::string_view input);
// A property list read, written (binary and XML) and read again is the same value.
Finding checkPropertyList(std::string_view input);
// A settings file loaded and written, loaded and written again, gives the same file.
Finding checkSettingsFile(std::string_view input);
// Goods read from a keyed archive and archived again are a fixed point.
Finding checkGoodsArchive(std::string_view input);
// Pairs sent as a path form (GET) and as a form body (POST) through the app's request client are
// read back by the local server as the same pairs, with a valid signature.
Finding checkRequestForm(std::string_view input);
// Two requests of any routes of the local server, one after the other: the server answers each, and
// every goods item an answer lists opens through the goods detail as the same goods.
Finding checkServerRequests(std::string_view input);

std::span<const Target> targets();

} // namespace fuzz
