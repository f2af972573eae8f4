// Builds the caches the app package carries, read until the server's own replies are cached,
// from the readable fixtures beside this file:
//   TagCacheData      keyed archive of the home tab strip's tags (TagModel list)
//   ShopProCacheData  keyed archive of the malls' attributes (RealShopModel list)
//   UserAllFollow     the follow-list reply the package carries, as compact JSON
//   NoticeData.plist  a flash-sale notice reply, as an XML property list
// Usage: make_bundled_caches <fixture folder> <resources folder>
#include "RealShopModel.h"
#include "TagModel.h"

#include "kit/base/Files.h"
#include "kit/base/KeyedArchive.h"
#include "kit/base/PropertyList.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>

namespace {

std::optional<kit::Value> readFixture(const std::filesystem::path& path) {
    std::optional<std::string> bytes = kit::readFile(path);
    std::optional<kit::Value> value = bytes ? kit::parseValue(*bytes) : std::nullopt;
    if (!value) {
        std::fprintf(stderr, "make_bundled_caches: cannot read %s\n", path.c_str());
    }
    return value;
}

std::vector<std::shared_ptr<TagModel>> tags(const kit::Value& list) {
    std::vector<std::shared_ptr<TagModel>> made;
    for (const kit::Value& entry : list) {
        std::shared_ptr<TagModel> tag = TagModel::initTag();
        tag->tag_id = kit::readInteger(entry, "tag_id");
        tag->tagName = kit::readText(entry, "tagName");
        tag->tagDesc = kit::readText(entry, "tagDesc");
        tag->followed_num = kit::readInteger(entry, "followed_num");
        tag->tagImage = kit::readText(entry, "tagImage");
        tag->cellTemplate = kit::readInteger(entry, "cellTemplate", tag->cellTemplate);
        tag->tagType = kit::readInteger(entry, "tagType", tag->tagType);
        tag->effectCnt = kit::readInteger(entry, "effectCnt");
        tag->isTop = kit::readInteger(entry, "isTop");
        tag->isRemind = kit::readInteger(entry, "isRemind");
        tag->is_business = kit::readFlag(entry, "is_business");
        made.push_back(std::move(tag));
    }
    return made;
}

std::vector<std::shared_ptr<RealShopModel>> malls(const kit::Value& list) {
    std::vector<std::shared_ptr<RealShopModel>> made;
    for (const kit::Value& entry : list) {
        std::shared_ptr<RealShopModel> mall = RealShopModel::initRealShopModel();
        mall->shopID = kit::readInteger(entry, "shopID");
        mall->shopName = kit::readText(entry, "shopName");
        mall->loginUrl = kit::readText(entry, "loginUrl");
        mall->shopping_cart = kit::readText(entry, "shopping_cart");
        mall->backMoney = kit::readText(entry, "backMoney");
        mall->goodsPay = kit::readText(entry, "goodsPay");
        mall->supPostagePrice = kit::readInteger(entry, "supPostagePrice");
        mall->tryCenterUrl = kit::readText(entry, "tryCenterUrl");
        made.push_back(std::move(mall));
    }
    return made;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_bundled_caches <fixture folder> <resources folder>\n");
        return 2;
    }
    std::filesystem::path fixtures = argv[1];
    std::filesystem::path resources = argv[2];

    std::optional<kit::Value> tagList = readFixture(fixtures / "TagCacheData.json");
    std::optional<kit::Value> mallList = readFixture(fixtures / "ShopProCacheData.json");
    std::optional<kit::Value> follow = readFixture(fixtures / "UserAllFollow.json");
    std::optional<kit::Value> notices = readFixture(fixtures / "NoticeData.json");
    if (!tagList || !tagList->is_array() || !mallList || !mallList->is_array() || !follow || !follow->is_object() ||
        !notices || !notices->is_object()) {
        return 1;
    }
    bool written = kit::archiveRootListToFile(tags(*tagList), resources / "TagCacheData") &&
                   kit::archiveRootListToFile(malls(*mallList), resources / "ShopProCacheData") &&
                   kit::writeFileAtomically(resources / "UserAllFollow", kit::serializeValue(*follow)) &&
                   kit::writePropertyList(resources / "NoticeData.plist", *notices, kit::PropertyListFormat::Xml);
    if (!written) {
        std::fprintf(stderr, "make_bundled_caches: cannot write into %s\n", resources.c_str());
        return 1;
    }
    return 0;
}
