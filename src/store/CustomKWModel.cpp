#include "CustomKWModel.h"

#include <nlohmann/json.hpp>

#include <tuple>

std::shared_ptr<CustomKWModel> CustomKWModel::initWithDictionary(const kit::Value& dictionary) {
    auto keyword = std::make_shared<CustomKWModel>();
    keyword->followNum = kit::readInteger(dictionary, "followed_num");
    keyword->keyword_id = kit::readInteger(dictionary, "keyword_id");
    keyword->name = kit::readText(dictionary, "keyword_name");
    keyword->first_image = kit::readText(dictionary, "first_image");
    keyword->valid_num = kit::readInteger(dictionary, "valid_num");
    keyword->first_intro = kit::readText(dictionary, "first_name");
    keyword->latestGoodsId = kit::readInteger(dictionary, "goods_id");
    return keyword;
}

std::shared_ptr<CustomKWModel> CustomKWModel::initWithArchive(const kit::ArchiveReader& archive) {
    auto keyword = std::make_shared<CustomKWModel>();
    keyword->keyword_id = archive.decodeInteger("keyword_id");
    keyword->name = archive.decodeText("name");
    keyword->followNum = archive.decodeInteger("followNum");
    keyword->valid_num = archive.decodeInteger("valid_num");
    keyword->first_image = archive.decodeText("first_image");
    keyword->first_intro = archive.decodeText("first_intro");
    keyword->latestGoodsId = archive.decodeInteger("latestGoodsId");
    return keyword;
}

void CustomKWModel::encodeWithArchive(kit::ArchiveWriter& archive) const {
    archive.encodeInteger("keyword_id", keyword_id);
    archive.encodeText("name", name);
    archive.encodeInteger("followNum", followNum);
    archive.encodeInteger("valid_num", valid_num);
    archive.encodeText("first_image", first_image);
    archive.encodeText("first_intro", first_intro);
    archive.encodeInteger("latestGoodsId", latestGoodsId);
}

bool CustomKWModel::operator==(const CustomKWModel& other) const {
    auto fields = [](const CustomKWModel& keyword) {
        return std::tie(keyword.keyword_id, keyword.name, keyword.followNum, keyword.valid_num, keyword.first_image,
                        keyword.first_intro, keyword.latestGoodsId, keyword.isFollowed);
    };
    return fields(*this) == fields(other);
}
