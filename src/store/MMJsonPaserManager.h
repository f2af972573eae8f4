#pragma once
// The shared reply mapper: turns the API server's replies into the shared records (goods lists
// without the goods the user disliked, articles, group-buy items, sellers, service menus), and
// keeps the changed-goods cache through which every goods list learns of a watch change made
// elsewhere. Lists are called once per reply; "nothing" means no usable reply.

#include "kit/base/Value.h"
#include "kit/ui/Geometry.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class ArticleModel;
class GoodsModel;
class GroupModel;
class TagModel;
class WeiXinModel;
class WsMenuModel;

class MMJsonPaserManager {
public:
    using GoodsList = std::vector<std::shared_ptr<GoodsModel>>;

    static std::shared_ptr<MMJsonPaserManager> sharedPaser();

    // A goods feed reply: the goods of its "data" list in reply order, without null entries,
    // entries the reader refuses and goods the user disliked. "errno" is not looked at.
    std::optional<GoodsList> jsonPaserGoodsWithData(std::string_view body);
    // The goods feed of one tag: the tag picks the cell template and becomes each goods' tag.
    std::optional<GoodsList> jsonPaserGoodsWithDataTagModel(std::string_view body,
                                                            const std::shared_ptr<TagModel>& tag);
    std::optional<std::vector<std::shared_ptr<ArticleModel>>> jsonPaserArticleListWithData(std::string_view body);
    // The group-buy items under `key` of the reply ("data" or "tuangou").
    std::optional<std::vector<std::shared_ptr<GroupModel>>> jsonPaserGroupListWithData(std::string_view body,
                                                                                       const std::string& key);
    // Sellers and service menus from an already read "data" value.
    std::optional<std::vector<std::shared_ptr<WeiXinModel>>> jsonPaserWeiXinListWithData(const kit::Value& list);
    std::optional<std::vector<std::shared_ptr<WsMenuModel>>> jsonPaserWsMenuWithData(const kit::Value& list);

    // One goods object of a general feed (or a single goods reply); nothing when its id, end time,
    // price or one of its six texts cannot be read.
    std::shared_ptr<GoodsModel> jsonPaserOneGoodsWithDictionary(const kit::Value& dictionary);
    // One goods object of a tag's feed.
    std::shared_ptr<GoodsModel> jsonPaserOneGoodsWithDictionaryTagModel(const kit::Value& dictionary,
                                                                        const std::shared_ptr<TagModel>& tag);
    // A goods item inside an article or a shared item (its "shop" is the shop's name).
    std::shared_ptr<GoodsModel> jsonPaserOneArticleGoodsWithDictionary(const kit::Value& dictionary);

    // The goods whose watch state changed last, kept in Library/"RightCacheGoods" across runs.
    void saveRightGoods(const std::shared_ptr<GoodsModel>& goods);
    std::shared_ptr<GoodsModel> getRightGoods();

    // Height of a title in the 15-point bold system font, wrapped at any character within `size`.
    double heightForRowWithTitleString(const std::string& title, kit::ui::Size size);
};
