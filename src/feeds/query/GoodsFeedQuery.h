#pragma once
// The one request form of the goods feeds of a tag, a footprint entry or a channel (POST
// "Goods/getTagGoodsList_v1/"): what is listed, in which order, with which filters, at which
// paging stage and page, written as one ordered list of pairs. The same pairs make the signed
// path form and the form-encoded body, so a value holding "&", "=", "%", "/" or "+" never adds or
// moves a pair.
//
// How a list uses it: a feed screen owns a GoodsFeedPager (GoodsFeedPager.h), sets the pager's
// `query()` (tag id, footprint, sort type, sex, sale status, shops, panel choice) and calls
// `restart()`; pull-up and auto-load call `requestNextPage()`. A list whose request differs (its
// own endpoint, fewer pairs, another stage rule) builds its pairs from the pieces here (`sortMap`,
// `stageStatus`, `stageRecommend`, `footprintPairs`, `panelChannels`) and gives the pager a
// form of its own (`GoodsFeedPager::setForm`).

#include "FeedCustomData.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class FootprintsModel;

// The server's order of a sort type: `sort_rule` 2 is ascending, 1 descending.
struct GoodsFeedSort {
    int64_t sortType = 1;
    int64_t sortRule = 1;
};

struct GoodsFeedQuery {
    using Pairs = std::vector<std::pair<std::string, std::string>>;

    static constexpr const char* GoodsPath = "Goods/getTagGoodsList_v1/";
    // Goods a page asks for.
    static constexpr int64_t PageLimit = 40;
    // The staged default order walks stages 3 to 6; a sorted feed stages 3 and 5.
    static constexpr int64_t FirstStage = 3;
    static constexpr int64_t LastStage = 6;
    // The shops of both malls, of Tmall only and of Taobao only.
    static constexpr const char* BothMalls = "441981,337590";
    static constexpr const char* TmallOnly = "337590";
    static constexpr const char* TaobaoOnly = "441981";

    // Sort types, one vocabulary for every goods list.
    enum SortType : int64_t {
        SortDefault = 0,
        SortPriceUp = 1,
        SortPriceDown = 2,
        SortAttentionUp = 3,
        SortAttentionDown = 4,
        SortNewest = 5,
    };

    static GoodsFeedSort sortMap(int64_t sortType);
    // The `status` pair of a stage.
    static int64_t stageStatus(int64_t stage, int64_t sortType);
    // The `is_recommend` pair of a stage: only in the staged default order.
    static std::optional<int64_t> stageRecommend(int64_t stage, int64_t sortType);
    // The stage that follows a short page; nothing when the feed ends there.
    static std::optional<int64_t> stageAfterShortPage(int64_t stage, int64_t sortType);
    // What a footprint entry adds to the request (channels, keyword id or name, new, hot,
    // activity); nothing for shops, kind 7 and unknown kinds.
    static Pairs footprintPairs(const FootprintsModel& footprint);
    // A channel's sub-channel ids joined by ",", when that makes at least 3 characters; "" else
    // (a single one-digit sub-channel counts as none).
    static std::string joinedSubChannels(const std::vector<std::shared_ptr<SubChannelModel>>& subChannels);
    // The `channels` value of a category chosen in the filter panel: its sub-channels, or its own id.
    static std::string panelChannels(const ChannelModel& channel);

    // The pairs of a footprint goods page and of the free goods feed: their own sort map (price up,
    // attention down, else the default), `is_recommend` and `last_create_time_gid` always (0 with
    // a sort in the stages), no `is_yugao` or `sex`, and the footprint part, kind 7 adding a second
    // `is_recommend` of 1.
    static Pairs defListPairs(const GoodsFeedQuery& query);

    // The pairs of the current page, in the order the server documents.
    Pairs pairs() const;
    // Back to the first page of the first stage (the list is emptied by the pager).
    void restart();

    // 0 without a tag.
    int64_t tagId = 0;
    std::shared_ptr<FootprintsModel> fpModel;
    // The filter panel's fourth group; a category is sent as `channels` when no footprint is set.
    FeedCustomData customData;
    int64_t sortType = SortDefault;
    // 0 all, 1 male, 2 female.
    int64_t sex = 0;
    // 0 goods on sale, 1 advance notices.
    int64_t isYugao = 0;
    std::string shop = BothMalls;
    int64_t feedListState = FirstStage;
    // Never sent below 1.
    int64_t currentPage = 1;
    // The paging key of the last goods of the last full page; 0 at every stage start.
    int64_t lastCreateTimeGid = 0;
};
