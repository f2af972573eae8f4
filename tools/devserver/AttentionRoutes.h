#pragma once
// The local API server's shared list: "Fx/getUserAttention" pages a device's shared and collected
// items (shop goods of both supported shops and of another shop, articles, goods and pictures out
// of articles, and a few items the app leaves out) by "page" and "limit"; "Fx/doAttention" takes an
// item out of the device's list by "object_type" and "object_id", or puts it back when it is out.

#include <memory>

namespace devserver {

class DevServer;
class Shop;
struct Options;

// The number of items in a device's list before any is taken out.
constexpr int AttentionItemCount = 100;

// The shop goods are goods of the catalogue as the mall they were followed in sells them, listed
// under the ids of that mall's listing, each with the asking user's own watch.
void addAttentionRoutes(DevServer& server, const Options& options, const std::shared_ptr<Shop>& shop);

} // namespace devserver
