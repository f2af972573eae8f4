#include "AttrInfo.h"

std::shared_ptr<AttrInfo> AttrInfo::initAttrInfo() {
    return std::make_shared<AttrInfo>();
}
