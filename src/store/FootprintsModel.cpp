/*
 * Describes a footprint for comparing and archiving, and keeps the search history as one archive
 * file that is read and replaced whole.
 */
#include "FootprintsModel.h"

#include "ArchivedLists.h"
#include "StorePaths.h"

#include "kit/base/Text.h"

namespace {

std::filesystem::path searchHistoryFile() {
    return storeDocumentPath() / "FpModelArrayPath";
}

constexpr RecordField<FootprintsModel> FootprintFields[] = {
    field<&FootprintsModel::fpID>("fpID"),
    field<&FootprintsModel::fpName>("fpName"),
    field<&FootprintsModel::fpLatestGoodsId>("fpLatestGoodsId"),
    field<&FootprintsModel::fpCat>("fpCat"),
    field<&FootprintsModel::fPinup>("fPinup"),
    field<&FootprintsModel::fpLogo>("fpLogo"),
    field<&FootprintsModel::subChannels>("subChannels"),
    field<&FootprintsModel::showRedPoint>("showRedPoint"),
    field<&FootprintsModel::looked>("looked"),
    field<&FootprintsModel::nameWidth>("nameWidth").singlePrecision(),
    field<&FootprintsModel::fpDesc>("fpDesc"),
};

} // namespace

std::span<const RecordField<FootprintsModel>> FootprintsModel::fields() {
    return FootprintFields;
}

std::shared_ptr<FootprintsModel> FootprintsModel::initFootprintsModel() {
    auto footprint = std::make_shared<FootprintsModel>();
    // Sets the kind apart from the default 0, so a fresh footprint matches none of the named
    // kinds.
    footprint->fpCat = KindNone;
    return footprint;
}

std::optional<FootprintsModel::List> FootprintsModel::getFpModelsArray() {
    return readArchivedList<FootprintsModel>(searchHistoryFile());
}

void FootprintsModel::keyedArchiverFpModels(const List& list) {
    // The smaller count keeps the end iterator inside the list: 12 entries keep the first 10, 4
    // entries keep all 4. The caller's list is left as it is.
    List kept(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(std::min(list.size(), SearchHistoryLimit)));
    writeArchivedList(kept, searchHistoryFile());
}

bool FootprintsModel::isSameEntry(const FootprintsModel& other) const {
    if (fpCat != other.fpCat) {
        return false;
    }
    // A keyword's id plays no part, so "Shoes" and "shoes" are one entry even with different ids.
    return fpCat == KindKeyword ? kit::equalIgnoringCase(fpName, other.fpName) : fpID == other.fpID;
}
