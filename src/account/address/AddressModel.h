#pragma once
// One shipping address of the user, as the address screens, the gift exchange and its records
// share it: the very record of a list row is handed to the form and to the exchange screen, so an
// edit made there shows in the list. The server lists the default address first; `isDefault` is
// set by the lists from the row position, never read from a reply.

#include "kit/base/Value.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class AddressModel {
public:
    using List = std::vector<std::shared_ptr<AddressModel>>;

    // A blank record: empty texts, id 0 (not stored yet), not the default.
    static std::shared_ptr<AddressModel> initAddress();
    // A record from one address object of a reply (an exchange's "address" has no id: 0 stays);
    // null when the entry is not an object.
    static std::shared_ptr<AddressModel> addressWithObject(const kit::Value& entry);
    // The records of a reply's "data" list in reply order, skipping entries that are no object.
    static List addressListWithData(const kit::Value& data);

    std::string strArea;
    int64_t addID = 0;
    std::string strName;
    std::string strTeleNum;
    std::string strQQNum;
    std::string strPostcode;
    std::string street;
    bool isDefault = false;
};
