/*
 * Lists the page record's members with their keys; one left out would be neither archived nor
 * compared.
 */
#include "PVModel.h"

namespace {

constexpr RecordField<PVModel> PageFields[] = {
    field<&PVModel::pvID>("pvID"),
    field<&PVModel::pvCnt>("pvCnt"),
    field<&PVModel::pvLastUdp>("pvLastUdp"),
    field<&PVModel::posArray>("posArray"),
};

} // namespace

std::span<const RecordField<PVModel>> PVModel::fields() {
    return PageFields;
}
