#include "PVModel.h"

#include "SameRecords.h"

bool PVModel::operator==(const PVModel& other) const {
    return pvID == other.pvID && pvCnt == other.pvCnt && pvLastUdp == other.pvLastUdp &&
           sameRecords(posArray, other.posArray);
}
