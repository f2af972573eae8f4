#pragma once
// The activities' web pages (WebPageBridge.h): the official red-envelope page ("Weitpl/newredenvelope"),
// the activity lists ("Weitpl/redEnlpActivityList") and the energy page ("Weitpl/getHP"), all with
// their values in the query, as of the app's clock.
//
// The list shows the activities of `book` a list of the app shows ("flag" 1 running, 2 online, 3
// those the seller "user_id" published, none for "0"), marks those the viewer "identity_id" joined,
// and with "zu_id" shows that activity first, alone with "no_list" 1. The energy page shows the user
// "userId" the energy ("体力") earned by inviting friends and sharing activities.

#include <memory>

namespace devserver {

class AccountBook;
class ActivityBook;
class CreditLedger;
class DevServer;

void addActivityPages(DevServer& server, std::shared_ptr<ActivityBook> book, std::shared_ptr<AccountBook> accounts,
                      std::shared_ptr<CreditLedger> ledger);

} // namespace devserver
