/*
 * Builds a followed keyword from its reply object through a table that also serves equality and
 * the archive.
 */
#include "CustomKWModel.h"

namespace {

// Archive and reply keys differ for several fields, such as "followNum" and "followed_num", so
// changing one must not change the other.
constexpr RecordField<CustomKWModel> KeywordFields[] = {
    field<&CustomKWModel::keyword_id>("keyword_id").reply("keyword_id"),
    field<&CustomKWModel::name>("name").reply("keyword_name"),
    field<&CustomKWModel::followNum>("followNum").reply("followed_num"),
    field<&CustomKWModel::valid_num>("valid_num").reply("valid_num"),
    field<&CustomKWModel::first_image>("first_image").reply("first_image"),
    field<&CustomKWModel::first_intro>("first_intro").reply("first_name"),
    field<&CustomKWModel::latestGoodsId>("latestGoodsId").reply("goods_id"),
    field<&CustomKWModel::isFollowed>(),
};

} // namespace

std::span<const RecordField<CustomKWModel>> CustomKWModel::fields() {
    return KeywordFields;
}

std::shared_ptr<CustomKWModel> CustomKWModel::initWithDictionary(const kit::Value& dictionary) {
    auto keyword = std::make_shared<CustomKWModel>();
    // The result of the read is not looked at, so callers get a record and never null.
    readReplyFields(fields(), *keyword, dictionary);
    return keyword;
}
