#pragma once
// The local API server's seller union: the get-fans menu ("WsApp/getWsMenu", the menus of
// `fixtures/union/ws_menu.json` whose ids the "ids" pair lists, in the file's order, for members
// and other users alike) and the union's web pages (WebPageBridge.h: the join page, the identity
// guide, the help page, the audit page, the code guide and the menus' pages). The join page shows
// the user it is for ("user_id" with its sign "usign") the union standing and code, the audit page
// the profiles waiting for that user's confirmation, which its forms confirm; a page whose sign is
// not its user's shows nobody's. A menu's page ("id") and its tabs ("tab") show the texts of the
// menu file's "pages".

#include <memory>

namespace devserver {

class AccountBook;
class DevServer;
class SellerProfiles;
struct Options;

void addUnionRoutes(DevServer& server, const Options& options, std::shared_ptr<AccountBook> accounts,
                    std::shared_ptr<SellerProfiles> sellers);

} // namespace devserver
