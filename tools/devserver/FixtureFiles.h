#pragma once
// Reading the fixture files that the server's own routes answer from.

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>

namespace devserver {

// The file's JSON, or `fallback` when it is missing or no JSON.
nlohmann::json readJsonFile(const std::filesystem::path& file, nlohmann::json fallback);
// The text of an API route's fixture reply ("api/<Controller>/<action>.json"); nothing without one.
std::optional<std::string> fixtureText(const std::filesystem::path& fixtures, const std::string& controllerAndAction);

} // namespace devserver
