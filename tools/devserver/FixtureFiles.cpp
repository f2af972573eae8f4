#include "FixtureFiles.h"

#include "DevServer.h"

#include "kit/base/Files.h"

#include <algorithm>
#include <cstdlib>

namespace devserver {

namespace {

thread_local FixtureReadLog* t_fixtureReadLog = nullptr;

// Counted without recursion, so that any depth is measured safely.
bool nestsTooDeeply(std::string_view text) {
    size_t depth = 0;
    bool inString = false;
    for (size_t at = 0; at < text.size(); ++at) {
        char c = text[at];
        if (inString) {
            if (c == '\\') {
                ++at;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > MaxFixtureDepth) {
                return true;
            }
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return false;
}

} // namespace

bool isSoundJson(std::string_view text) {
    return !nestsTooDeeply(text) && nlohmann::json::accept(text);
}

FixtureReadLog::FixtureReadLog() : m_outer(t_fixtureReadLog) {
    t_fixtureReadLog = this;
}

FixtureReadLog::~FixtureReadLog() {
    t_fixtureReadLog = m_outer;
}

FixtureReadLog* FixtureReadLog::current() {
    return t_fixtureReadLog;
}

void FixtureReadLog::noteRead(const std::filesystem::path& file, bool isDamaged) {
    read.push_back(file);
    if (isDamaged) {
        damaged.push_back(file);
    }
}

nlohmann::json readJsonFile(const std::filesystem::path& file, nlohmann::json fallback) {
    auto bytes = kit::readFile(file);
    if (!bytes) {
        return fallback;
    }
    bool sound = isSoundJson(*bytes);
    if (auto* log = FixtureReadLog::current()) {
        log->noteRead(file, !sound);
    }
    if (!sound) {
        return fallback;
    }
    return nlohmann::json::parse(*bytes, nullptr, false);
}

std::optional<std::string> fixtureText(const std::filesystem::path& fixtures, const std::string& controllerAndAction) {
    if (fixtures.empty()) {
        return std::nullopt;
    }
    std::filesystem::path file = fixtures / "api" / (controllerAndAction + ".json");
    auto text = kit::readFile(file);
    if (text) {
        if (auto* log = FixtureReadLog::current()) {
            log->noteRead(file, !isSoundJson(*text));
        }
    }
    return text;
}

int64_t integerPair(const ReceivedRequest& received, const std::string& key, int64_t fallback) {
    std::string text = received.pair(key).value_or("");
    char* end = nullptr;
    long long value = std::strtoll(text.c_str(), &end, 10);
    return text.empty() || *end != '\0' ? fallback : value;
}

nlohmann::json pageOfGoods(int64_t count, const ReceivedRequest& received,
                           const std::function<nlohmann::json(int64_t)>& goodsAt) {
    int64_t pageNumber = std::max<int64_t>(1, integerPair(received, "page", 1));
    int64_t limit = std::clamp<int64_t>(integerPair(received, "limit", 40), 1, 100);
    nlohmann::json goods = nlohmann::json::array();
    for (int64_t at = (pageNumber - 1) * limit; at < std::min(count, pageNumber * limit); ++at) {
        goods.push_back(goodsAt(at));
    }
    return goods;
}

} // namespace devserver
