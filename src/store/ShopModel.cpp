#include "ShopModel.h"

std::shared_ptr<ShopModel> ShopModel::initShop() {
    return std::make_shared<ShopModel>();
}
