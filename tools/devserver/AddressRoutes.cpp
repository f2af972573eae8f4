/*
 * Serves the users' address books: listing, adding, changing, removing and choosing the default.
 * Each route goes through one method that reads the signed user's list from the kept state, hands
 * it to the handler and stores it again if it changed. Handlers therefore only edit the list they
 * are given and build the reply. The function returned at registration reads the same records, so
 * its caller can resolve an address id without a request.
 */
#include "AddressRoutes.h"

#include "ApiReplies.h"
#include "DevServer.h"
#include "DevServerErrnos.h"
#include "FixtureFiles.h"
#include "KeptState.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>

namespace devserver {

namespace {

// Serves both as the required fields and as the fields stored: a key added here becomes mandatory
// in add() and update() and is copied by both.
constexpr const char* TextKeys[] = {"name", "phone_number", "qq_number", "postmail", "area", "street"};
constexpr const char* AddressBookKind = "addresses";
constexpr const char* AddressIdSequence = "address id";
constexpr int64_t FirstAddressId = 501;

// Every user's addresses, the default first: one kept record per user.
struct AddressBook {
    AddressBook(const Options& options, std::shared_ptr<KeptState> kept);

    using Handler = Reply (AddressBook::*)(nlohmann::json& list, const ReceivedRequest& received);
    Reply answer(Handler handler, const ReceivedRequest& received);
    Reply list(nlohmann::json& list, const ReceivedRequest& received);
    Reply add(nlohmann::json& list, const ReceivedRequest& received);
    Reply update(nlohmann::json& list, const ReceivedRequest& received);
    Reply remove(nlohmann::json& list, const ReceivedRequest& received);
    Reply select(nlohmann::json& list, const ReceivedRequest& received);
    // The address of the request's "address_id", or the list's end.
    static nlohmann::json::iterator find(nlohmann::json& list, const ReceivedRequest& received);
    static std::optional<std::string> missingText(const ReceivedRequest& received);
    std::optional<nlohmann::json> lookup(const std::string& sign, const std::string& id);
    nlohmann::json bookOf(const std::string& sign);

