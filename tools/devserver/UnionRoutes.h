#pragma once
// The local API server's seller union: the get-fans menu ("WsApp/getWsMenu", the menus of
// `fixtures/union/ws_menu.json` whose ids the "ids" pair lists, in the file's order, for members and
// other users alike) and the union's web pages (the join page, the identity guide, the help page,
// the audit page, the code guide and the menus' pages) with the activities' pages (the official
// list, the organiser's list "Weitpl/redEnlpActivityList" and the energy page "Weitpl/getHP"), whose
// buttons send the app the pages' typed messages through the bridge and which show the texts the
// app sends back.

namespace devserver {

class DevServer;
struct Options;

void addUnionRoutes(DevServer& server, const Options& options);

} // namespace devserver
