/*
 * Pairs each member of the position record with the key under which it is archived and compared.
 */
#include "PosModel.h"

namespace {

constexpr RecordField<PosModel> PositionFields[] = {
    field<&PosModel::pvID>("pvID"),
    field<&PosModel::posID>("posID"),
    field<&PosModel::posCnt>("posCnt"),
    field<&PosModel::posLastUdp>("posLastUdp"),
};

} // namespace

std::span<const RecordField<PosModel>> PosModel::fields() {
    return PositionFields;
}
