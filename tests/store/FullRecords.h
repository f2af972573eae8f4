#pragma once
// Records with every field set to a value other than its default, for the archive tests: a field
// that an archive drops or mixes up shows as a difference. With the two ways the tests look at an
// archive: the record read back, and the fields it stores.

#include "kit/base/KeyedArchive.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class ArticleModel;
class AttentionModel;
class ChannelModel;
class CustomKWModel;
class FootprintsModel;
class GoodsModel;
class PVModel;
class RealShopModel;
class ShopModel;
class SubChannelModel;
class TagModel;
class UserInfo;

std::shared_ptr<TagModel> fullTag(int64_t id, const std::string& name);
// A tag of the recommend header's shortcuts: also its fields that are not archived.
std::shared_ptr<TagModel> fullShortcutTag();
std::shared_ptr<ShopModel> fullShop();
std::shared_ptr<GoodsModel> fullGoods();
std::shared_ptr<ArticleModel> fullArticle();
std::shared_ptr<AttentionModel> fullPicture();
std::shared_ptr<RealShopModel> fullMall();
std::shared_ptr<UserInfo> fullUser();
std::shared_ptr<PVModel> fullPage();
std::shared_ptr<SubChannelModel> fullSubChannel(int64_t id);
std::shared_ptr<ChannelModel> fullChannel();
std::shared_ptr<CustomKWModel> fullKeyword();
std::shared_ptr<FootprintsModel> fullFootprint();

template <class T> std::shared_ptr<T> roundTrip(const T& record) {
    std::optional<std::string> bytes = kit::archivedData(record);
    return bytes ? kit::unarchiveObject<T>(*bytes) : nullptr;
}

template <class T> kit::Value storedFields(const T& record) {
    kit::ArchiveWriter writer;
    record.encodeWithArchive(writer);
    return writer.fields();
}
