#include "CreditModel.h"

#include <nlohmann/json.hpp>

namespace {

using R = CreditModel;
constexpr unsigned Gifts = R::VirtualReader | R::PhysicalReader;

constexpr RecordField<CreditModel> CreditFields[] = {
    field<&R::creID>(),
    field<&R::uid>().reply<R::replyNumber>("user_id"),
    field<&R::score>().reply<R::replyNumber>("score"),
    field<&R::ctime>().reply<R::replyNumber>("create_time"),
    field<&R::detail>().reply("detail"),
    field<&R::useDesc>().reply("take_desc", Gifts),
    field<&R::scoreForm>(),
    field<&R::level>(),
    field<&R::task_id>().reply<R::replyNumber>("task_id", R::IncomeReader),
    field<&R::conNum>().reply<R::replyNumber>("day_num", R::IncomeReader),
    field<&R::totalNum>().reply<R::replyNumber>("total_day_num", R::IncomeReader),
    field<&R::image>().reply("image", Gifts),
    field<&R::wcode>().reply("code", R::VirtualReader),
};

} // namespace

bool CreditModel::replyNumber(int64_t& field, const kit::Value* found) {
    if (found && (found->is_object() || found->is_array())) {
        return false;
    }
    return replyRule::keep(field, found);
}

std::span<const RecordField<CreditModel>> CreditModel::fields() {
    return CreditFields;
}
