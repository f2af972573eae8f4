#include "RealShopModel.h"

std::shared_ptr<RealShopModel> RealShopModel::initRealShopModel() {
    return std::make_shared<RealShopModel>();
}
