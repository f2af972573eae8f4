#pragma once
// One gift of the credit mall, taken in exchange for credits. The gift lists build one per entry
// of the server's gift list and keep the whole list in their cache file; the gift pages share the
// tapped record with the list, so a count lowered by an exchange shows in both. Level 1 is a
// virtual gift (an exchange code on the spot); any other level is shipped to an address.

#include "store/RecordFields.h"

#include "kit/base/Value.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

class GiftModel : public ArchivedRecord<GiftModel> {
public:
    static constexpr const char* ArchiveClassName = "GiftModel";
    static constexpr int64_t VirtualLevel = 1;

    static std::span<const RecordField<GiftModel>> fields();

    // Every number 0 and every text empty.
    static std::shared_ptr<GiftModel> initInte();
    // One entry of the gift list: each key present and not null sets its field (numbers from a
    // number or a numeric text). Nothing for an entry that is not an object.
    static std::shared_ptr<GiftModel> fromGiftEntry(const kit::Value& entry);

    bool isVirtual() const { return inteLevel == VirtualLevel; }

    int64_t inteID = 0;
    int64_t inteLevel = 0;
    // How many are left.
    int64_t inteNum = 0;
    std::string inteImage;
    // Credits one exchange costs.
    int64_t inteScore = 0;
    std::string inteTitle;
    std::string useDesc;
    std::string useRule;
    std::string giftInfo;
    // As the server writes it; shown only when not empty.
    std::string marketPrice;
    std::string supplier;
};
