#pragma once
// The red-envelope activities, one set for every route and page that shows or changes one: those of
// the fixtures (activities/activities.json), their times counted from the first moment the app
// asks the server about activities, and those sellers published through the app (kept); with what users
// did to each, kept too: joins, copied ids and entered codes (by viewer identity, "identity_id" or
// "ac_uid"), views of its preview, shares, ratings and reports (by signed user).
//
// Each activity has two ids: its group id ("id" in lists, "zu_id" in most requests, "ac_id" in an
// activity's "huodong") and its own id ("ac_ids" in lists, "ac_id" in most requests, "zu_id" in
// "huodong"). An id is looked for among the ids of the kind it is asked as first, then among the
// others, as the app sends some ids under the other's name. The ids of activities published through
// the app are of ranges of their own.
//
// Every member may be called from any thread.

#include "Seconds.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace devserver {

class AccountBook;
class ActivityScreenshots;
class KeptState;
class SellerProfiles;

// One activity as it stands at a moment.
struct Activity {
    std::string groupId;
    std::string ownId;
    std::string sellerUid;
    // The seller's sign, for an activity published through the app.
    std::string ownerSign;
    std::string name;
    int64_t start = 0;
    int64_t online = 0;
    // When it filled up; 0 while it is not full.
    int64_t fullAt = 0;
    bool over = false;
    int64_t amountFen = 0;
    int64_t count = 0;
    // The seller's code, which a viewer enters to see the group number.
    std::string code;
    std::string qun;
    // 1 the seller's WeChat id, 2 the seller's QQ number, which viewers add.
    int64_t contactType = 1;
    std::string contact;
};

// One viewer's part in an activity, with when the viewer joined and first entered the code.
struct ActivityJoin {
    std::string qq;
    bool copied = false;
    bool codeDone = false;
    int64_t joinedAt = 0;
    int64_t codeAt = 0;
};

enum class ActivityIdKind { Group, Own };

// Whether the activity list `flag` holds the activity at `now`: 1 those online and not over, any
// other those online, 3 all of the seller with uid `seller`, online or not. No seller ("0" is what
// the app sends for a user outside the union) has none.
bool listedIn(int64_t flag, const Activity& activity, const std::string& seller, int64_t now);

class ActivityBook {
public:
    // An activity's envelopes last an hour at most: every activity is over an hour after its start,
    // when they have gone (a fixture's may be marked over sooner).
    static constexpr int64_t RunsFor = HourSeconds;

    ActivityBook(std::shared_ptr<KeptState> kept, std::shared_ptr<ActivityScreenshots> screenshots,
                 std::shared_ptr<AccountBook> accounts, std::shared_ptr<SellerProfiles> sellers);

    // The fixture's sellers, report reasons and activities; set-up only.
    void load(const nlohmann::json& fixture);

    // `time` as the moment an app request asks at: the first such moment is the one the fixtures'
    // times count from. Pages do not call it: the web view sends no time of the app's, and a page's
    // fallback, the server's clock, would set the fixtures' times off the app's. Until a request
    // fixes the moment, the fixtures' times count from the moment asked.
    int64_t at(int64_t time);

    // Every activity as it stands at `now`: the fixtures' first, then the published ones by id; full
    // since its last envelope was taken (or the fixture's moment), over an hour after its start.
    std::vector<Activity> all(int64_t now) const;
    std::optional<Activity> find(const std::string& id, ActivityIdKind kind, int64_t now) const;

    // The two ids of a new activity published through the app: its own id and its group id.
    std::pair<int64_t, int64_t> newIds();
    void keepPublished(const Activity& activity);
    void erasePublished(const Activity& activity);

    std::optional<ActivityJoin> joinOf(const Activity& activity, const std::string& identity) const;
    std::vector<ActivityJoin> joins(const Activity& activity) const;
    void keepJoin(const Activity& activity, const std::string& identity, const ActivityJoin& join);
    // A viewer joins: the join that takes the activity's last envelope fills it, at the join's time.
    void keepNewJoin(const Activity& activity, const std::string& identity, const ActivityJoin& join);
    // A viewer other than the seller opened the activity's preview: counted once per viewer.
    void noteView(const Activity& activity, const std::string& viewer);
    // A share by the user with this sign (empty: by a visitor).
    void noteShare(const Activity& activity, const std::string& sharerSign);
    // How many times the user with this sign shared activities.
    int64_t sharesBy(const std::string& sign) const;
    // The seller's statistics of the activity at `now` ("tongji"): its viewers, the viewers who
    // copied the seller's id and who entered the code, its shares; how long its envelopes have
    // lasted, how long its viewers took from joining to entering the code on average, and its
    // seller's rank among the sellers by the viewers who copied their ids, the fans they gained.
    nlohmann::json statisticsOf(const Activity& activity, int64_t now) const;

    std::optional<int64_t> scoreBy(const Activity& activity, const std::string& sign) const;
    void keepScore(const Activity& activity, const std::string& sign, int64_t score);
    // 0 for an activity nobody rated.
    double averageScore(const Activity& activity) const;
    bool reportedBy(const Activity& activity, const std::string& sign) const;
    void keepReport(const Activity& activity, const std::string& sign);
    const nlohmann::json& reportReasons() const { return m_reasons; }

    std::vector<std::string> screenshotsOf(const Activity& activity) const;
    // The seller's account as a viewer adds it: avatar, name, id and kind.
    nlohmann::json sellerAccountOf(const Activity& activity, int64_t now) const;
    // A seller (by uid) with the sums of the seller's activities at `now`.
    nlohmann::json sellerInfo(const std::string& uid, int64_t now) const;

private:
    // An activity of the fixture, its times counted from the first moment the app asked.
    struct FixtureActivity {
        Activity activity;
        int64_t startIn = 0;
        int64_t onlineIn = 0;
        std::optional<int64_t> fullIn;
    };
    // The fixtures' activities, then the published ones by id, as they stand at `now` before joins
    // filled them and their time ended them.
    std::vector<Activity> listedAt(int64_t now) const;
    Activity fixtureAt(const FixtureActivity& fixture, int64_t now) const;
    // A published activity as kept; all() gives it its seller's uid.
    Activity publishedAt(const nlohmann::json& kept) const;
    void addFixtureActivity(const nlohmann::json& item);
    // 1 for the seller who gained the most fans, the viewers who copied the seller's id over all of
    // the seller's activities; sellers with as many share a rank.
    int64_t fansRankOf(const std::string& sellerUid, int64_t now) const;
    // The moment the fixtures' times count from; `now` while no request fixed it.
    int64_t epoch(int64_t now) const;

    std::shared_ptr<KeptState> m_kept;
    std::shared_ptr<ActivityScreenshots> m_screenshots;
    std::shared_ptr<AccountBook> m_accounts;
    std::shared_ptr<SellerProfiles> m_sellers;
    std::vector<FixtureActivity> m_fixtures;
    nlohmann::json m_fixtureSellers = nlohmann::json::object(); // by uid
    nlohmann::json m_reasons = nlohmann::json::array();
    mutable std::mutex m_epochMutex;
    std::optional<int64_t> m_epoch;
};

} // namespace devserver
