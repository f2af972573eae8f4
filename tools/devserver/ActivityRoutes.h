#pragma once
// The red-envelope activities as users meet them: the lists ("Weijson/getZuListForWs"), a viewer's
// group information ("Weijson/getUserZuInfo") and what a user does to an activity: join it with a
// QQ number, note the copied seller id, enter the seller's code, rate it, report it and fetch the
// report reasons. The activities are the book's (ActivityBook.h), those of
// fixtures/activities/activities.json, which these routes load into it, and those sellers
// published; joins are kept per identity ("identity_id", "ac_uid"), ratings and reports per signed
// user ("usersign"). A list of one activity ("zu_id"), its preview, counts as a view of it.

#include <memory>

namespace devserver {

class ActivityBook;
class DevServer;
struct Options;

void addActivityRoutes(DevServer& server, const Options& options, std::shared_ptr<ActivityBook> book);

} // namespace devserver
