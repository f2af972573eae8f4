#pragma once
// The red-envelope activities: the lists ("Weijson/getZuListForWs"), a viewer's group information
// ("Weijson/getUserZuInfo") and what a user does to an activity: join it with a QQ number, note the
// copied seller id, enter the seller's code, rate it, report it and fetch the report reasons. The
// activities come from fixtures/activities/activities.json with their times counted from the
// first request the server receives (its "timestamp"); joins are kept per identity ("identity_id",
// "ac_uid"), ratings and reports per signed user ("usersign"). An activity's screenshots
// ("screen_list", "screen_count") are the fixture's and those its organiser uploaded since, as
// `screenshots` keeps them.

#include "ActivityScreenshots.h"

#include <memory>

namespace devserver {

class DevServer;
struct Options;

void addActivityRoutes(DevServer& server, const Options& options, std::shared_ptr<ActivityScreenshots> screenshots);

} // namespace devserver
