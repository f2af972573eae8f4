/*
 * Builds sample records filled with fixed, recognizable values. Larger records are put together
 * from smaller ones: the goods take the shop and tags, and the channel takes its sub-channels, so
 * nested data is covered too. Many ids lie above 2147483647, the largest signed 32-bit number, so
 * an id cut to 32 bits comes back changed. Tests compare against these exact values, so changing
 * one here can change what a test expects elsewhere.
 */
#include "FullRecords.h"

#include "ArticleModel.h"
#include "AttentionModel.h"
#include "AttrInfo.h"
#include "ChannelModel.h"
#include "CustomKWModel.h"
#include "FootprintsModel.h"
#include "GoodsModel.h"
#include "PVModel.h"
#include "RealShopModel.h"
#include "ShopModel.h"
#include "TagModel.h"
#include "UserInfo.h"

#include <nlohmann/json.hpp>

// Id and name are the only things that vary. Two tags made here agree in all the other fields set
// below, so tests can tell them apart by those two alone.
std::shared_ptr<TagModel> fullTag(int64_t id, const std::string& name) {
    std::shared_ptr<TagModel> tag = TagModel::initTag();
    tag->tag_id = id;
    tag->tagName = name;
    tag->tagDesc = "冬季保暖好物";
    tag->followed_num = 3021;
    tag->tagImage = "http://img.example.com/tag.png";
    tag->cellTemplate = 2;
    tag->tagType = 4;
    // Has more digits than a float can hold, so a detour through a float changes the value.
    tag->nameWidth = 27.123456789;
    tag->effectCnt = 88;
    tag->isTop = 1;
    tag->isRemind = 1;
    tag->is_business = true;
    return tag;
}

// Adds four fields that fullTag leaves unset. As they are not archived, a tag from here does not
// come back equal from an archive, while this says nothing against a tag from fullTag.
std::shared_ptr<TagModel> fullShortcutTag() {
    std::shared_ptr<TagModel> tag = fullTag(3000000009, "羊毛");
    tag->icon_url = "http://img.example.com/icon.png";
    tag->short_title = "短";
    tag->goods_count = 5;
    tag->has_child = true;
    return tag;
}

std::shared_ptr<ShopModel> fullShop() {
    std::shared_ptr<ShopModel> shop = ShopModel::initShop();
    shop->shopID = 3000000001;
    shop->shopName = "韩都衣舍旗舰店";
    shop->shopIntro = "天猫";
    shop->bigLogo = "http://img.example.com/b.png";
    shop->tinyLogo = "http://img.example.com/t.png";
    shop->valid_num = 120;
    shop->isFollowed = true;
    shop->followNum = 999;
    shop->first_image = "http://img.example.com/f.jpg";
    // The text contains "%o", which printf-style formatting would take for a conversion. If the
    // text were ever used as a format, it would come back altered.
    shop->first_intro = "新品 5%off";
    shop->latestGoodsId = 3000000777;
    return shop;
}

