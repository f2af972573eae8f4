#include "ArticleModel.h"

#include "AttrInfo.h"

#include <optional>
#include <tuple>

namespace {

// The id and the title decide whether an article is usable: a null value is let through empty,
// anything but a non-empty text (a missing key too) refuses the article.
bool requiredText(std::string& field, const kit::Value* found) {
    if (kit::isNull(found)) {
        return true;
    }
    if (!found || !found->is_string() || found->get_ref<const std::string&>().empty()) {
        return false;
    }
    field = found->get<std::string>();
    return true;
}

// Every article has an attribute, the default one when the reply has no "attr" object.
bool readAttribute(std::shared_ptr<AttrInfo>& attribute, const kit::Value* found) {
    attribute = AttrInfo::initAttrInfo();
    if (found) {
        readReplyFields(AttrInfo::fields(), *attribute, *found);
    }
    return true;
}

bool channelList(kit::Value& field, const kit::Value* found) {
    if (found && found->is_array()) {
        field = *found;
    }
    return true;
}

// The picture URLs of the content blocks that are not text blocks (type 1).
bool pictureURLs(std::vector<std::string>& pictures, const kit::Value* content) {
    if (!content || !content->is_array()) {
        return true;
    }
    for (const kit::Value& block : *content) {
        if (!block.is_object() || kit::readInteger(block, "type") == 1) {
            continue;
        }
        const kit::Value* url = kit::member(block, "image_min_url");
        if (url && !url->is_null()) {
            if (std::optional<std::string> text = kit::textOf(*url)) {
                pictures.push_back(*text);
            }
        }
    }
    return true;
}

// The group-buy goods and the banner fields are not archived: they come back empty.
constexpr RecordField<ArticleModel> ArticleFields[] = {
    field<&ArticleModel::article_id>("article_id").reply<requiredText>("article_id"),
    field<&ArticleModel::article_title>("article_title").reply<requiredText>("article_title"),
    field<&ArticleModel::comment_num>("comment_num").reply("comment_num"),
    field<&ArticleModel::create_time>("create_time").reply("create_time"),
    field<&ArticleModel::user_name>("user_name").reply("user_name").inside("user_info"),
    field<&ArticleModel::attr_info>("attrInfo").reply<readAttribute>("attr"),
    field<&ArticleModel::channel_list>("channelList").reply<channelList>("channel_list"),
    field<&ArticleModel::channel_id_list>("channelIdList"),
    field<&ArticleModel::image_list>("imageList").reply<pictureURLs>("content"),
    field<&ArticleModel::content>("content").reply("text"),
    field<&ArticleModel::collection_status>("collection_status").reply("collection_status"),
    field<&ArticleModel::article_url>("article_url").reply("article_url"),
    field<&ArticleModel::article_share_url>("article_share_url").reply("article_share_url"),
    field<&ArticleModel::read_num>("read_num").reply("read_num"),
    field<&ArticleModel::collection_number>("collection_num").reply("collection_num"),
    field<&ArticleModel::is_allow_comment>().reply("is_allow_comment"),
    field<&ArticleModel::image_url>(),
    field<&ArticleModel::loop_id>(),
    field<&ArticleModel::page_value>("page_value").reply("order_value"),
    field<&ArticleModel::goods_name>().reply("goods_name"),
    field<&ArticleModel::goods_image>().reply("goods_image"),
    field<&ArticleModel::price>().reply("price"),
    field<&ArticleModel::group_price>().reply("new_price1"),
    field<&ArticleModel::tg_user_count>().reply("tg_user_count"),
};

} // namespace

std::span<const RecordField<ArticleModel>> ArticleModel::fields() {
    return ArticleFields;
}

std::shared_ptr<ArticleModel> ArticleModel::jsonPaserOneArticleWithDictionary(const kit::Value& dictionary) {
    if (!dictionary.is_object()) {
        return nullptr;
    }
    auto article = std::make_shared<ArticleModel>();
    return readReplyFields(fields(), *article, dictionary) ? article : nullptr;
}
