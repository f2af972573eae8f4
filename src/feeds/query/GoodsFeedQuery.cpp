/*
 * Turns a feed's stage, sort, page and filters into the form pairs of a goods request, and names
 * the stage that follows a short page. The pager moves the stage, page and paging key between
 * replies; pairs() then reads them together with the filters. defListPairs builds an alternative
 * form with its own sort, status and recommend rules, sharing only the footprint pairs.
 */
#include "GoodsFeedQuery.h"

#include "store/FootprintsModel.h"

#include <algorithm>

namespace {

// Kinds of footprint the feed query knows beside those of the store.
constexpr int64_t KindNewGoods = 5;
constexpr int64_t KindHotGoods = 6;
// footprintPairs has no case for this kind, so pairs() adds nothing for it; only defListPairs
// handles it.
constexpr int64_t KindRecommended = 7;
constexpr int64_t KindActivity = 8;

} // namespace

// The first number is sent as sort_type and the second as sort_rule. For price and attention, rule
// 2 is the upward order and 1 the downward one; an unlisted sort falls back to {1, 1}.
GoodsFeedSort GoodsFeedQuery::sortMap(int64_t sortType) {
    switch (sortType) {
    case SortPriceUp:
        return {2, 2};
    case SortPriceDown:
        return {2, 1};
    case SortAttentionUp:
        return {5, 2};
    case SortAttentionDown:
        return {5, 1};
    case SortNewest:
        return {6, 1};
    default:
        return {1, 1};
    }
}

// Stage 5 reads status 2 in every order, so a sorted feed, which goes from the first stage
// straight to 5, sends 1 and then 2.
int64_t GoodsFeedQuery::stageStatus(int64_t stage, int64_t sortType) {
    if (stage == 5) {
        return 2;
    }
    // The default order's last stage lists the other advance notices; a sorted feed never gets
    // there and reads status 1 for it.
    return stage == 6 && sortType == SortDefault ? 2 : 1;
}

// Without a value pairs() leaves is_recommend out altogether, which is how a sorted feed avoids
// splitting its goods into recommended and others. In the default order stages 3 and 5 give 1, and
// the other stages give 2.
std::optional<int64_t> GoodsFeedQuery::stageRecommend(int64_t stage, int64_t sortType) {
    if (sortType != SortDefault || stage < FirstStage || stage > LastStage) {
        return std::nullopt;
    }
    return stage == 3 || stage == 5 ? 1 : 2;
}

// The pager takes nullopt as the end of the feed. In the default order a short page in stage 4
// leads to 5, and one in stage 6 ends the feed. A default-order stage outside the range goes to
// the first stage instead of ending.
std::optional<int64_t> GoodsFeedQuery::stageAfterShortPage(int64_t stage, int64_t sortType) {
    if (sortType != SortDefault) {
        return stage == FirstStage ? std::optional<int64_t>(5) : std::nullopt;
    }
    if (stage < FirstStage || stage > LastStage) {
        return FirstStage;
    }
    return stage == LastStage ? std::nullopt : std::optional<int64_t>(stage + 1);
}

GoodsFeedQuery::Pairs GoodsFeedQuery::footprintPairs(const FootprintsModel& footprint) {
    switch (footprint.fpCat) {
    case FootprintsModel::KindChannel:
        // A stored sub-channel text takes the place of the channel's own id; the id is sent only
        // when that text is empty.
        return {{"channels", footprint.subChannels.empty() ? std::to_string(footprint.fpID) : footprint.subChannels}};
    case FootprintsModel::KindKeyword:
        if (footprint.fpID >= 0) {
            return {{"keyword_id", std::to_string(footprint.fpID)}};
        }
        // A keyword known only by its name is asked for by name, as a search text.
        return {{"keyword_name", footprint.fpName}};
    case FootprintsModel::KindSearchText:
        return {{"keyword_name", footprint.fpName}};
    case KindNewGoods:
        return {{"is_new", "1"}};
    case KindHotGoods:
        return {{"is_hot", "1"}};
    case KindActivity:
        return {{"activity_id", std::to_string(footprint.fpID)}};
    default:
        return {};
    }
}

