#include "FixtureFiles.h"

#include "kit/base/Files.h"

namespace devserver {

nlohmann::json readJsonFile(const std::filesystem::path& file, nlohmann::json fallback) {
    auto bytes = kit::readFile(file);
    if (!bytes) {
        return fallback;
    }
    nlohmann::json parsed = nlohmann::json::parse(*bytes, nullptr, false);
    return parsed.is_discarded() ? fallback : parsed;
}

std::optional<std::string> fixtureText(const std::filesystem::path& fixtures, const std::string& controllerAndAction) {
    if (fixtures.empty()) {
        return std::nullopt;
    }
    return kit::readFile(fixtures / "api" / (controllerAndAction + ".json"));
}

} // namespace devserver
