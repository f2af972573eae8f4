/*
 * Turns the address objects of a server reply into shared records, one by one or as a list. Each
 * record starts blank, and its current text is passed as the fallback for each text read.
 */
#include "AddressModel.h"

#include <nlohmann/json.hpp>

std::shared_ptr<AddressModel> AddressModel::initAddress() {
    return std::make_shared<AddressModel>();
}

std::shared_ptr<AddressModel> AddressModel::addressWithObject(const kit::Value& entry) {
    if (!entry.is_object()) {
        return nullptr;
    }
    auto address = initAddress();
    // A JSON null keeps the blank text; a number is taken as its text.
    auto text = [&entry](const char* key, std::string& field) {
        field = kit::readText(entry, key, field);
    };
    text("area", address->strArea);
    address->addID = kit::readInteger(entry, "address_id", 0);
    text("name", address->strName);
    text("phone_number", address->strTeleNum);
    text("qq_number", address->strQQNum);
    text("postmail", address->strPostcode);
    text("street", address->street);
    return address;
}

AddressModel::List AddressModel::addressListWithData(const kit::Value& data) {
    List list;
    if (!data.is_array()) {
        return list;
    }
    for (const kit::Value& entry : data) {
        // An entry that is no object yields null and is dropped, so later records move up: object,
        // 5, object gives rows 0 and 1.
        if (auto address = addressWithObject(entry)) {
            list.push_back(std::move(address));
        }
    }
    return list;
}