// The widest record here: plain numbers, texts, flags, a nested shop, a single tag and a list of
// tags. A field added to GoodsModel needs a value here as well, or its loss in an archive goes
// unnoticed.
std::shared_ptr<GoodsModel> fullGoods() {
    auto goods = std::make_shared<GoodsModel>();
    goods->channelID = 12;
    goods->channelName = "服饰";
    goods->collection_count = 2345;
    goods->collection_status = 1;
    goods->goods_endtime = 1797123456;
    goods->publish_time = 1797000000;
    goods->feed_id = 3000000123;
    // Single quotes end a string in SQL, and "%o" is a printf conversion, so this title shows
    // whether text is passed on unchanged by code that builds statements or formats.
    goods->title = "韩都衣舍 加厚羊毛大衣 'limited' 5%off";
    goods->goods_image = "http://img.example.com/coat.jpg";
    goods->goods_min_image = "http://img.example.com/coat_s.jpg";
    goods->goods_short_url = "http://s.example.com/short";
    goods->goods_new_url = "http://s.example.com/new";
    goods->goods_url_for_ios = "http://s.example.com/ios";
    goods->goods_image_height = 800;
    goods->goods_image_width = 640;
    // A float near this size moves in steps of 0.0078125, so narrowing would turn 123456.78 into
    // 123456.78125.
    goods->price = 123456.78;
    goods->radar_lprice = 12.3;
    goods->radar_mprice = 259.9;
    goods->marketPrice = 599.0;
    goods->radar = "雷达";
    goods->radar_tip = "近30天最低价";
    goods->shopModel = fullShop();
    // fullShop sets 999, so the nested shop differs from a shop made by fullShop in this one
    // field. Compare it with the shop of another fullGoods record, not with fullShop directly.
    goods->shopModel->followNum = 0;
    goods->hasPriceRate = true;
    goods->has_wap = true;
    goods->activityname = "双12";
    goods->activity_id = 54;
    // Uses the same id as channelID above, but a name that differs from channelName, so a mix-up
    // of the two names shows.
    goods->tagModel = fullTag(12, "女装");
    // Two entries with different ids show a changed order as well as a lost entry, and the second
    // id needs more than 31 bits.
    goods->tagArray = {fullTag(5, "大衣"), fullTag(3000000009, "羊毛")};
    goods->saleCount = 1520;
    goods->cellTemplate = 4;
    goods->paperPrice = 45.5;
    goods->is_hot = true;
    goods->is_recommend = true;
    goods->is_freeShip = true;
    goods->comment = "小编推荐";
    goods->update_price_time = 1797000001;
    goods->index = 7;
    goods->last_create_time_gid = 1797030000;
    goods->first_create_time = 1797030000;
    goods->priceFlag = true;
    goods->details_words = "拍下立减";
    goods->hotGoods_count = 87;
    goods->showNewTag = true;
    return goods;
}

std::shared_ptr<ArticleModel> fullArticle() {
    auto article = std::make_shared<ArticleModel>();
    article->article_id = "8801";
    article->article_title = "冬季护肤指南";
    article->comment_num = 36;
    article->create_time = 1797000000;
    article->user_name = "美妆小编";
    article->attr_info = AttrInfo::initAttrInfo();
    article->attr_info->attr_id = 1;
    article->attr_info->attr_name = "热门";
    // The outer braces list the elements of the array and the inner pairs form one object, so this
    // is a list holding a single object. Its channel_id is a text, while the list below holds 25
    // as a number, so a conversion between the two shows.
    article->channel_list = kit::Value::array({{{"channel_id", "25"}, {"channel_name", "福利"}}});
    // The null must keep its place: a reader that drops it returns one element instead of two.
    article->channel_id_list = kit::Value::array({25, nullptr});
    article->image_list = {"http://img.example.com/a.jpg", "http://img.example.com/b.jpg"};
    article->content = "全文";
    article->collection_status = true;
    article->article_url = "http://api.example.com/a";
    article->article_share_url = "http://api.example.com/s";
    article->read_num = 10234;
    article->collection_number = 88;
    article->page_value = "5501";
    article->is_allow_comment = true;
    article->image_url = "http://img.example.com/banner.jpg";
    article->loop_id = "3";
    article->goods_name = "大闸蟹";
    article->goods_image = "http://img.example.com/crab.jpg";
    article->price = 398;
    article->group_price = 9.9;
    article->tg_user_count = 1205;
    return article;
}

std::shared_ptr<AttentionModel> fullPicture() {
    auto picture = std::make_shared<AttentionModel>();
    picture->object_id = "9001";
    picture->article_id = "311";
    picture->article_title = "冬天的第一件羽绒服";
    picture->image_url = "http://img.example.com/p/9001.jpg";
    picture->image_desc = "白色短款";
    return picture;
}

std::shared_ptr<RealShopModel> fullMall() {
    std::shared_ptr<RealShopModel> mall = RealShopModel::initRealShopModel();
    mall->shopName = "京东";
    mall->shopID = 2;
    mall->loginUrl = "https://m.example.com/login";
    mall->shopping_cart = "https://m.example.com/cart";
    mall->backMoney = "返现3%";
    mall->goodsPay = "货到付款";
    mall->supPostagePrice = 99;
    mall->tryCenterUrl = "https://m.example.com/try";
    return mall;
}

