#include "AccountRoutes.h"

#include "AccountBook.h"
#include "ApiReplies.h"
#include "CreditLedger.h"
#include "DevServer.h"
#include "DevServerErrnos.h"
#include "FixtureFiles.h"
#include "JsonFields.h"
#include "KeptState.h"
#include "SellerProfiles.h"
#include "ShopTime.h"
#include "ToldLines.h"

#include "kit/base/Digest.h"
#include "kit/base/Files.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <limits>
#include <map>
#include <memory>
#include <random>

namespace devserver {

namespace {

constexpr int TaskErrno = 3001;
constexpr int NoBoundPhoneErrno = 3005;
constexpr int NoSuchNumberErrno = 1802;
constexpr int NumberRegisteredErrno = 1114;
constexpr int WrongVerifyCodeErrno = 1116;
constexpr int NumberBoundErrno = 1118;
constexpr const char* SentCodeKind = "sms code";

std::string pairOr(const ReceivedRequest& received, const std::string& key) {
    return received.pair(key).value_or("");
}

std::string sixDigits(int value) {
    std::string digits = std::to_string(value);
    return std::string(6 - std::min<size_t>(6, digits.size()), '0') + digits;
}

// A code no one could guess, and never the one it replaces, so that a code sent before is refused
// once a newer one is sent.
std::string freshCode(const std::optional<nlohmann::json>& replaced) {
    thread_local std::mt19937 random{std::random_device{}()};
    int value = std::uniform_int_distribution<int>(0, 999999)(random);
    if (replaced && *replaced == sixDigits(value)) {
        value = (value + 1) % 1000000;
    }
    return sixDigits(value);
}

// The text message carrying `code` to `mobile` as the person running the server reads it, for the
// SMS "type" asked (2: a password reset).
std::string textMessageLine(const std::string& mobile, const std::string& code, const std::string& type) {
    std::string purpose = type == "2" ? "您正在找回密码" : "您正在用此手机号注册或绑定账号";
    return "text message to " + mobile + ": 【露米】验证码 " + code + "，" + purpose + "，请勿告诉他人。";
}

} // namespace

// What the server knows of its users: the accounts (by uid) and the SMS codes sent (by number)
// are kept records, each handler reads them as they stand and keeps what it changes. The text
// messages that carry the codes are told to the person running the server.
struct Accounts {
    Accounts(const Options& options, std::shared_ptr<KeptState> kept, std::shared_ptr<CreditLedger> ledger,
             std::shared_ptr<AccountBook> book, std::shared_ptr<SellerProfiles> sellers,
             std::shared_ptr<ToldLines> told);

    Reply emailLogin(const ReceivedRequest& received) { return ownLogin(received, "email"); }
    Reply mobileLogin(const ReceivedRequest& received) { return ownLogin(received, "mobile_number"); }
    Reply ownLogin(const ReceivedRequest& received, const char* nameKey);
    Reply outsideLogin(const ReceivedRequest& received);
    Reply emailRegister(const ReceivedRequest& received);
    Reply mobileExists(const ReceivedRequest& received);
    Reply sendCode(const ReceivedRequest& received);
    Reply mobileRegister(const ReceivedRequest& received);
    Reply forgetPassword(const ReceivedRequest& received);
    Reply bindMobile(const ReceivedRequest& received);
    std::optional<nlohmann::json> accountWith(const char* key, const std::string& value);
    // Whether `code` is the one last sent to the number; a used code is gone.
    bool takeCode(const std::string& mobile, const std::string& code);
    Reply userInfo(const ReceivedRequest& received);
    Reply updateUserInfo(const ReceivedRequest& received);
    Reply taskList(const ReceivedRequest& received);
    Reply doTask(const ReceivedRequest& received);
    // The shop's day the request was sent on by the app's clock (its "timestamp" header).
    static int64_t dayOf(const ReceivedRequest& received);
    // The ids of the tasks the user completed on `today`; emptied when the day has turned.
    static nlohmann::json& doneToday(nlohmann::json& user, int64_t today);
    // The streak that still holds on `today` (signed in today or yesterday) and the award of the
    // sign-in of today: 5 the first day, 10 the second in a row, 20 from the third on.
    struct SignInState {
        int64_t streak = 0;
        int64_t award = 0;
    };
    static SignInState signInState(const nlohmann::json& user, int64_t today);
    // A new account with the next uid, signed by a digest of `signSeed`, and the keys of `details`;
    // kept.
    nlohmann::json addAccount(const std::string& name, const std::string& signSeed, const nlohmann::json& details);
    // The account whose sign the request carries.
    std::optional<nlohmann::json> signedUser(const ReceivedRequest& received);
    void save(const nlohmann::json& account) { book->save(account); }
    // The record the app receives, as of the request's time: no password or outside key, the
    // credits of the ledger, the last sign-in and the union standing, so that whichever reply the app
    // stores as its user knows them.
    nlohmann::json publicRecord(const nlohmann::json& account, const ReceivedRequest& received) const;

