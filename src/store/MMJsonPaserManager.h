#pragma once
// The shared reply mapper: turns the API server's replies into the shared records (goods lists
// without the goods the user disliked, articles, group-buy items, sellers, service menus), and
// keeps the changed-goods cache through which every goods list learns of a watch change made
// elsewhere. Lists are called once per reply; "nothing" means no usable reply. It also writes the
// user's follow list into the shop table, the channel and keyword caches and the footprint list,
// and keeps the mall attributes and the day's flash-sale slots.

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
class NoticeModel;
class RealShopModel;
class ShopModel;
class TagModel;
class WeiXinModel;
class WsMenuModel;

class MMJsonPaserManager {
public:
    using GoodsList = std::vector<std::shared_ptr<GoodsModel>>;
    // The most records one reply's list gives (a page holds a few dozen); the rest are not read.
    static constexpr size_t MaxListEntries = 2000;
    using ShopList = std::vector<std::shared_ptr<ShopModel>>;
    using MallList = std::vector<std::shared_ptr<RealShopModel>>;
    using NoticeList = std::vector<std::shared_ptr<NoticeModel>>;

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

    // The follow list. A reply of the server's follow-list request: marks that the footprints
    // merge with the followed ones, then maps the body.
    void requestDidFinishLoading(std::string_view body);
    // Maps the follow list the app package carries ("UserAllFollow"); no footprint merge of its own.
    void jsonWithLocalData();
    // Maps one follow-list body into the shop table, the channel and keyword caches and (after a
    // server reply) the footprint list, then posts "refreshShowList". A reply with "errno" not 0
    // or without a "data" object changes nothing and posts nothing.
    void parserJsonFromData(std::string_view body);
    // The shops of a "shop" list; an entry that cannot be read is left out. Becomes tmpArray().
    ShopList jsonPaserShopsWithShopArray(const kit::Value& shops);
    const ShopList& tmpArray() const { return m_tmpArray; }
    // A server reply is waiting for its footprint merge.
    bool refreshFoot() const { return m_refreshFoot; }

    // Stores the mall attributes in "ShopProCacheData" and the shop-attribute table.
    void keyedArchiverShopProArray(const MallList& malls);
    // The attributes of the two marketplaces, from the cache or else the package's bundled cache.
    MallList getShopProDataWithType();

    // The day's flash-sale slots. setNoticeArray keeps the very list given (shared records);
    // noticeArray reads "NoticeData.plist" (or the package's bundled one) while the list is empty.
    void setNoticeArray(NoticeList slots);
    const NoticeList& noticeArray();
    // Reads a reply of the advance-notice request: stores it whole in "NoticeData.plist" when its
    // "data" is a non-empty list (a reply with a null anywhere cannot be stored and is not), and
    // gives the slots of "data" in reply order; nothing when "data" is not a list.
    static std::optional<NoticeList> noticeSlotsFromReply(const kit::Value& reply);

    // Height of a title in the 15-point bold system font, wrapped at any character within `size`.
    double heightForRowWithTitleString(const std::string& title, kit::ui::Size size);

private:
    bool m_refreshFoot = false;
    ShopList m_tmpArray;
    NoticeList m_noticeArray;
};
