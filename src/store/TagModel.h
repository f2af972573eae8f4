#pragma once
// One tag: a tab of the home page, a tag whose goods feed the user opens, a shortcut button of the
// recommend header, or a small label on a goods item. The tag caches store lists of them.

#include "RecordFields.h"

#include "kit/base/Value.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

class TagModel : public ArchivedRecord<TagModel> {
public:
    static constexpr const char* ArchiveClassName = "TagModel";

    // A tag with the defaults every tag list starts from: template 3, type 1, category 100.
    static std::shared_ptr<TagModel> initTag();
    // A tag from a shortcut-tag object of the recommend header; nothing when its "tag_id" is null.
    static std::shared_ptr<TagModel> jsonPaserOneTagWithDictionary(const kit::Value& dictionary);
    static std::shared_ptr<TagModel> initWithDictionary(const kit::Value& dictionary);

    // The readers of a tag object: a shortcut of the recommend header, an entry of a goods item's
    // "goods_tag" (whose id and name the goods reader checks first).
    enum Reader : unsigned { Shortcut = 1, GoodsTag = 2 };
    // The field table: equality, the keyed archive and the tag readers' keys.
    static std::span<const RecordField<TagModel>> fields();

    int64_t tag_id = 0;
    std::string tagDesc;
    std::string tagName;
    int64_t followed_num = 0;
    std::string tagImage;
    std::string icon_url;
    std::string short_title;
    int64_t goods_count = 0;
    bool has_child = false;
    int64_t cellTemplate = 0;
    int64_t tagType = 0;
    double nameWidth = 0;
    int64_t effectCnt = 0;
    int64_t tagCat = 0;
    int64_t isTop = 0;
    int64_t isRemind = 0;
    bool is_business = false;
};
