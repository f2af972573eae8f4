#include "FootprintsModel.h"

#include "ArchivedLists.h"
#include "StorePaths.h"

#include "kit/base/Text.h"

#include <tuple>

namespace {

std::filesystem::path searchHistoryFile() {
    return storeDocumentPath() / "FpModelArrayPath";
}

} // namespace

std::shared_ptr<FootprintsModel> FootprintsModel::initFootprintsModel() {
    auto footprint = std::make_shared<FootprintsModel>();
    footprint->fpCat = KindNone;
    return footprint;
}

std::optional<FootprintsModel::List> FootprintsModel::getFpModelsArray() {
    return readArchivedList<FootprintsModel>(searchHistoryFile());
}

void FootprintsModel::keyedArchiverFpModels(const List& list) {
    List kept(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(std::min(list.size(), SearchHistoryLimit)));
    writeArchivedList(kept, searchHistoryFile());
}

bool FootprintsModel::isSameEntry(const FootprintsModel& other) const {
    if (fpCat != other.fpCat) {
        return false;
    }
    return fpCat == KindKeyword ? kit::equalIgnoringCase(fpName, other.fpName) : fpID == other.fpID;
}

std::shared_ptr<FootprintsModel> FootprintsModel::initWithArchive(const kit::ArchiveReader& archive) {
    auto footprint = std::make_shared<FootprintsModel>();
    footprint->fpID = archive.decodeInteger("fpID");
    footprint->fpName = archive.decodeText("fpName");
    footprint->fpLatestGoodsId = archive.decodeInteger("fpLatestGoodsId");
    footprint->fpCat = archive.decodeInteger("fpCat");
    footprint->fPinup = archive.decodeBool("fPinup");
    footprint->fpLogo = archive.decodeText("fpLogo");
    footprint->subChannels = archive.decodeText("subChannels");
    footprint->showRedPoint = archive.decodeBool("showRedPoint");
    footprint->looked = archive.decodeBool("looked");
    footprint->nameWidth = archive.decodeFloat("nameWidth");
    footprint->fpDesc = archive.decodeText("fpDesc");
    return footprint;
}

void FootprintsModel::encodeWithArchive(kit::ArchiveWriter& archive) const {
    archive.encodeInteger("fpID", fpID);
    archive.encodeText("fpName", fpName);
    archive.encodeInteger("fpLatestGoodsId", fpLatestGoodsId);
    archive.encodeInteger("fpCat", fpCat);
    archive.encodeBool("fPinup", fPinup);
    archive.encodeText("fpLogo", fpLogo);
    archive.encodeText("subChannels", subChannels);
    archive.encodeBool("showRedPoint", showRedPoint);
    archive.encodeBool("looked", looked);
    archive.encodeFloat("nameWidth", static_cast<float>(nameWidth));
    archive.encodeText("fpDesc", fpDesc);
}

bool FootprintsModel::operator==(const FootprintsModel& other) const {
    auto fields = [](const FootprintsModel& footprint) {
        return std::tie(footprint.fpID, footprint.fpName, footprint.fpLatestGoodsId, footprint.fpCat,
                        footprint.fPinup, footprint.fpLogo, footprint.subChannels, footprint.showRedPoint,
                        footprint.looked, footprint.nameWidth, footprint.fpDesc);
    };
    return fields(*this) == fields(other);
}
