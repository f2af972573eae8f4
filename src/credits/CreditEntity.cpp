#include "CreditEntity.h"

namespace {

using E = CreditEntity;

// The shipping address is read by ScoreNotes: it is a record of the address screens, not a field
// of this table.
constexpr RecordField<CreditEntity> EntityFields[] = {
    field<&E::intStatus>().reply<E::replyNumber>("status"),
    field<&E::strTransCompany>().reply("transmit_company").inside("transmit"),
    field<&E::strTransNumbers>().reply("transmit_numbers").inside("transmit"),
    field<&E::giftInfo>().reply("gift_info"),
    field<&E::useRule>().reply("exchange_rule"),
};

} // namespace

std::span<const RecordField<CreditEntity>> CreditEntity::fields() {
    return EntityFields;
}
