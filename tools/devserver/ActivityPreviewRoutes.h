#pragma once
// The activity preview's side of the server: "WsApp/shareActivity" counts a share of an activity of
// `book` (path pair "ac_id", which the app fills with the group id) by the asking user, and
// "WsApp/uploadActivityScreenshot" takes the organiser's screenshots as a multipart post. The
// upload is signed over the headers "timestamp" and "usersign" and the form fields "ac_id" and
// "is_delete" (header "sign"); it keeps the pictures, serves them under "/static/screenshots/" and
// answers, labelled "text/html", the activity's whole screenshot list as "data". "is_delete" 1
// empties the list first. The lists are those of `screenshots`, which the activity lists show.

#include "ActivityScreenshots.h"

#include <memory>

namespace devserver {

class ActivityBook;
class DevServer;
struct Options;

void addActivityPreviewRoutes(DevServer& server, const Options& options, std::shared_ptr<ActivityBook> book,
                              std::shared_ptr<ActivityScreenshots> screenshots);

} // namespace devserver
