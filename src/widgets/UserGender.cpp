/*
 * Adds the gender filter to a request's pairs and leaves them untouched when the setting reads 0.
 */
#include "UserGender.h"

#include "kit/base/AppContext.h"
#include "kit/base/Settings.h"

void UserGender::addSexPair(std::vector<std::pair<std::string, std::string>>& pairs) {
    if (int64_t gender = kit::AppContext::current().settings().integerForKey(Setting); gender != 0) {
        pairs.emplace_back("sex", std::to_string(gender));
    }
}
