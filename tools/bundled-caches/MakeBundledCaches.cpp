// Builds the caches the app package carries, read until the server's own replies are cached,
// from the readable fixtures beside this file:
//   TagCacheData      keyed archive of the home tab strip's tags (TagModel list)
//   ShopProCacheData  keyed archive of the malls' attributes (RealShopModel list)
//   UserAllFollow     the follow-list reply the package carries, as compact JSON
//   NoticeData.plist  a flash-sale notice reply, as an XML property list
//   RegionCacheProperty.plist  the area picker's provinces, cities and districts, as an XML
//                     property list: "provinces", then one list of entries under each code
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

// The fixtures spell each record's fields with its archive keys; a key a fixture leaves out keeps
// the value the record starts with.
template <class Record>
std::vector<std::shared_ptr<Record>> records(const kit::Value& list, std::shared_ptr<Record> (*make)()) {
    std::vector<std::shared_ptr<Record>> made;
    for (const kit::Value& entry : list) {
        std::shared_ptr<Record> record = make();
        decodeFields(Record::fields(), *record, kit::ArchiveReader(entry));
        made.push_back(std::move(record));
    }
    return made;
}

// The fixture nests cities in provinces and districts in cities; the picker reads flat lists keyed
// by code. A city without districts is a leaf.
kit::Value regionProperty(const kit::Value& provinces) {
    kit::Value property = {{"provinces", kit::Value::array()}};
    auto entry = [](const kit::Value& division, bool leaf) {
        return kit::Value{{"divisionCode", division.value("code", "")},
                          {"divisionName", division.value("name", "")},
                          {"isLeaf", leaf},
                          {"post", division.value("post", 0)}};
    };
    for (const kit::Value& province : provinces) {
        std::string code = province.value("code", "");
        property["provinces"].push_back({{"divisionCode", code}, {"divisionName", province.value("name", "")}});
        kit::Value& cities = property[code] = kit::Value::array();
        for (const kit::Value& city : province.value("cities", kit::Value::array())) {
            kit::Value districts = city.value("districts", kit::Value::array());
            cities.push_back(entry(city, districts.empty()));
            if (districts.empty()) {
                continue;
            }
            kit::Value& list = property[city.value("code", "")] = kit::Value::array();
            for (const kit::Value& district : districts) {
                list.push_back(entry(district, true));
            }
        }
    }
    return property;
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
    std::optional<kit::Value> regions = readFixture(fixtures / "RegionCacheProperty.json");
    if (!tagList || !tagList->is_array() || !mallList || !mallList->is_array() || !follow || !follow->is_object() ||
        !notices || !notices->is_object() || !regions || !regions->is_array()) {
        return 1;
    }
    bool written = kit::archiveRootListToFile(records(*tagList, &TagModel::initTag), resources / "TagCacheData") &&
                   kit::archiveRootListToFile(records(*mallList, &RealShopModel::initRealShopModel),
                                              resources / "ShopProCacheData") &&
                   kit::writeFileAtomically(resources / "UserAllFollow", kit::serializeValue(*follow)) &&
                   kit::writePropertyList(resources / "NoticeData.plist", *notices, kit::PropertyListFormat::Xml) &&
                   kit::writePropertyList(resources / "RegionCacheProperty.plist", regionProperty(*regions),
                                          kit::PropertyListFormat::Xml);
    if (!written) {
        std::fprintf(stderr, "make_bundled_caches: cannot write into %s\n", resources.c_str());
        return 1;
    }
    return 0;
}
