// Until the app's start-up exists, the headless host exercises the platform layer and says so.
#include "kit/base/Value.h"

#include <nlohmann/json.hpp>

#include <cstdio>

int main() {
    auto reply = kit::parseValue(R"({"errno": 0, "data": [{"goods_name": "示例商品", "price": "12.30"}]})");
    std::printf("Zorva headless host: the app's screens are not built yet; checking the platform layer.\n");
    if (!reply) {
        return 1;
    }
    std::printf("parsed a sample reply, errno %lld\n", static_cast<long long>(kit::readInteger(*reply, "errno", -1)));
    return 0;
}
