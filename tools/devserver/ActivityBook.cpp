/*
 * Brings two sources of activities into one list for a given time: fixtures, whose times are
 * offsets from an epoch, and published activities, kept as records with absolute times. all()
 * builds that list afresh at each call, and find(), the fans rank and the seller's totals are
 * worked out from it. Joins, views, shares, scores and reports are separate KeptState records
 * under the activity's group id, while screenshots go by its own id. The first at() call sets the
 * epoch; until then the fixtures' times are counted from whatever time is asked about.
 */
#include "ActivityBook.h"

#include "AccountBook.h"
#include "ActivityScreenshots.h"
#include "FixtureFiles.h"
#include "JsonFields.h"
#include "KeptState.h"
#include "SellerProfiles.h"

#include <algorithm>
#include <map>

namespace devserver {

namespace {

// Ids of the activities load() makes for "open_pool", counted up from here: the third one gets
// group id 9103 and own id 7103.
constexpr int64_t PoolFirstID = 9101;
constexpr int64_t PoolFirstAcID = 7101;
// Published activities' ids, apart from the fixtures' (own ids from 7001, group ids from 9001).
constexpr int64_t FirstPublishedOwnID = 501;
constexpr int64_t FirstPublishedGroupID = 8001;
// The published activities by group id.
constexpr const char* PublishedActivityKind = "published activity";
// By group id, then by the joining identity, the viewer, the sharer's sign, or the rater's or
// reporter's sign.
constexpr const char* ActivityJoinKind = "activity join";
constexpr const char* ActivityViewKind = "activity view";
constexpr const char* ActivityShareKind = "activity share";
constexpr const char* ActivityScoreKind = "activity score";
constexpr const char* ActivityReportKind = "activity report";
// By group id: when the last envelope was taken, for the activities that joins filled.
constexpr const char* ActivityFullKind = "activity full";
// A share by nobody signed in.
constexpr const char* VisitorSharer = "-";

nlohmann::json keptJoin(const ActivityJoin& join) {
    return {{"qq", join.qq},
            {"copied", join.copied},
            {"code_done", join.codeDone},
            {"joined_at", join.joinedAt},
            {"code_at", join.codeAt}};
}

// Reads the keys keptJoin() writes, so a key renamed in one must be renamed in the other. The
// fields are filled by position, in the order ActivityJoin declares them.
ActivityJoin joinFrom(const nlohmann::json& kept) {
    return {kept.value("qq", ""), kept.value("copied", false), kept.value("code_done", false),
            wholeNumber(kept, "joined_at"), wholeNumber(kept, "code_at")};
}

// From its start until it filled up, or until `now` while it runs, an hour at most.
int64_t lastedFor(const Activity& activity, int64_t now) {
    int64_t end = activity.start + ActivityBook::RunsFor;
    // A fullAt of 0 means the envelopes have not run out.
    if (activity.fullAt != 0) {
        end = std::min(end, activity.fullAt);
    }
    // With a start at 10000 and the last envelope taken at 10900, this gives 600 at 10600 and
    // stays at 900 from 10900 on. Before the start the difference is negative, and 0 is given
    // instead.
    return std::max<int64_t>(0, std::min(end, now) - activity.start);
}

// The average time from a join to its code, over the joins whose code was entered; 0 for none.
int64_t averageTimeToCode(const std::vector<ActivityJoin>& joins) {
    int64_t total = 0;
    int64_t counted = 0;
    for (const ActivityJoin& join : joins) {
        // A code time earlier than its join would count as negative and pull the average down, so
        // such a join is left out of both the sum and the count.
        if (join.codeDone && join.codeAt >= join.joinedAt) {
            total += join.codeAt - join.joinedAt;
            ++counted;
        }
    }
    // Whole-number division drops the rest: times of 10 and 15 average to 12.
    return counted == 0 ? 0 : total / counted;
}

bool hasId(const Activity& activity, const std::string& id, ActivityIdKind kind) {
    return (kind == ActivityIdKind::Group ? activity.groupId : activity.ownId) == id;
}

} // namespace

ActivityBook::ActivityBook(std::shared_ptr<KeptState> kept, std::shared_ptr<ActivityScreenshots> screenshots,
                           std::shared_ptr<AccountBook> accounts, std::shared_ptr<SellerProfiles> sellers)
    : m_kept(std::move(kept)), m_screenshots(std::move(screenshots)), m_accounts(std::move(accounts)),
      m_sellers(std::move(sellers)) {}

// The seller's contact is copied out of m_fixtureSellers here, so the sellers must be loaded
// before. The start, online and full times stay offsets in the FixtureActivity until fixtureAt()
// turns them into times.
void ActivityBook::addFixtureActivity(const nlohmann::json& item) {
    FixtureActivity fixture;
    Activity& activity = fixture.activity;
    activity.groupId = std::to_string(item.value("id", int64_t(0)));
    activity.ownId = std::to_string(item.value("ac_id", int64_t(0)));
    activity.sellerUid = item.value("seller", "");
    activity.name = item.value("name", "");
    activity.over = item.value("over", false);
    // The fixture gives the amount in units of a hundred fen: 12 becomes 1200.
    activity.amountFen = item.value("money", int64_t(0)) * 100;
    activity.count = item.value("count", int64_t(0));
    activity.code = item.value("code", "");
    activity.qun = item.value("qun", "");
    const nlohmann::json seller = m_fixtureSellers.value(activity.sellerUid, nlohmann::json::object());
    activity.contactType = seller.value("account_type", int64_t(1));
    activity.contact = seller.value("account_id", "");
    fixture.startIn = item.value("start_in", int64_t(0));
    fixture.onlineIn = item.value("online_in", int64_t(0));
    // Without "full_in" the offset stays unset, and the activity fills up only through the record
    // keepNewJoin() makes.
    if (item.contains("full_in")) {
        fixture.fullIn = item["full_in"].get<int64_t>();
    }
    m_screenshots->seed(activity.ownId, item.value("screens", std::vector<std::string>()));
    int64_t rater = 0;
    // The raters are numbered from 1 within each activity, so loading the same fixture again
    // writes to the same keys ("fixture-1", "fixture-2") instead of adding further ratings to the
    // average.
    for (int64_t score : item.value("scores", std::vector<int64_t>())) {
        m_kept->put(ActivityScoreKind, activity.groupId, "fixture-" + std::to_string(++rater), score);
    }
    m_fixtures.push_back(std::move(fixture));
}

void ActivityBook::load(const nlohmann::json& fixture) {
    // The sellers come first because addFixtureActivity() looks up each activity's contact among
    // them.
    for (const auto& seller : fixtureMember(fixture, "sellers", nlohmann::json::array())) {
        m_fixtureSellers[seller.value("uid", "")] = seller;
    }
    // The present reasons are handed over as the fallback for a fixture that has none.
    m_reasons = fixtureMember(fixture, "reasons", m_reasons);
    for (const auto& item : fixtureMember(fixture, "activities", nlohmann::json::array())) {
        addFixtureActivity(item);
    }
    int64_t pool = fixture.value("open_pool", int64_t(0));
    for (int64_t at = 0; at < pool; ++at) {
        // For `at` 2 this makes group id 9103 and own id 7103, starting 7200 + 1200 = 8400 seconds
        // after the epoch, with an amount of 12 and qun "7702". The online time lies an hour
        // before the epoch, so the pool is listed from the beginning although none of it has
        // started.
        addFixtureActivity({{"id", PoolFirstID + at},
                            {"ac_id", PoolFirstAcID + at},
                            {"seller", "503"},
                            {"name", "木木"},
                            {"start_in", 7200 + 600 * at},
                            {"online_in", -3600},
                            {"money", 10 + at},
                            {"count", 5},
                            {"code", "55"},
                            {"qun", "770" + std::to_string(at)}});
    }
}

// Flag 3 asks for one seller's activities and shows them even before they are online; an empty
// seller or "0" matches nothing. Any other flag hides what is not yet online, and flag 1 also
// drops what is over. The activity should come from all(), which works out `over` for the time
// asked.
bool listedIn(int64_t flag, const Activity& activity, const std::string& seller, int64_t now) {
    if (flag == 3) {
        return !seller.empty() && seller != "0" && activity.sellerUid == seller;
    }
    return activity.online <= now && (flag != 1 || !activity.over);
}

// Hands the time back unchanged, but the first call also fixes it as the epoch. After a first
// at(5000), epoch(9000) answers 5000; without one it answers 9000. Both take the mutex, since
// requests may come in on several threads.
int64_t ActivityBook::at(int64_t time) {
    std::lock_guard lock(m_epochMutex);
    if (!m_epoch) {
        m_epoch = time;
    }
    return time;
}

int64_t ActivityBook::epoch(int64_t now) const {
    std::lock_guard lock(m_epochMutex);
    return m_epoch.value_or(now);
}

// Works on a copy, so the stored fixture keeps its offsets and can be asked about another time.
Activity ActivityBook::fixtureAt(const FixtureActivity& fixture, int64_t now) const {
    Activity activity = fixture.activity;
    int64_t from = epoch(now);
    activity.start = from + fixture.startIn;
    activity.online = from + fixture.onlineIn;
    // The filling is shown only once it has happened: with the epoch at 10000 and an offset of
    // 600, fullAt is untouched at 10599 and becomes 10600 from 10600 on.
    if (fixture.fullIn && from + *fixture.fullIn <= now) {
        activity.fullAt = from + *fixture.fullIn;
    }
    return activity;
}

// Reads back what keepPublished() wrote. The seller's uid is not in the record and is added by
// listedAt(); fullAt and `over` are settled by all().
Activity ActivityBook::publishedAt(const nlohmann::json& kept) const {
    Activity activity;
    activity.ownId = std::to_string(wholeNumber(kept, "own_id"));
    activity.groupId = std::to_string(wholeNumber(kept, "group_id"));
    activity.ownerSign = textOf(kept, "owner");
    activity.name = textOf(kept, "name");
    activity.start = wholeNumber(kept, "start");
    activity.online = wholeNumber(kept, "online");
    activity.contactType = wholeNumber(kept, "contact_type");
    activity.contact = textOf(kept, "contact");
    activity.qun = textOf(kept, "qun");
    activity.amountFen = wholeNumber(kept, "amount_fen");
    activity.count = wholeNumber(kept, "count");
    activity.code = textOf(kept, "code");
    return activity;
}

// Completes the list of listedAt() with what depends on joins and on the clock. Callers that look
// at `over` or fullAt need this list, not the bare one.
std::vector<Activity> ActivityBook::all(int64_t now) const {
    std::vector<Activity> list = listedAt(now);
    std::map<std::string, int64_t> filled;
    for (const auto& record : m_kept->all(ActivityFullKind)) {
        if (record.value.is_number_integer()) {
            // The record's owner is the group id, the key keepNewJoin() puts it under.
            filled[record.owner] = record.value.get<int64_t>();
        }
    }
    for (Activity& activity : list) {
        // A full time from the fixture takes precedence over one from joins, and a kept time later
        // than `now` is not shown yet.
        if (auto full = filled.find(activity.groupId);
            activity.fullAt == 0 && full != filled.end() && full->second <= now) {
            activity.fullAt = full->second;
        }
        // An activity marked over in the fixture stays over whatever the clock says; the others
        // end once RunsFor has passed since their start. Filling up does not by itself set `over`.
        activity.over = activity.over || activity.start + RunsFor <= now;
    }
    return list;
}

std::vector<Activity> ActivityBook::listedAt(int64_t now) const {
    std::vector<Activity> list;
    for (const FixtureActivity& fixture : m_fixtures) {
        list.push_back(fixtureAt(fixture, now));
    }
    std::vector<KeptState::Record> published = m_kept->all(PublishedActivityKind);
    // The order is by number because the group id is a text in the key, where "10000" would come
    // before "9999".
    std::sort(published.begin(), published.end(), [](const auto& left, const auto& right) {
        return wholeNumber(left.value, "group_id") < wholeNumber(right.value, "group_id");
    });
    // The sellers' accounts are read once for all the published activities.
    std::map<std::string, nlohmann::json> accounts;
    if (!published.empty()) {
        accounts = m_accounts->bySign();
    }
    for (const auto& record : published) {
        if (record.value.is_object()) {
            Activity activity = publishedAt(record.value);
            // The record names its owner by sign, while listings and totals go by uid. When no
            // account has the sign, the activity is still listed, with its seller's uid left as
            // publishedAt() gave it.
            if (auto seller = accounts.find(activity.ownerSign); seller != accounts.end()) {
                activity.sellerUid = std::to_string(wholeNumber(seller->second, "uid"));
            }
            list.push_back(std::move(activity));
        }
    }
    return list;
}

std::optional<Activity> ActivityBook::find(const std::string& id, ActivityIdKind kind, int64_t now) const {
    if (id.empty()) {
        return std::nullopt;
    }
    std::vector<Activity> activities = all(now);
    ActivityIdKind other = kind == ActivityIdKind::Group ? ActivityIdKind::Own : ActivityIdKind::Group;
    // The whole list is searched for the asked kind before the other kind is tried, so a later
    // activity with the right kind of id wins over an earlier one that matches only by the other.
    for (ActivityIdKind asked : {kind, other}) {
        auto found = std::find_if(activities.begin(), activities.end(),
                                  [&](const Activity& activity) { return hasId(activity, id, asked); });
        if (found != activities.end()) {
            return *found;
        }
    }
    return std::nullopt;
}

// Each id comes from its own counter. keepPublished() turns an activity's ids back into numbers
// with std::stoll, which throws on a text that does not begin with one, so they must be set from
// these before the activity is kept.
std::pair<int64_t, int64_t> ActivityBook::newIds() {
    return {m_kept->next("published activity own id", FirstPublishedOwnID),
            m_kept->next("published activity group id", FirstPublishedGroupID)};
}

// The keys must match those publishedAt() reads. The seller's uid, fullAt and `over` are left out
// because they are worked out again at each reading.
void ActivityBook::keepPublished(const Activity& activity) {
    m_kept->put(PublishedActivityKind, activity.groupId,
                {{"own_id", std::stoll(activity.ownId)},
                 {"group_id", std::stoll(activity.groupId)},
                 {"owner", activity.ownerSign},
                 {"name", activity.name},
                 {"start", activity.start},
                 {"online", activity.online},
                 {"contact_type", activity.contactType},
                 {"contact", activity.contact},
                 {"qun", activity.qun},
                 {"amount_fen", activity.amountFen},
                 {"count", activity.count},
                 {"code", activity.code}});
}

// Takes out the activity's own record; the joins, views, shares, scores and reports are records of
// other kinds and are not named here.
void ActivityBook::erasePublished(const Activity& activity) {
    m_kept->erase(PublishedActivityKind, activity.groupId);
}

std::optional<ActivityJoin> ActivityBook::joinOf(const Activity& activity, const std::string& identity) const {
    std::optional<nlohmann::json> found = m_kept->get(ActivityJoinKind, activity.groupId, identity);
    return found && found->is_object() ? std::optional(joinFrom(*found)) : std::nullopt;
}

std::vector<ActivityJoin> ActivityBook::joins(const Activity& activity) const {
    std::vector<ActivityJoin> list;
    for (const auto& record : m_kept->all(ActivityJoinKind, activity.groupId)) {
        if (record.value.is_object()) {
            list.push_back(joinFrom(record.value));
        }
    }
    return list;
}

void ActivityBook::keepJoin(const Activity& activity, const std::string& identity, const ActivityJoin& join) {
    m_kept->put(ActivityJoinKind, activity.groupId, identity, keptJoin(join));
}

// For an identity's first join; later changes to it, such as an entered code, go through
// keepJoin(), which does not look at the count.
void ActivityBook::keepNewJoin(const Activity& activity, const std::string& identity, const ActivityJoin& join) {
    keepJoin(activity, identity, join);
    // The join is already kept at this point, so it is counted too: with a count of 5, the fifth
    // join sets the full time to its joinedAt. The check for an existing record keeps a sixth from
    // moving that time, and an activity with a count of 0 never fills this way.
    if (activity.count > 0 && static_cast<int64_t>(joins(activity).size()) >= activity.count &&
        !m_kept->get(ActivityFullKind, activity.groupId)) {
        m_kept->put(ActivityFullKind, activity.groupId, join.joinedAt);
    }
}

void ActivityBook::noteView(const Activity& activity, const std::string& viewer) {
    // A viewer has one record per activity however often they look, because statisticsOf() takes
    // the number of records as the view count. An unknown viewer and the seller's own visits leave
    // no record.
    if (!viewer.empty() && viewer != activity.sellerUid && !m_kept->get(ActivityViewKind, activity.groupId, viewer)) {
        m_kept->put(ActivityViewKind, activity.groupId, viewer, true);
    }
}

// Each sharer has one record per activity holding a running count, and all shares without a sign
// add to the single record under "-". A missing or non-numeric count starts again from 0.
void ActivityBook::noteShare(const Activity& activity, const std::string& sharerSign) {
    std::string sharer = sharerSign.empty() ? VisitorSharer : sharerSign;
    std::optional<nlohmann::json> before = m_kept->get(ActivityShareKind, activity.groupId, sharer);
    int64_t shares = before && before->is_number_integer() ? before->get<int64_t>() : 0;
    m_kept->put(ActivityShareKind, activity.groupId, sharer, shares + 1);
}

int64_t ActivityBook::sharesBy(const std::string& sign) const {
    int64_t shares = 0;
    for (const auto& record : m_kept->all(ActivityShareKind)) {
        // In these records the owner is the group id and the item the sharer's sign, so the sum
        // runs over all activities the person shared. An empty sign gives 0.
        if (!sign.empty() && record.item == sign && record.value.is_number_integer()) {
            shares += record.value.get<int64_t>();
        }
    }
    return shares;
}

// Counts each seller's copied joins over all their activities and ranks by that. Sellers with
// equal numbers share a rank: with 7, 4, 4 and 1 fans the ranks are 1, 2, 2 and 4.
int64_t ActivityBook::fansRankOf(const std::string& sellerUid, int64_t now) const {
    std::map<std::string, int64_t> fans;
    for (const Activity& activity : all(now)) {
        int64_t& gained = fans[activity.sellerUid];
        for (const ActivityJoin& join : joins(activity)) {
            gained += join.copied ? 1 : 0;
        }
    }
    // Adds a 0 entry for a seller without activities. That cannot shift the rank, since only
    // strictly greater numbers are counted.
    int64_t mine = fans[sellerUid];
    return 1 + std::count_if(fans.begin(), fans.end(), [&](const auto& other) { return other.second > mine; });
}

// The rank is the seller's over all activities, while the other figures belong to this activity
// alone. The rank reads every activity's joins again, which makes it the costly part.
nlohmann::json ActivityBook::statisticsOf(const Activity& activity, int64_t now) const {
    int64_t copies = 0;
    int64_t confirmed = 0;
    // These are the activity's joins; the views are counted from their own records below.
    std::vector<ActivityJoin> viewers = joins(activity);
    for (const ActivityJoin& join : viewers) {
        copies += join.copied ? 1 : 0;
        confirmed += join.codeDone ? 1 : 0;
    }
    int64_t shares = 0;
    for (const auto& record : m_kept->all(ActivityShareKind, activity.groupId)) {
        shares += record.value.is_number_integer() ? record.value.get<int64_t>() : 0;
    }
    return {{"jiafen_rank", fansRankOf(activity.sellerUid, now)},
            {"ac_useful_time", lastedFor(activity, now)},
            {"copy_count", copies},
            {"confirm_count", confirmed},
            {"confirm_avg_time", averageTimeToCode(viewers)},
            {"share_count", shares},
            {"view_count", m_kept->all(ActivityViewKind, activity.groupId).size()}};
}

std::optional<int64_t> ActivityBook::scoreBy(const Activity& activity, const std::string& sign) const {
    std::optional<nlohmann::json> score = m_kept->get(ActivityScoreKind, activity.groupId, sign);
    return score && score->is_number_integer() ? std::optional(score->get<int64_t>()) : std::nullopt;
}

void ActivityBook::keepScore(const Activity& activity, const std::string& sign, int64_t score) {
    m_kept->put(ActivityScoreKind, activity.groupId, sign, score);
}

// Ratings from the fixture count like those of users. The result is 0 when nobody has rated, which
// sellerInfo() takes as "no rating".
double ActivityBook::averageScore(const Activity& activity) const {
    double sum = 0;
    int64_t rated = 0;
    for (const auto& record : m_kept->all(ActivityScoreKind, activity.groupId)) {
        if (record.value.is_number_integer()) {
            sum += static_cast<double>(record.value.get<int64_t>());
            ++rated;
        }
    }
    return rated ? sum / static_cast<double>(rated) : 0;
}

// The presence of the record is what counts; its value is not looked at.
bool ActivityBook::reportedBy(const Activity& activity, const std::string& sign) const {
    return m_kept->get(ActivityReportKind, activity.groupId, sign).has_value();
}

void ActivityBook::keepReport(const Activity& activity, const std::string& sign) {
    m_kept->put(ActivityReportKind, activity.groupId, sign, true);
}

std::vector<std::string> ActivityBook::screenshotsOf(const Activity& activity) const {
    return m_screenshots->of(activity.ownId);
}

nlohmann::json ActivityBook::sellerAccountOf(const Activity& activity, int64_t now) const {
    nlohmann::json seller = m_fixtureSellers.value(activity.sellerUid, nlohmann::json::object());
    // Only published activities carry an owner's sign. For them the seller's current profile is
    // shown, or the activity's own name when there is no profile; a fixture activity shows its
    // fixture seller. The contact is taken from the activity in both cases.
    if (!activity.ownerSign.empty()) {
        std::optional<nlohmann::json> profile = m_sellers->profileOf(activity.ownerSign, now);
        seller = profile ? *profile : nlohmann::json{{"weixin_name", activity.name}};
    }
    return {{"wx_avatar_img", seller.value("wx_avatar_img", "")},
            {"account_nick_name", seller.value("weixin_name", "")},
            {"account_id", activity.contact},
            {"account_type", activity.contactType}};
}

nlohmann::json ActivityBook::sellerInfo(const std::string& uid, int64_t now) const {
    nlohmann::json info = m_fixtureSellers.value(uid, nlohmann::json::object());
    // An account with this uid replaces the fixture seller's data entirely rather than adding to
    // it. The name falls back to the account's user name when the seller has no profile, and the
    // picture to an empty text.
    if (std::optional<nlohmann::json> account = m_accounts->withUid(uid)) {
        std::optional<nlohmann::json> profile = m_sellers->profileOf(textOf(*account, "user_sign"), now);
        info = {{"uid", uid},
                {"weixin_name", profile ? textOf(*profile, "weixin_name") : textOf(*account, "user_name")},
                {"wx_avatar_img", profile ? textOf(*profile, "wx_avatar_img") : std::string()}};
    }
    int64_t fen = 0;
    int64_t count = 0;
    double scoreSum = 0;
    int64_t rated = 0;
    for (const Activity& activity : all(now)) {
        if (activity.sellerUid != uid) {
            continue;
        }
        fen += activity.amountFen;
        ++count;
        // Unrated activities are left out, so they do not lower the seller's score. Each rated one
        // weighs the same however many rated it: ratings of 5 and 5 on one activity and 2 on
        // another give (5 + 2) / 2 = 3.5, not 4.
        if (double average = averageScore(activity); average > 0) {
            scoreSum += average;
            ++rated;
        }
    }
    // Dividing after the sum keeps the odd fen of the single amounts: 150 and 150 make 3, where
    // dividing each first would make 2.
    info["ac_sum_money"] = fen / 100;
    info["ac_sum_count"] = count;
    info["ac_avg_score"] = rated ? scoreSum / static_cast<double>(rated) : 0.0;
    return info;
}

} // namespace devserver
