/*
 * Builds the HTML of the activity list and the energy page on each request, and registers these
 * two with a fixed announcement page. A list request reads its query values, takes the activities
 * from the book as they stand at one moment, filters them and turns each into a block with its
 * state and the viewer's marks. The energy page derives its total from counts in the ledger and
 * the book. The handlers read through one shared holder of the three stores and change nothing in
 * them.
 */
#include "ActivityPages.h"

#include "AccountBook.h"
#include "ActivityBook.h"
#include "CreditLedger.h"
#include "DevServer.h"
#include "JsonFields.h"
#include "Seconds.h"
#include "ShopTime.h"
#include "WebPageBridge.h"

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace devserver {

namespace {

// Energy is worked out anew on each view, not stored: 3 friends and 4 shares give 3 * 10 + 4 * 2 =
// 38.
constexpr int64_t EnergyPerFriend = 10;
constexpr int64_t EnergyPerShare = 2;

// The order of the checks decides the word, as several can hold at once: an activity that filled
// up and then ended is shown as ended, not full. Both time limits count as reached at the exact
// moment, so one with `start` equal to `now` is already running.
std::string stateOf(const Activity& activity, int64_t now) {
    if (activity.over) {
        return "已结束";
    }
    if (activity.online > now) {
        return "未上线";
    }
    if (activity.fullAt != 0) {
        return "已满员";
    }
    return activity.start > now ? "即将开抢" : "开抢中";
}

struct ActivityPageBook {
    std::shared_ptr<ActivityBook> book;
    std::shared_ptr<AccountBook> accounts;
    std::shared_ptr<CreditLedger> ledger;

    // `viewer` and `asker` are different kinds of id: joins are looked up by the viewer's
    // identity, ownership by the seller's uid. Either may be empty, which leaves out its mark.
    std::string activityHTML(const Activity& activity, const std::string& viewer, const std::string& asker,
                             int64_t now) const {
        std::string marks = stateOf(activity, now);
        if (!asker.empty() && activity.sellerUid == asker) {
            marks += " · 我发布的";
        }
        if (std::optional<ActivityJoin> join = viewer.empty() ? std::nullopt : book->joinOf(activity, viewer)) {
            marks += join->codeDone ? " · 已完成任务" : " · 已参加";
        }
        return "<div class=\"activity\" data-id=\"" + activity.groupId + "\">" + paragraph(activity.name + "的红包") +
               paragraph(std::to_string(activity.amountFen / 100) + "元 · " + std::to_string(activity.count) +
                         "个红包 · " + beijingTime(activity.start, "%m月%d日 %H:%M") + " 开抢") +
               paragraph(marks) + "</div>";
    }

    Reply listPage(const ReceivedRequest& received) const {
        // One moment serves the whole page, so filter and state words agree. It does not go
        // through the book's at(), which would fix the moment the fixtures' times count from.
        int64_t now = pageTime(received);
        std::string seller = pageValue(received, "user_id");
        std::string viewer = pageValue(received, "identity_id");
        // A missing or non-numeric flag becomes 0, which listedIn() treats like 2: the activities
        // online.
        int64_t flag = std::atoll(pageValue(received, "flag").c_str());
        std::string body;
        // The activity asked for is shown whatever the flag says, so a link to one already over
        // still works.
        std::optional<Activity> first = book->find(pageValue(received, "zu_id"), ActivityIdKind::Group, now);
        if (first) {
            body += activityHTML(*first, viewer, seller, now);
        }
        if (pageValue(received, "no_list") != "1") {
            for (const Activity& activity : book->all(now)) {
                // Skips the activity already put first, so it does not appear twice.
                if ((!first || activity.groupId != first->groupId) && listedIn(flag, activity, seller, now)) {
                    body += activityHTML(activity, viewer, seller, now);
                }
            }
        }
        if (body.empty()) {
            body = paragraph("暂时没有红包活动。");
        }
        return bridgePage("我的红包活动", paragraph("你发起和参加的红包活动都在这里，分享给好友一起抢。") + body,
                          {{"检查新版本", {{"action", "checkVersion"}}}});
    }

    Reply energyPage(const ReceivedRequest& received) const {
        std::string body = paragraph("邀请好友、分享活动都能赚体力，体力越多，抢到红包的机会越大。");
        // Without a known user the page keeps just the general invitation; otherwise the user's
        // figures go before it.
        if (std::optional<nlohmann::json> user = accounts->withUid(pageValue(received, "userId"))) {
            std::string sign = textOf(*user, "user_sign");
            int64_t friends = ledger->timesAwarded(sign, InviteFriendTask);
            int64_t shares = book->sharesBy(sign);
            body =
                paragraph("你的体力：" + std::to_string(friends * EnergyPerFriend + shares * EnergyPerShare),
                          "energy") +
                paragraph("已邀请好友" + std::to_string(friends) + "位，分享活动" + std::to_string(shares) + "次。") +
                body;
        }
        return bridgePage("赚体力", body, {});
    }
};

} // namespace

void addActivityPages(DevServer& server, std::shared_ptr<ActivityBook> book, std::shared_ptr<AccountBook> accounts,
                      std::shared_ptr<CreditLedger> ledger) {
    // The handlers capture this pointer by value, which keeps the stores alive after this function
    // returns.
    auto pages = std::make_shared<ActivityPageBook>();
    pages->book = std::move(book);
    pages->accounts = std::move(accounts);
    pages->ledger = std::move(ledger);
    addPageRoute(server, "Weitpl/newredenvelope", [](const ReceivedRequest&) {
        return bridgePage("露米官方红包活动", paragraph("每晚八点开抢，红包直接发到微信群。"),
                          {{"检查新版本", {{"action", "checkVersion"}}}});
    });
    addPageRoute(server, "Weitpl/redEnlpActivityList",
                 [pages](const ReceivedRequest& received) { return pages->listPage(received); });
    addPageRoute(server, "Weitpl/getHP",
                 [pages](const ReceivedRequest& received) { return pages->energyPage(received); });
}

} // namespace devserver
