#include "UserGender.h"

#include "kit/base/AppContext.h"
#include "kit/base/Settings.h"

int64_t UserGender::chosen() {
    int64_t gender = kit::AppContext::current().settings().integerForKey(Setting);
    return gender == Man || gender == Woman ? gender : 0;
}

void UserGender::addSexPair(std::vector<std::pair<std::string, std::string>>& pairs) {
    if (int64_t gender = chosen()) {
        pairs.emplace_back("sex", std::to_string(gender));
    }
}

std::array<kit::ObserverToken, 2> UserGender::observeChanges(const std::function<void()>& changed) {
    auto& center = kit::AppContext::current().notifications();
    auto call = [changed](const kit::Notification&) {
        changed();
    };
    return {center.addObserver(ChangeNotification, call), center.addObserver(ResortNotification, call)};
}
