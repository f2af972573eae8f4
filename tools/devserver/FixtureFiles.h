#pragma once
// Reading the fixture files that the server's own routes answer from, and the paging of the goods
// feeds made from them.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace devserver {

struct ReceivedRequest;

// The file's JSON, or `fallback` when it is missing or no JSON.
nlohmann::json readJsonFile(const std::filesystem::path& file, nlohmann::json fallback);
// The text of an API route's fixture reply ("api/<Controller>/<action>.json"); nothing without one.
std::optional<std::string> fixtureText(const std::filesystem::path& fixtures, const std::string& controllerAndAction);

// A pair's whole number; `fallback` when it is absent or not a number.
int64_t integerPair(const ReceivedRequest& received, const std::string& key, int64_t fallback);
// The goods of the page a feed request asks for ("page" from 1, "limit" 40 by default) out of
// `count`, each made by `goodsAt` from its position.
nlohmann::json pageOfGoods(int64_t count, const ReceivedRequest& received,
                           const std::function<nlohmann::json(int64_t)>& goodsAt);

} // namespace devserver
