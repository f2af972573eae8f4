/*
 * Checks the group number, builds the card link and opens it only if the system can.
 */
#include "QQGroupCard.h"

#include "kit/base/Digest.h"
#include "kit/services/AppURLOpener.h"

#include <algorithm>
#include <cctype>

bool openQQGroupCard(const std::string& qun, const std::string& key) {
    bool number = !qun.empty() && std::all_of(qun.begin(), qun.end(), [](unsigned char c) { return std::isdigit(c); });
    if (!number) {
        return false;
    }
    // The number goes in as it is, being digits only by now; the key may hold other characters, so
    // it is percent-encoded lest an & in it split the query.
    std::string url = "mqqapi://card/show_pslcard?src_type=internal&version=1&uin=" + qun +
                      "&key=" + kit::percentEncode(key) + "&card_type=group&source=external";
    auto opener = kit::AppURLOpener::shared();
    return opener->canOpenURL(url) && opener->openURL(url);
}
