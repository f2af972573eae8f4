/*
 * Gathers the separate walks into one ordered list of function pointers and supplies the host
 * options they run with. A caller makes a host from walkHostOptions, then calls each entry with
 * that host and a folder, so state left by one walk carries over to the next.
 */
#include "EveryWalk.h"

#include "ActivitiesWalk.h"
#include "ActivityJoiningWalk.h"
#include "ActivityPublishingWalk.h"
#include "ActivityTabWalk.h"
#include "BuyingWalk.h"
#include "CreditExchangeWalk.h"
#include "CreditsWalk.h"
#include "DiscoverWalk.h"
#include "FirstRunWalk.h"
#include "GoodsFeedsWalk.h"
#include "GoodsListWalk.h"
#include "HomeListsWalk.h"
#include "HomeWalk.h"
#include "MineWalk.h"
#include "NoticeWalk.h"
#include "OlderPagesWalk.h"
#include "SearchWalk.h"
#include "ShellWalk.h"
#include "SiftFeedWalk.h"
#include "UnionMemberWalk.h"
#include "UnionWalk.h"
#include "WatchWalk.h"
#include "WidgetWalk.h"

namespace headless {

const std::vector<Walk>& everyWalk() {
    // Built on the first call and shared by later ones. The order matters: walkFirstRun expects
    // the start-up pages and logs a user in, which walkDiscover's comment composer relies on,
    // while walkGoodsFeeds, at the end, moves the clock forward to reminder and sale times.
    static const std::vector<Walk> walks{walkFirstRun,
                                         walkHome,
                                         walkBuying,
                                         walkHomeLists,
                                         walkWidgets,
                                         walkGoodsLists,
                                         walkShell,
                                         walkWatch,
                                         walkSearch,
                                         walkSiftFeed,
                                         walkNotices,
                                         walkDiscover,
                                         walkMine,
                                         walkCredits,
                                         walkCreditExchange,
                                         walkUnion,
                                         walkUnionMember,
                                         walkOlderPages,
                                         walkActivities,
                                         walkActivityTab,
                                         walkActivityJoining,
                                         walkActivityPublishing,
                                         walkGoodsFeeds};
    return walks;
}

HostOptions walkHostOptions() {
    // Options not set here keep their HostOptions defaults, and the caller gets its own copy to
    // adjust.
    HostOptions options;
    options.clockWaitsForReplies = true;
    return options;
}

} // namespace headless
