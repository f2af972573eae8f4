#pragma once
// The gender the user chose for the goods (the gender page of the first run and of the Mine page),
// which every goods list sends with its requests as "sex", and the notices of a new choice, on
// which those lists load again from their first page.

#include "kit/base/NotificationCenter.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class UserGender {
public:
    static constexpr const char* Setting = "IndexGender";
    static constexpr int64_t Man = 1;
    static constexpr int64_t Woman = 2;
    // Posted by the gender page once a choice is stored.
    static constexpr const char* ChangeNotification = "selectIndexGender";
    // Posted by a gender switch of the Mine page.
    static constexpr const char* ResortNotification = "resortCollectionList";

    // 1 or 2; 0 while no gender is chosen (any other stored value counts as none).
    static int64_t chosen();
    // The pair ("sex", chosen) after the others, when a gender is chosen.
    static void addSexPair(std::vector<std::pair<std::string, std::string>>& pairs);
    // Calls `changed` on either notice of a new choice, for as long as the tokens live.
    static std::array<kit::ObserverToken, 2> observeChanges(const std::function<void()>& changed);
};
