#include "ArticleModel.h"

#include "AttrInfo.h"
#include "SameRecords.h"

#include <optional>
#include <tuple>

namespace {

// The id and the title decide whether an article is usable: a null value is let through empty,
// anything but a non-empty text (a missing key too) refuses the article.
std::optional<std::string> requiredText(const kit::Value& dictionary, std::string_view key) {
    const kit::Value* value = kit::member(dictionary, key);
    if (value && value->is_null()) {
        return std::string();
    }
    if (!value || !value->is_string() || value->get_ref<const std::string&>().empty()) {
        return std::nullopt;
    }
    return value->get<std::string>();
}

std::vector<std::string> pictureURLs(const kit::Value* content) {
    std::vector<std::string> pictures;
    if (!content || !content->is_array()) {
        return pictures;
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
    return pictures;
}

} // namespace

std::shared_ptr<ArticleModel> ArticleModel::jsonPaserOneArticleWithDictionary(const kit::Value& dictionary) {
    if (!dictionary.is_object()) {
        return nullptr;
    }
    std::optional<std::string> articleID = requiredText(dictionary, "article_id");
    std::optional<std::string> title = requiredText(dictionary, "article_title");
    if (!articleID || !title) {
        return nullptr;
    }
    auto article = std::make_shared<ArticleModel>();
    article->article_id = *articleID;
    article->article_title = *title;
    article->comment_num = kit::readInteger(dictionary, "comment_num");
    article->create_time = kit::readInteger(dictionary, "create_time");
    article->collection_status = kit::readFlag(dictionary, "collection_status");
    article->read_num = kit::readInteger(dictionary, "read_num");
    article->collection_number = kit::readInteger(dictionary, "collection_num");
    article->article_url = kit::readText(dictionary, "article_url");
    article->article_share_url = kit::readText(dictionary, "article_share_url");
    if (const kit::Value* user = kit::member(dictionary, "user_info")) {
        article->user_name = kit::readText(*user, "user_name");
    }
    article->page_value = kit::readText(dictionary, "order_value");
    article->group_price = kit::readDouble(dictionary, "new_price1");
    article->price = kit::readDouble(dictionary, "price");
    article->tg_user_count = kit::readDouble(dictionary, "tg_user_count");
    article->goods_name = kit::readText(dictionary, "goods_name");
    article->goods_image = kit::readText(dictionary, "goods_image");
    article->content = kit::readText(dictionary, "text");
    article->is_allow_comment = kit::readFlag(dictionary, "is_allow_comment");

    article->attr_info = AttrInfo::initAttrInfo();
    if (const kit::Value* attr = kit::member(dictionary, "attr")) {
        article->attr_info->attr_id = kit::readInteger(*attr, "attr_id");
        article->attr_info->attr_name = kit::readText(*attr, "attr_name");
    }
    if (const kit::Value* channels = kit::member(dictionary, "channel_list"); channels && channels->is_array()) {
        article->channel_list = *channels;
    }
    article->image_list = pictureURLs(kit::member(dictionary, "content"));
    return article;
}

bool ArticleModel::operator==(const ArticleModel& other) const {
    auto plain = [](const ArticleModel& a) {
        return std::tie(a.article_id, a.article_title, a.comment_num, a.create_time, a.user_name, a.channel_list,
                        a.channel_id_list, a.image_list, a.content, a.collection_status, a.article_url,
                        a.article_share_url, a.read_num, a.collection_number, a.is_allow_comment, a.image_url,
                        a.loop_id, a.page_value, a.goods_name, a.goods_image, a.price, a.group_price, a.tg_user_count);
    };
    return plain(*this) == plain(other) && sameRecord(attr_info, other.attr_info);
}

std::shared_ptr<ArticleModel> ArticleModel::initWithArchive(const kit::ArchiveReader& archive) {
    auto article = std::make_shared<ArticleModel>();
    article->article_id = archive.decodeText("article_id");
    article->article_title = archive.decodeText("article_title");
    article->comment_num = archive.decodeInteger("comment_num");
    article->create_time = archive.decodeInteger("create_time");
    article->user_name = archive.decodeText("user_name");
    article->attr_info = archive.decodeObject<AttrInfo>("attrInfo");
    if (std::optional<kit::Value> channels = archive.decodeValue("channelList"); channels && channels->is_array()) {
        article->channel_list = std::move(*channels);
    }
    if (std::optional<kit::Value> ids = archive.decodeValue("channelIdList"); ids && ids->is_array()) {
        article->channel_id_list = std::move(*ids);
    }
    if (std::optional<kit::Value> images = archive.decodeValue("imageList"); images && images->is_array()) {
        for (const kit::Value& image : *images) {
            if (image.is_string()) {
                article->image_list.push_back(image.get<std::string>());
            }
        }
    }
    article->collection_status = archive.decodeBool("collection_status");
    article->article_url = archive.decodeText("article_url");
    article->article_share_url = archive.decodeText("article_share_url");
    article->content = archive.decodeText("content");
    article->read_num = archive.decodeInteger("read_num");
    article->collection_number = archive.decodeInteger("collection_num");
    article->page_value = archive.decodeText("page_value");
    return article;
}

void ArticleModel::encodeWithArchive(kit::ArchiveWriter& archive) const {
    archive.encodeText("article_id", article_id);
    archive.encodeText("article_title", article_title);
    archive.encodeInteger("comment_num", comment_num);
    archive.encodeInteger("create_time", create_time);
    archive.encodeText("user_name", user_name);
    if (attr_info) {
        archive.encodeObject("attrInfo", *attr_info);
    }
    archive.encodeValue("channelList", channel_list);
    archive.encodeValue("channelIdList", channel_id_list);
    archive.encodeValue("imageList", kit::Value(image_list));
    archive.encodeBool("collection_status", collection_status);
    archive.encodeText("article_url", article_url);
    archive.encodeText("article_share_url", article_share_url);
    archive.encodeText("content", content);
    archive.encodeInteger("read_num", read_num);
    archive.encodeInteger("collection_num", collection_number);
    archive.encodeText("page_value", page_value);
}
