#pragma once
// One article of the article feed: title, counters, author, attribute mark, channels, pictures,
// links and, for group-buy articles, the goods with its prices. The article lists keep archives of
// article lists as their caches.

#include "RecordFields.h"

// The channel list is kept as the server sent it, so the record needs the complete value type.
#include <nlohmann/json.hpp>

#include "kit/base/Value.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class AttrInfo;

class ArticleModel : public ArchivedRecord<ArticleModel> {
public:
    static constexpr const char* ArchiveClassName = "ArticleModel";

    // One article object of a reply; nothing when its id or title is missing or empty.
    static std::shared_ptr<ArticleModel> jsonPaserOneArticleWithDictionary(const kit::Value& dictionary);

    // The field table: equality, the keyed archive and the article reader's keys.
    static std::span<const RecordField<ArticleModel>> fields();

    std::string article_id;
    std::string article_title;
    int64_t comment_num = 0;
    int64_t create_time = 0;
    std::string user_name;
    std::shared_ptr<AttrInfo> attr_info;
    // Channel objects with "channel_id" and "channel_name", as the server sends them.
    kit::Value channel_list = kit::Value::array();
    kit::Value channel_id_list = kit::Value::array();
    std::vector<std::string> image_list;
    std::string content;
    bool collection_status = false;
    std::string article_url;
    std::string article_share_url;
    int64_t read_num = 0;
    int64_t collection_number = 0;
    bool is_allow_comment = false;
    std::string image_url;
    std::string loop_id;
    std::string page_value;
    std::string goods_name;
    std::string goods_image;
    double price = 0;
    double group_price = 0;
    double tg_user_count = 0;
};