    std::shared_ptr<KeptState> kept;
    std::shared_ptr<CreditLedger> ledger;
    std::shared_ptr<AccountBook> book;
    std::shared_ptr<SellerProfiles> sellers;
    std::shared_ptr<ToldLines> told;
    nlohmann::json tasks = nlohmann::json::array();
};

Accounts::Accounts(const Options& options, std::shared_ptr<KeptState> keptState,
                   std::shared_ptr<CreditLedger> creditLedger, std::shared_ptr<AccountBook> accountBook,
                   std::shared_ptr<SellerProfiles> sellerProfiles, std::shared_ptr<ToldLines> toldLines)
    : kept(std::move(keptState)), ledger(std::move(creditLedger)), book(std::move(accountBook)),
      sellers(std::move(sellerProfiles)), told(std::move(toldLines)) {
    if (options.fixtures.empty()) {
        return;
    }
    nlohmann::json fixture = readJsonFile(options.fixtures / "accounts.json", nlohmann::json::object());
    tasks = fixtureMember(fixture, "tasks", nlohmann::json::array());
    // The credits live in the ledger alone from here on.
    for (auto account : fixtureMember(fixture, "accounts", nlohmann::json::array())) {
        ledger->open(textOf(account, "user_sign"), account.value("uid", int64_t(0)), account.value("score", int64_t(0)),
                     account.value("credit_notes", nlohmann::json::array()));
        account.erase("score");
        account.erase("credit_notes");
        save(account);
    }
}

nlohmann::json Accounts::publicRecord(const nlohmann::json& account, const ReceivedRequest& received) const {
    nlohmann::json record = account;
    record.erase("password");
    record.erase("thirdparty");
    for (const char* kept :
         {"done_tasks", "done_day", "sign_day", "sign_streak", "sign_total", "sign_time", "sign_award"}) {
        record.erase(kept);
    }
    record["score"] = ledger->balance(textOf(account, "user_sign"));
    record["last_check_in"] = nullptr;
    if (account.contains("sign_time")) {
        record["last_check_in"] = {{"ctime", account["sign_time"]},
                                   {"system_time", requestTime(received)},
                                   {"con_num", account.value("sign_streak", nlohmann::json())},
                                   {"nowday_score", account.value("sign_award", nlohmann::json())}};
    }
    sellers->showStanding(record, account, requestTime(received));
    return record;
}

Reply Accounts::ownLogin(const ReceivedRequest& received, const char* nameKey) {
    std::string name = pairOr(received, nameKey);
    std::string password = pairOr(received, "password");
    if (name.empty() || password.empty()) {
        return refused(RefusedErrno, "请输入账号和密码");
    }
    for (const auto& account : book->all()) {
        if (textOf(account, nameKey) != name) {
            continue;
        }
        if (textOf(account, "password") != password) {
            // The server's words for a wrong password.
            return refused(RefusedErrno, "sign is wrong");
        }
        return success(publicRecord(account, received));
    }
    return refused(RefusedErrno, "该账号不存在");
}

Reply Accounts::outsideLogin(const ReceivedRequest& received) {
    std::string type = pairOr(received, "type");
    std::string id = pairOr(received, "thirdparty_id");
    if ((type != "qq" && type != "sina" && type != "taobao") || id.empty() || pairOr(received, "token").empty()) {
        return refused(RefusedErrno, "授权信息无效");
    }
    std::string key = type + ":" + id;
    if (auto account = accountWith("thirdparty", key)) {
        return success(publicRecord(*account, received));
    }
    std::string nick = pairOr(received, "user_name");
    return success(publicRecord(addAccount(nick, "outside:" + key, {{"thirdparty", key}}), received));
}

Reply Accounts::emailRegister(const ReceivedRequest& received) {
    std::string email = pairOr(received, "email");
    std::string password = pairOr(received, "password");
    if (email.empty() || password.empty()) {
        return refused(RefusedErrno, "请输入邮箱和密码");
    }
    if (accountWith("email", email)) {
        return refused(RefusedErrno, "该邮箱已注册");
    }
    std::string name = pairOr(received, "user_name");
    return success(publicRecord(
        addAccount(name.empty() ? email : name, "email:" + email, {{"email", email}, {"password", password}}),
        received));
}

nlohmann::json Accounts::addAccount(const std::string& name, const std::string& signSeed,
                                    const nlohmann::json& details) {
    int64_t uid = kept->next("uid", 20001);
    nlohmann::json account{{"uid", uid},
                           {"user_name", name.empty() ? "露米用户" + std::to_string(uid) : name},
                           {"user_sign", kit::sha1Hex(signSeed)},
                           {"email", ""},
                           {"mobile_number", ""},
                           {"avatar", ""},
                           {"intro", ""},
                           {"is_weishang", 0},
                           {"weishang_info", nullptr}};
    account.update(details);
    save(account);
    ledger->open(textOf(account, "user_sign"), uid, 0);
    return account;
}

std::optional<nlohmann::json> Accounts::accountWith(const char* key, const std::string& value) {
    return book->withText(key, value);
}

bool Accounts::takeCode(const std::string& mobile, const std::string& code) {
    std::optional<nlohmann::json> sent = kept->get(SentCodeKind, mobile);
    if (!sent || *sent != code) {
        return false;
    }
    kept->erase(SentCodeKind, mobile);
    return true;
}

Reply Accounts::mobileExists(const ReceivedRequest& received) {
    return success(accountWith("mobile_number", pairOr(received, "mobile")) ? 1 : 0);
}

Reply Accounts::sendCode(const ReceivedRequest& received) {
    std::string mobile = pairOr(received, "mobile_number");
    // Eleven digits, as every phone number of the country has: nothing else reaches the message.
    if (mobile.size() != 11 ||
        !std::all_of(mobile.begin(), mobile.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return refused(RefusedErrno, "手机号无效");
    }
    if (pairOr(received, "type") == "2" && !accountWith("mobile_number", mobile)) {
        return refused(NoSuchNumberErrno, "该手机号尚未绑定过");
    }
    std::string code = freshCode(kept->get(SentCodeKind, mobile));
    kept->put(SentCodeKind, mobile, code);
    Reply reply = success(nullptr);
    // Sent once the code is kept: a message whose code the server lost would be refused.
    reply.makeAfterKeeping = [told = told, line = textMessageLine(mobile, code, pairOr(received, "type"))](Reply&) {
        told->tell(line);
    };
    return reply;
}

Reply Accounts::mobileRegister(const ReceivedRequest& received) {
    std::string mobile = pairOr(received, "mobile_number");
    std::string password = pairOr(received, "password");
    if (accountWith("mobile_number", mobile)) {
        return refused(NumberRegisteredErrno, "该手机号已注册过");
    }
    if (password.empty() || password != pairOr(received, "repeat_password")) {
        return refused(RefusedErrno, "两次密码不一致");
    }
    if (!takeCode(mobile, pairOr(received, "code"))) {
        return refused(WrongVerifyCodeErrno, "验证码错误");
    }
    return success(publicRecord(addAccount("手机用户" + mobile.substr(7), "mobile:" + mobile,
                                           {{"mobile_number", mobile}, {"password", password}}),
                                received));
}

Reply Accounts::forgetPassword(const ReceivedRequest& received) {
    std::string mobile = pairOr(received, "mobile_number");
    std::string password = pairOr(received, "password");
    std::optional<nlohmann::json> account = accountWith("mobile_number", mobile);
    if (!account) {
        return refused(NoSuchNumberErrno, "该手机号尚未注册");
    }
    if (password.empty() || password != pairOr(received, "repeat_password")) {
        return refused(RefusedErrno, "两次密码不一致");
    }
    if (!takeCode(mobile, pairOr(received, "code"))) {
        return refused(WrongVerifyCodeErrno, "验证码错误，请重新获取");
    }
    (*account)["password"] = password;
    save(*account);
    return success(nullptr);
}

Reply Accounts::bindMobile(const ReceivedRequest& received) {
    std::optional<nlohmann::json> user = signedUser(received);
    if (!user) {
        return refused(NotLoggedInErrno, "请先登录");
    }
    std::string mobile = pairOr(received, "mobile_number");
    if (accountWith("mobile_number", mobile)) {
        return refused(NumberBoundErrno, "该手机号已绑定过");
    }
    if (!takeCode(mobile, pairOr(received, "code"))) {
        return refused(WrongVerifyCodeErrno, "验证码错误");
    }
    (*user)["mobile_number"] = mobile;
    save(*user);
    return success(publicRecord(*user, received));
}

std::optional<nlohmann::json> Accounts::signedUser(const ReceivedRequest& received) {
    return accountWith("user_sign", received.header("usersign").value_or(""));
}

Reply Accounts::userInfo(const ReceivedRequest& received) {
    std::optional<nlohmann::json> user = signedUser(received);
    if (!user) {
        return refused(NotLoggedInErrno, "请先登录");
    }
    return success(publicRecord(*user, received));
}

Reply Accounts::updateUserInfo(const ReceivedRequest& received) {
    std::optional<nlohmann::json> user = signedUser(received);
    if (!user) {
        return refused(NotLoggedInErrno, "请先登录");
    }
    std::string name = pairOr(received, "user_name");
    if (name.empty()) {
        return refused(RefusedErrno, "昵称不能为空");
    }
    (*user)["user_name"] = name;
    (*user)["intro"] = pairOr(received, "intro");
    save(*user);
    return success(publicRecord(*user, received));
}

// The tasks as the task list shows them: all in the first group, the completions of the request's
// day counted; the sign-in offers the award of the next sign-in (or the one earned today) and the
// streak that still holds.
Reply Accounts::taskList(const ReceivedRequest& received) {
    std::optional<nlohmann::json> user = signedUser(received);
    if (!user) {
        return refused(NotLoggedInErrno, "请先登录");
    }
    int64_t today = dayOf(received);
    nlohmann::json list = nlohmann::json::array();
    const nlohmann::json& done = doneToday(*user, today);
    SignInState signIn = signInState(*user, today);
    int64_t earned = 0;
    int64_t canGet = 0;
    for (const auto& task : tasks) {
        int64_t taskID = task.value("task_id", 0);
        int64_t finished = std::count(done.begin(), done.end(), taskID);
        int64_t score = taskID == 1 ? signIn.award : task.value("score", 0);
        earned += finished * score;
        canGet += std::max<int64_t>(0, task.value("all_num", int64_t(1)) - finished) * score;
        list.push_back({{"task_id", taskID},
                        {"level", 1},
                        {"iconurl", ""},
                        {"task_title", task.value("title", "")},
                        {"score", score},
                        {"total_num", task.value("all_num", 1)},
                        {"finish_num", finished},
                        {"continue_num", taskID == 1 ? signIn.streak : 0}});
    }
    return success({{"total_score", ledger->balance(textOf(*user, "user_sign"))},
                    {"now_day_score", earned},
                    {"nowdaycanget", canGet},
                    {"task_list", list}});
}

Reply Accounts::doTask(const ReceivedRequest& received) {
    std::optional<nlohmann::json> user = signedUser(received);
    if (!user) {
        return refused(NotLoggedInErrno, "请先登录");
    }
    // The tasks the user manager does ask the shop to pay only a user with a bound phone number, so
    // that one person cannot collect the credits of many accounts.
    if (pairOr(received, "checkSj") == "1" && textOf(*user, "mobile_number").empty()) {
        return refused(NoBoundPhoneErrno, "请先绑定手机号");
    }
    int64_t taskID = std::atoll(pairOr(received, "task_id").c_str());
    int64_t today = dayOf(received);
    for (const auto& task : tasks) {
        if (task.value("task_id", 0) != taskID) {
            continue;
        }
        nlohmann::json& done = doneToday(*user, today);
        if (std::count(done.begin(), done.end(), taskID) >= task.value("all_num", 1)) {
            return refused(TaskErrno, "任务已完成");
        }
        done.push_back(taskID);
        int64_t score = task.value("score", 0);
        std::string title = task.value("title", "");
        nlohmann::json note = {{"detail", title}, {"task_id", taskID}, {"level", 0}};
        if (taskID == 1) {
            SignInState signIn = signInState(*user, today);
            score = signIn.award;
            (*user)["sign_streak"] = signIn.streak + 1;
            (*user)["sign_total"] = user->value("sign_total", int64_t(0)) + 1;
            note["day_num"] = (*user)["sign_streak"];
            note["total_day_num"] = (*user)["sign_total"];
            (*user)["sign_time"] = requestTime(received);
            (*user)["sign_award"] = score;
        }
        save(*user);
        std::string sign = textOf(*user, "user_sign");
        ledger->earn(sign, score, requestTime(received), std::move(note));
        nlohmann::json answer = {{"total_score", ledger->balance(sign)}, {"task_title", title}, {"task_score", score}};
        if (taskID == 1) {
            answer["con_num"] = (*user)["sign_streak"];
            answer["nowday_score"] = score;
        }
        return success(answer);
    }
    return refused(TaskErrno, "任务不存在");
}

int64_t Accounts::dayOf(const ReceivedRequest& received) {
    return shopDayOf(requestTime(received));
}

nlohmann::json& Accounts::doneToday(nlohmann::json& user, int64_t today) {
    nlohmann::json& done = user["done_tasks"];
    if (!done.is_array() || user.value("done_day", int64_t(0)) != today) {
        done = nlohmann::json::array();
        user["done_day"] = today;
    }
    return done;
}

Accounts::SignInState Accounts::signInState(const nlohmann::json& user, int64_t today) {
    // The day of the last sign-in's time, so that one kept while the days were counted in UTC
    // ("sign_day") holds its day of the shop too; the kept day for one kept without its time.
    auto time = user.find("sign_time");
    int64_t lastDay = time != user.end() && time->is_number_integer()
                          ? shopDayOf(time->get<int64_t>())
                          : user.value("sign_day", std::numeric_limits<int64_t>::min());
    int64_t streak = user.value("sign_streak", int64_t(0));
    auto awardOf = [](int64_t day) {
        return day <= 1 ? int64_t(5) : day == 2 ? int64_t(10) : int64_t(20);
    };
    if (lastDay == today) {
        return {streak, awardOf(streak)};
    }
    if (lastDay == today - 1) {
        return {streak, awardOf(streak + 1)};
    }
    return {0, awardOf(1)};
}

AvatarRecorder addAccountRoutes(DevServer& server, const Options& options, std::shared_ptr<CreditLedger> ledger,
                                std::shared_ptr<AccountBook> accounts, std::shared_ptr<SellerProfiles> sellers,
                                std::shared_ptr<ToldLines> told) {
    auto state = std::make_shared<Accounts>(options, server.keptState(), std::move(ledger), std::move(accounts),
                                            std::move(sellers), std::move(told));
    auto route = [&server, state](const std::string& action, Reply (Accounts::*answer)(const ReceivedRequest&)) {
        server.addRoute(action,
                        [state, answer](const ReceivedRequest& received) { return (*state.*answer)(received); });
    };
    route("User/mobileLogin", &Accounts::mobileLogin);
    route("User/nativeLogin", &Accounts::emailLogin);
    route("User/ThirdPartyLogin", &Accounts::outsideLogin);
    route("User/nativeRegister", &Accounts::emailRegister);
    route("User/checkMobileIsExist", &Accounts::mobileExists);
    route("MobileMessage/sendMobileMessage", &Accounts::sendCode);
    route("User/mobileRegister", &Accounts::mobileRegister);
    route("User/forgetPassword", &Accounts::forgetPassword);
    route("User/bangMobileNumber", &Accounts::bindMobile);
    route("User/getUserInfo", &Accounts::userInfo);
    route("User/updateUserInfo", &Accounts::updateUserInfo);
    route("ScoreTask/getTaskList", &Accounts::taskList);
    route("ScoreTask/doTask", &Accounts::doTask);

    SigningKeys keys = options.noticeKeys;
    server.setSignatureCheck("Basis/getSystemNotice", [keys](const ReceivedRequest& received) {
        std::string timestamp = received.header("timestamp").value_or("");
        return received.header("sign") == kit::sha1Hex(keys.prefix + timestamp + keys.suffix);
    });
    // Nothing to announce: a notice already shown.
    server.addRoute("Basis/getSystemNotice", [](const ReceivedRequest&) {
        return success({{"title", nullptr}, {"content", nullptr}, {"level", 3}, {"upgrade_value", 0}});
    });
    return [state](const std::string& userSign, const std::string& url) {
        KeptState::Change change(*state->kept);
        if (std::optional<nlohmann::json> account = state->accountWith("user_sign", userSign)) {
            (*account)["avatar"] = {{"avatar_200_200", url}};
            state->save(*account);
        }
        change.commit();
    };
}

} // namespace devserver