    std::shared_ptr<KeptState> kept;
};

AddressBook::AddressBook(const Options& options, std::shared_ptr<KeptState> keptState) : kept(std::move(keptState)) {
    if (options.fixtures.empty()) {
        return;
    }
    nlohmann::json fixture = readJsonFile(options.fixtures / "addresses.json", nlohmann::json::object());
    requireKind(fixture, nlohmann::json::object(), "the file");
    for (auto& [sign, addresses] : fixture.items()) {
        requireKind(addresses, nlohmann::json::array(), "the addresses of \"" + sign + "\"");
        for (auto& address : addresses) {
            // Ids come from the same sequence that add() draws on, so fixture and added addresses
            // do not share one. An id written in the file is overwritten.
            address["address_id"] = std::to_string(kept->next(AddressIdSequence, FirstAddressId));
        }
        kept->put(AddressBookKind, sign, addresses);
    }
}

// A user without a record, or with one that is no array, gets an empty list, so callers can
// iterate without checking.
nlohmann::json AddressBook::bookOf(const std::string& sign) {
    std::optional<nlohmann::json> book = kept->get(AddressBookKind, sign);
    return book && book->is_array() ? *book : nlohmann::json::array();
}

// The handler changes the user's list in place; a list it changed is kept.
Reply AddressBook::answer(Handler handler, const ReceivedRequest& received) {
    std::string sign = received.header("usersign").value_or("");
    if (sign.empty()) {
        return apiReply(NotLoggedInErrno, "请先登录");
    }
    nlohmann::json addresses = bookOf(sign);
    // Kept for the comparison after the handler: a request that only reads, or is refused, leaves
    // both equal and writes nothing.
    nlohmann::json before = addresses;
    Reply reply = (this->*handler)(addresses, received);
    if (addresses != before) {
        kept->put(AddressBookKind, sign, addresses);
    }
    return reply;
}

// Searches only the list of `sign`, so another user's address id finds nothing. The result is a
// copy; changing it does not touch the book.
std::optional<nlohmann::json> AddressBook::lookup(const std::string& sign, const std::string& id) {
    if (id.empty()) {
        return std::nullopt;
    }
    for (const auto& address : bookOf(sign)) {
        if (address.value("address_id", "") == id) {
            return address;
        }
    }
    return std::nullopt;
}

Reply AddressBook::list(nlohmann::json& addresses, const ReceivedRequest&) {
    return apiReply(0, "", addresses);
}

// Names the first required field that is absent or empty, or nothing when all are filled. The
// handlers must call it before they dereference the pairs.
std::optional<std::string> AddressBook::missingText(const ReceivedRequest& received) {
    for (const char* key : TextKeys) {
        if (received.pair(key).value_or("").empty()) {
            return std::string("缺少") + key;
        }
    }
    return std::nullopt;
}

Reply AddressBook::add(nlohmann::json& addresses, const ReceivedRequest& received) {
    if (auto missing = missingText(received)) {
        return apiReply(RefusedErrno, *missing);
    }
    // The id is drawn only after the check, so a refused request uses none up.
    nlohmann::json address{{"address_id", std::to_string(kept->next(AddressIdSequence, FirstAddressId))}};
    for (const char* key : TextKeys) {
        address[key] = *received.pair(key);
    }
    // Appending keeps the current default; the new address becomes the default only when the list
    // was empty.
    addresses.push_back(address);
    return apiReply(0, "", {{"address_id", address["address_id"]}});
}

nlohmann::json::iterator AddressBook::find(nlohmann::json& addresses, const ReceivedRequest& received) {
    std::string id = received.pair("address_id").value_or("");
    return std::find_if(addresses.begin(), addresses.end(), [&](const nlohmann::json& address) {
        // The test for an empty id matters because an entry without "address_id" also reads as ""
        // and would match it.
        return !id.empty() && address.value("address_id", "") == id;
    });
}

Reply AddressBook::update(nlohmann::json& addresses, const ReceivedRequest& received) {
    auto address = find(addresses, received);
    if (address == addresses.end()) {
        return apiReply(RefusedErrno, "地址不存在");
    }
    // Checked before the first field is written, so a refused update leaves the address whole. A
    // successful one keeps its id and its place in the list.
    if (auto missing = missingText(received)) {
        return apiReply(RefusedErrno, *missing);
    }
    for (const char* key : TextKeys) {
        (*address)[key] = *received.pair(key);
    }
    return apiReply(0, "");
}

Reply AddressBook::remove(nlohmann::json& addresses, const ReceivedRequest& received) {
    auto address = find(addresses, received);
    if (address == addresses.end()) {
        return apiReply(RefusedErrno, "地址不存在");
    }
    // Removing the first entry makes the next one the default.
    addresses.erase(address);
    return apiReply(0, "");
}

// The chosen address moves to the top: the list's first entry is the default.
Reply AddressBook::select(nlohmann::json& addresses, const ReceivedRequest& received) {
    auto address = find(addresses, received);
    if (address == addresses.end()) {
        return apiReply(RefusedErrno, "地址不存在");
    }
    // Moves the one entry to the front and shifts those before it back by one, keeping their
    // order: choosing C in A, B, C, D gives C, A, B, D.
    std::rotate(addresses.begin(), address, address + 1);
    return apiReply(0, "");
}

} // namespace

AddressLookup addAddressRoutes(DevServer& server, const Options& options) {
    // Shared by the five handlers and the returned lookup, so the book lives as long as one of
    // them does.
    auto book = std::make_shared<AddressBook>(options, server.keptState());
    auto route = [&](const char* action, AddressBook::Handler handler) {
        server.addRoute(action,
                        [book, handler](const ReceivedRequest& received) { return book->answer(handler, received); });
    };
    route("ScoreTask/getAddress", &AddressBook::list);
    route("ScoreTask/addAddress", &AddressBook::add);
    route("ScoreTask/updateAddress", &AddressBook::update);
    route("ScoreTask/removeAddress", &AddressBook::remove);
    route("ScoreTask/selectAddress", &AddressBook::select);
    return [book](const std::string& sign, const std::string& id) {
        return book->lookup(sign, id);
    };
}

} // namespace devserver
