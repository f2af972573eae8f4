#include "PVModel.h"

#include "SameRecords.h"

bool PVModel::operator==(const PVModel& other) const {
    return pvID == other.pvID && pvCnt == other.pvCnt && pvLastUdp == other.pvLastUdp &&
           sameRecords(posArray, other.posArray);
}

std::shared_ptr<PVModel> PVModel::initWithArchive(const kit::ArchiveReader& archive) {
    auto page = std::make_shared<PVModel>();
    page->pvID = archive.decodeText("pvID");
    page->pvCnt = archive.decodeInteger("pvCnt");
    page->pvLastUdp = archive.decodeInteger("pvLastUdp");
    page->posArray = archive.decodeObjectList<PosModel>("posArray");
    return page;
}

void PVModel::encodeWithArchive(kit::ArchiveWriter& archive) const {
    archive.encodeText("pvID", pvID);
    archive.encodeInteger("pvCnt", pvCnt);
    archive.encodeInteger("pvLastUdp", pvLastUdp);
    archive.encodeObjectList("posArray", posArray);
}
