#pragma once
// A seller's red-envelope activities as the publishing screens meet them: the window of starts a
// new activity may take ("WsApp/getAcTime"), publishing and changing one ("WsApp/createActivity",
// judged by its "error" member), the seller's view of one ("WsApp/getActivityInfo", any activity of
// the book, with the seller's statistics of it) and deleting one ("WsApp/deleteActivity"). The
// seller is known by the "usersign" header; only the seller who published an activity may change or
// delete it, and only before it goes online, ten minutes after it was published.
//
// Each activity has two ids, as the server names them in "huodong": its group id "ac_id", which the
// detail asks by under the name "zu_id", and its own id "zu_id"; a change or delete carries both.

#include <memory>

namespace devserver {

class ActivityBook;
class DevServer;
class SellerProfiles;

// The activities are those of `book`, where a published one is kept; the seller's union code, which
// an activity shows, is the one `sellers` gives.
void addActivityPublishRoutes(DevServer& server, std::shared_ptr<ActivityBook> book,
                              std::shared_ptr<SellerProfiles> sellers);

} // namespace devserver
