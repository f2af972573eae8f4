#pragma once
// A credit line spent on a physical gift: besides the gift and its credits, where it is shipped,
// whether it has been shipped (and by which carrier and tracking number) and the gift's own texts
// that the exchange detail page shows.

#include "CreditModel.h"

#include <memory>

class AddressModel;

class CreditEntity : public CreditModel {
public:
    // The shipping states of `intStatus`.
    static constexpr int64_t NotShipped = 1;
    static constexpr int64_t Shipped = 2;
    static constexpr int64_t OutOfStock = 3;

    static std::span<const RecordField<CreditEntity>> fields();

    bool isPhysicalExchange() const override { return true; }

    std::shared_ptr<AddressModel> address;
    int64_t intStatus = 0;
    std::string strTransCompany;
    std::string strTransNumbers;
    std::string giftInfo;
    std::string useRule;
};