std::shared_ptr<UserInfo> fullUser() {
    std::shared_ptr<UserInfo> user = UserInfo::initUserInfo();
    user->user_name = "小林";
    // The quote in the middle shows whether the sign survives being written into a quoted SQL
    // text.
    user->user_sign = "abc'123";
    return user;
}

// The position carries the same pvID as its page, which ties the two together. Counts and times
// differ between them, 3 against 2 and one second apart, so values read from the wrong level show.
std::shared_ptr<PVModel> fullPage() {
    auto page = std::make_shared<PVModel>();
    page->pvID = "C00";
    page->pvCnt = 3;
    page->pvLastUdp = 1797000000;
    auto position = std::make_shared<PosModel>();
    position->pvID = "C00";
    position->posID = "P00";
    position->posCnt = 2;
    position->posLastUdp = 1797000001;
    page->posArray = {position};
    return page;
}

// The parent id 12 is the channelID that fullChannel sets, so these fit as its children. Only the
// id varies from one to the next.
std::shared_ptr<SubChannelModel> fullSubChannel(int64_t id) {
    auto channel = std::make_shared<SubChannelModel>();
    channel->channelID = id;
    channel->channelPID = 12;
    channel->isFollowed = true;
    channel->title = "羊毛大衣";
    channel->ios_fengmian_icon_url = "http://img.example.com/sub.png";
    channel->desc = "冬季必备";
    channel->frequency = 3021;
    channel->valid_num = 88;
    channel->chaodi = 2;
    channel->first_image = "http://img.example.com/first.jpg";
    channel->first_intro = "新品 5%off";
    channel->latestGoodsId = 3000000777;
    return channel;
}

std::shared_ptr<ChannelModel> fullChannel() {
    auto channel = std::make_shared<ChannelModel>();
    channel->channelID = 12;
    channel->channelPID = 1;
    channel->isFollowed = true;
    channel->title = "服饰";
    channel->ios_fengmian_icon_url = "http://img.example.com/channel.png";
    channel->desc = "衣服鞋帽";
    channel->frequency = 12000;
    channel->valid_num = 176;
    channel->chaodi = 1;
    channel->first_image = "http://img.example.com/top.jpg";
    channel->first_intro = "今日上新";
    channel->latestGoodsId = 3000000778;
    // The children differ from the parent in title, counts and images, so a reader that confuses
    // the levels is caught. One small and one large id cover both widths.
    channel->subChannels = {fullSubChannel(121), fullSubChannel(3000000122)};
    return channel;
}

std::shared_ptr<CustomKWModel> fullKeyword() {
    auto keyword = std::make_shared<CustomKWModel>();
    keyword->keyword_id = 3000000042;
    keyword->name = "羽绒服";
    keyword->followNum = 5120;
    keyword->valid_num = 36;
    keyword->first_image = "http://img.example.com/kw.jpg";
    keyword->first_intro = "轻薄款";
    keyword->latestGoodsId = 3000000779;
    // A keyword that MonitorManager stores and reads back has this flag cleared, so a comparison
    // after that trip must clear it in the expected record first.
    keyword->isFollowed = true;
    return keyword;
}

std::shared_ptr<FootprintsModel> fullFootprint() {
    std::shared_ptr<FootprintsModel> footprint = FootprintsModel::initFootprintsModel();
    footprint->fpID = 3000000043;
    footprint->fpName = "韩都衣舍";
    footprint->fpLatestGoodsId = 3000000780;
    footprint->fpCat = FootprintsModel::KindShop;
    footprint->fPinup = true;
    footprint->fpLogo = "http://img.example.com/logo.png";
    footprint->subChannels = "121,122";
    footprint->showRedPoint = true;
    footprint->looked = true;
    // The footprint list stores this width as a float, so an expected value has to be narrowed
    // before it is compared with what is read back.
    footprint->nameWidth = 41.123456789;
    footprint->fpDesc = "天猫";
    return footprint;
}
