#pragma once
// The gender filter of the goods lists: the setting "gender", which start-up writes at each new
// version and nothing else changes, goes with their page requests as "sex" when it is not 0. The
// gender page's choice ("IndexGender") is another setting, for that page, the home page's article
// list and the Mine page: it never filters the goods, and a new choice reloads no list.

#include <string>
#include <utility>
#include <vector>

class UserGender {
public:
    static constexpr const char* Setting = "gender";
    // Posted by the Mine page's gender switch; the recommend, channel and reminder lists sort
    // their goods again.
    static constexpr const char* ResortNotification = "resortCollectionList";

    // The pair ("sex", the setting) after the others, when the setting is not 0.
    static void addSexPair(std::vector<std::pair<std::string, std::string>>& pairs);
};
