#include "PosModel.h"

std::shared_ptr<PosModel> PosModel::initWithArchive(const kit::ArchiveReader& archive) {
    auto position = std::make_shared<PosModel>();
    position->pvID = archive.decodeText("pvID");
    position->posID = archive.decodeText("posID");
    position->posCnt = archive.decodeInteger("posCnt");
    position->posLastUdp = archive.decodeInteger("posLastUdp");
    return position;
}

void PosModel::encodeWithArchive(kit::ArchiveWriter& archive) const {
    archive.encodeText("pvID", pvID);
    archive.encodeText("posID", posID);
    archive.encodeInteger("posCnt", posCnt);
    archive.encodeInteger("posLastUdp", posLastUdp);
}

bool PosModel::operator==(const PosModel& other) const {
    return pvID == other.pvID && posID == other.posID && posCnt == other.posCnt && posLastUdp == other.posLastUdp;
}
