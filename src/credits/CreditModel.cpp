/*
 * Maps the keys of a score-notes reply to the fields of a credit record through one constant
 * table, with a stricter rule for the numbers.
 */
#include "CreditModel.h"

#include <nlohmann/json.hpp>

namespace {

using Credit = CreditModel;
constexpr unsigned Gifts = Credit::VirtualReader | Credit::PhysicalReader;

// `creID`, `scoreForm` and `level` name no reply key here, so whoever builds a record must set
// them apart from this table.
constexpr RecordField<CreditModel> CreditFields[] = {
    field<&Credit::creID>(),
    field<&Credit::uid>().reply<Credit::replyNumber>("user_id"),
    field<&Credit::score>().reply<Credit::replyNumber>("score"),
    field<&Credit::ctime>().reply<Credit::replyNumber>("create_time"),
    field<&Credit::detail>().reply("detail"),
    field<&Credit::useDesc>().reply("take_desc", Gifts),
    field<&Credit::scoreForm>(),
    field<&Credit::level>(),
    field<&Credit::task_id>().reply<Credit::replyNumber>("task_id", Credit::IncomeReader),
    field<&Credit::conNum>().reply<Credit::replyNumber>("day_num", Credit::IncomeReader),
    field<&Credit::totalNum>().reply<Credit::replyNumber>("total_day_num", Credit::IncomeReader),
    field<&Credit::image>().reply("image", Gifts),
    field<&Credit::wcode>().reply("code", Credit::VirtualReader),
};

} // namespace

bool CreditModel::replyNumber(int64_t& field, const kit::Value* found) {
    // A missing key arrives as a null `found` and skips this test; an object or list returns false
    // with `field` untouched.
    if (found && (found->is_object() || found->is_array())) {
        return false;
    }
    return replyRule::keep(field, found);
}

std::span<const RecordField<CreditModel>> CreditModel::fields() {
    return CreditFields;
}