// Null entries are skipped. Each id is written with a comma after it and the last comma is then
// removed, so 12 and 34 become "12,34". The early return also keeps pop_back away from an empty
// string.
std::string GoodsFeedQuery::joinedSubChannels(const std::vector<std::shared_ptr<SubChannelModel>>& subChannels) {
    std::string joined;
    for (const auto& subChannel : subChannels) {
        if (subChannel) {
            joined += std::to_string(subChannel->channelID) + ",";
        }
    }
    if (joined.size() < 3) {
        return {};
    }
    joined.pop_back();
    return joined;
}

std::string GoodsFeedQuery::panelChannels(const ChannelModel& channel) {
    std::string joined = joinedSubChannels(channel.subChannels);
    return joined.empty() ? std::to_string(channel.channelID) : joined;
}

GoodsFeedQuery::Pairs GoodsFeedQuery::pairs() const {
    GoodsFeedSort sort = sortMap(sortType);
    // The page is held at 1 or more because the pager can leave currentPage at 0 when it steps
    // back from a first page.
    Pairs pairs{
        {"tag_id", std::to_string(tagId)},
        {"status", std::to_string(stageStatus(feedListState, sortType))},
        {"sort_type", std::to_string(sort.sortType)},
        {"sort_rule", std::to_string(sort.sortRule)},
        {"page", std::to_string(std::max<int64_t>(1, currentPage))},
        {"limit", std::to_string(PageLimit)},
        {"shops", shop},
        {"is_total", "1"},
        {"last_create_time_gid", std::to_string(lastCreateTimeGid)},
        {"is_yugao", std::to_string(isYugao)},
        {"sex", std::to_string(sex)},
    };
    if (std::optional<int64_t> recommend = stageRecommend(feedListState, sortType)) {
        pairs.emplace_back("is_recommend", std::to_string(*recommend));
    }
    // A footprint takes precedence, and the panel's choice is read only without one. A chosen
    // promotion tag adds no pair here, since customChannel gives nullptr for it; the only tag sent
    // is tagId.
    if (fpModel) {
        Pairs extra = footprintPairs(*fpModel);
        pairs.insert(pairs.end(), extra.begin(), extra.end());
    } else if (auto channel = customChannel(customData)) {
        pairs.emplace_back("channels", panelChannels(*channel));
    }
    return pairs;
}

// Unlike pairs(), this form sends neither is_yugao nor sex and ignores the panel's category.
GoodsFeedQuery::Pairs GoodsFeedQuery::defListPairs(const GoodsFeedQuery& query) {
    // Only upward price and downward attention keep their own order here; the other sorts are sent
    // as {1, 1}.
    GoodsFeedSort sort = query.sortType == SortPriceUp         ? GoodsFeedSort{2, 2}
                         : query.sortType == SortAttentionDown ? GoodsFeedSort{5, 1}
                                                               : GoodsFeedSort{1, 1};
    int64_t stage = query.feedListState;
    bool staged = stage >= FirstStage && stage <= LastStage;
    int64_t status = staged && stage >= 5 ? 2 : 1;
    // This form sends is_recommend in every case: 1 outside the stages, 0 for a sorted feed,
    // otherwise 1 or 2 by stage. Stage 4 in the default order gives status 1 and recommend 2;
    // stage 5 of a sorted feed gives status 2 and recommend 0.
    int64_t recommend = !staged ? 1 : query.sortType != SortDefault ? 0 : (stage == 3 || stage == 5 ? 1 : 2);
    Pairs pairs{
        {"tag_id", std::to_string(query.tagId)},
        {"status", std::to_string(status)},
        {"sort_type", std::to_string(sort.sortType)},
        {"sort_rule", std::to_string(sort.sortRule)},
        {"page", std::to_string(std::max<int64_t>(1, query.currentPage))},
        {"limit", std::to_string(PageLimit)},
        {"shops", query.shop},
        {"is_total", "1"},
        {"is_recommend", std::to_string(recommend)},
        {"last_create_time_gid", std::to_string(query.lastCreateTimeGid)},
    };
    if (query.fpModel) {
        Pairs extra =
            query.fpModel->fpCat == KindRecommended ? Pairs{{"is_recommend", "1"}} : footprintPairs(*query.fpModel);
        pairs.insert(pairs.end(), extra.begin(), extra.end());
    }
    return pairs;
}

// Stage, page and paging key go back together, because a key left from the old list would not
// belong to a new first page. Sort and filters stay, so a caller can set them before restarting.
void GoodsFeedQuery::restart() {
    feedListState = FirstStage;
    currentPage = 1;
    lastCreateTimeGid = 0;
}
