/*
 * Sends the user's actions on an activity to the server and brings each answer back to the caller
 * that asked. The public actions all go through send, which files the caller's callback in
 * m_pending before starting the request; the finish or failure call takes that entry out again. A
 * readable reply goes to the callback and then to handleReply, which picks the alert and posts the
 * notifications. A correct code takes a longer path: its callback waits in m_confirmations until
 * the user closes the congratulation.
 */
#include "ActivityNetManager.h"

#include "AppConfig.h"
#include "MMNetworkNotifcator.h"
#include "MMUserInfoManager.h"
#include "Utils.h"

#include "kit/base/AppContext.h"
#include "kit/base/NotificationCenter.h"
#include "kit/ui/AlertView.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace {

constexpr const char* OutcomeAlertPicture = "exc_not.png";
constexpr kit::ui::Point OutcomeAlertPicturePoint{20, 2};

} // namespace

std::shared_ptr<ActivityNetManager> ActivityNetManager::sharedManager() {
    return kit::AppContext::current().shared<ActivityNetManager>();
}

// Requests still running when the manager goes are cancelled, and their callbacks are dropped
// without being called.
ActivityNetManager::~ActivityNetManager() {
    for (const Pending& pending : m_pending) {
        pending.request->cancelRequest();
    }
}

// A login without a user record falls through to the device identifier, and without that the
// result is an empty string.
std::string ActivityNetManager::currentIdentity() {
    auto users = MMUserInfoManager::sharedPaser();
    if (users->userIsLogin()) {
        if (std::optional<kit::Value> user = users->curUserInfo()) {
            return kit::readText(*user, "uid");
        }
    }
    return Utils::getUUID().value_or("");
}

// The reference points into the value held by m_qqNumber, which the next correct code replaces, so
// copy whatever must outlast that.
const kit::Value& ActivityNetManager::qq_number() const {
    static const kit::Value none;
    return m_qqNumber ? *m_qqNumber : none;
}

void ActivityNetManager::getUID() {
    m_uid = currentIdentity();
}

void ActivityNetManager::userScoreWsWithAcId(const std::string& acId, int64_t score, Result result) {
    send(ScoreTag, true, "WsApp/userScoreWs", {{"ac_id", acId}, {"score", std::to_string(score)}}, std::move(result));
}

void ActivityNetManager::userReportWsWithAcId(const std::string& acId, const std::string& content, Result result) {
    send(ReportTag, true, "WsApp/userReportWs", {{"ac_id", acId}, {"content", content}}, std::move(result));
}

void ActivityNetManager::getReportInfo(Result result) {
    send(ReportInfoTag, false, "WsApp/getReportInfo", {}, std::move(result));
}

// Refreshes m_uid first, since the login may have changed since the last request. The last two
// arguments are not sent; they let postStandingChanged name the activity after a successful join.
void ActivityNetManager::userJoinEventWithAcId(const std::string& zuId, const std::string& qqNumber, Result result) {
    getUID();
    send(JoinTag, true, "Weijson/addQQNumber",
         {{"zu_id", zuId}, {"identity_id", m_uid}, {"qq_number", qqNumber}, {"app_type", "2"}}, std::move(result),
         "zu_id", zuId);
}

void ActivityNetManager::inputCodeWithAcid(const std::string& acId, const std::string& code, Result result) {
    getUID();
    send(CodeTag, false, "Weijson/inputCode", {{"ac_id", acId}, {"identity_id", m_uid}, {"code", code}},
         std::move(result), "ac_id", acId);
}

void ActivityNetManager::usercopyWxIdWithAcId(const std::string& acId, const std::string& qqNumber, Result result) {
    getUID();
    send(CopyTag, false, "Weijson/copyWxId", {{"ac_id", acId}, {"identity_id", m_uid}, {"qqhao", qqNumber}},
         std::move(result));
}

// The request holds this manager only as a weak delegate, so the manager must be owned by a
// shared_ptr for answers to arrive.
void ActivityNetManager::send(Tag tag, bool post, const std::string& path, const MMHTTPRequest::Pairs& pairs,
                              Result result, std::string idKey, std::string id) {
    std::string base = AppConfig::shared()->apiRoot() + path;
    std::shared_ptr<MMHTTPRequest> request;
    if (post) {
        request = MMHTTPRequest::postFormWithBaseURLString(base, pairs, weak_from_this());
    } else if (pairs.empty()) {
        request = MMHTTPRequest::getWithBaseURLString(base, std::nullopt, weak_from_this());
    } else {
        request = MMHTTPRequest::getWithBaseURLString(base, MMHTTPRequest::pathForm(pairs), weak_from_this());
    }
    request->setTag(tag);
    m_pending.push_back({request, std::move(result), std::move(idKey), std::move(id)});
    request->startRequest();
}

// Matches by the address of the request object, not by tag, so two requests of the same kind in
// flight keep their own callbacks. Moving the entry out means a request is answered at most once.
std::optional<ActivityNetManager::Pending> ActivityNetManager::takePending(const MMHTTPRequest& request) {
    auto found = std::find_if(m_pending.begin(), m_pending.end(),
                              [&](const Pending& pending) { return pending.request.get() == &request; });
    if (found == m_pending.end()) {
        return std::nullopt;
    }
    Pending pending = std::move(*found);
    m_pending.erase(found);
    return pending;
}

// The caller's callback is not run on a network failure; it is dropped with the entry.
void ActivityNetManager::requestDidFailWithError(MMHTTPRequest& request, const kit::HttpError&) {
    if (takePending(request)) {
        MMNetworkNotifcator::sharedNotifcator()->showNotNetLabel();
    }
}

void ActivityNetManager::requestDidFinishLoading(MMHTTPRequest& request) {
    // Taken out before the reply is checked, so an unreadable reply does not leave its entry
    // behind. It also lets the callback send a new request, which may reallocate m_pending.
    std::optional<Pending> pending = takePending(request);
    std::optional<kit::Value> reply = Utils::jsonFromData(request.responseData());
    if (!pending || !reply) {
        return;
    }
    auto tag = static_cast<Tag>(request.tag());
    // Rejected replies reach the callback too, so it has to check "errno" itself. A code request's
    // callback is held back here and does not run at all for a wrong code.
    if (tag != CodeTag && pending->result) {
        pending->result(*reply);
    }
    handleReply(tag, *reply, *pending);
}

void ActivityNetManager::handleReply(Tag tag, const kit::Value& reply, Pending& pending) {
    // A reply without "errno" is no success.
    const kit::Value* errorNumber = kit::member(reply, "errno");
    bool accepted = errorNumber && kit::integerOf(*errorNumber).value_or(-1) == 0;
    std::string errmsg = kit::readText(reply, "errmsg");
    switch (tag) {
    case ScoreTag:
        accepted ? showAlertWithTitle("评分成功", "非常感谢，你的评分已提交成功", ScoreTag)
                 : showAlertWithTitle("评分失败", errmsg, ScoreTag);
        break;
    case ReportTag:
        accepted ? showAlertViewWithTitle("提交成功", "非常感谢，你的意见已提交成功")
                 : showAlertViewWithTitle("提交失败", errmsg.empty() ? "你已经举报过该活动了~" : errmsg);
        break;
    case ReportInfoTag:
        if (!accepted) {
            showAlertViewWithTitle(" 错误 ", errmsg);
        }
        break;
    case JoinTag:
        accepted ? handleJoined(pending)
                 : showAlertWithTitle("参加失败", errmsg.empty() ? "QQ号已存在了，请换个QQ号参加吧~" : errmsg, JoinTag);
        break;
    case CodeTag:
        accepted ? handleCode(reply, pending) : showAlertWithTitle("错误", "  输入的露米码不正确!", WrongCodeTag);
        break;
    case CopyTag:
    case WrongCodeTag:
        break;
    }
}

void ActivityNetManager::handleJoined(const Pending& pending) {
    postStandingChanged(1, pending);
}

void ActivityNetManager::handleCode(const kit::Value& reply, const Pending& pending) {
    const kit::Value* data = kit::member(reply, "data");
    // The confirmation below shares this value, so a later code that replaces m_qqNumber does not
    // change what an alert still open will hand over.
    m_qqNumber = std::make_shared<const kit::Value>(data ? *data : kit::Value());
    auto alert = MMCustomAlertView::initWithTitle("恭喜", "恭喜你，露米码填写正确!", "确定", "", OutcomeAlertPicture,
                                                  OutcomeAlertPicturePoint, MMCustomAlertView::Cancel::None);
    alert->setATag(CodeTag);
    alert->setDelegate(weak_from_this());
    m_confirmations.push_back({alert, m_qqNumber, pending.result});
    alert->show();
    postStandingChanged(5, pending);
}

void ActivityNetManager::postStandingChanged(int64_t status, const Pending& pending) {
    kit::NotificationCenter& center = kit::AppContext::current().notifications();
    center.post(kGetActivityInfo);
    center.post(krefreshActivityList, status, kit::Value{{pending.idKey, pending.id}});
}

// Closing one of these alerts also lands in mmAlertView, which finds no confirmation for it and
// returns.
void ActivityNetManager::showAlertWithTitle(const std::string& title, const std::string& content, int64_t tag) {
    auto alert = MMCustomAlertView::initWithTitle(title, content, "确定", "", OutcomeAlertPicture,
                                                  OutcomeAlertPicturePoint, MMCustomAlertView::Cancel::Left);
    alert->setATag(tag);
    alert->setDelegate(weak_from_this());
    alert->show();
}

void ActivityNetManager::showAlertViewWithTitle(const std::string& title, const std::string& content) {
    auto alert =
        std::make_shared<kit::ui::AlertView>(title, content, std::weak_ptr<kit::ui::AlertViewDelegate>(), "确定");
    alert->show();
}

// Entries whose alert no longer exists are swept out first. The match is by object, and the entry
// is erased before its callback runs, because the callback may lead to another code and so change
// the list.
void ActivityNetManager::mmAlertView(MMCustomAlertView& alert, int64_t) {
    std::erase_if(m_confirmations, [](const CodeConfirmation& shown) { return shown.alert.expired(); });
    auto found = std::find_if(m_confirmations.begin(), m_confirmations.end(),
                              [&](const CodeConfirmation& shown) { return shown.alert.lock().get() == &alert; });
    if (found == m_confirmations.end()) {
        return;
    }
    CodeConfirmation confirmation = std::move(*found);
    m_confirmations.erase(found);
    if (confirmation.result) {
        confirmation.result(*confirmation.data);
    }
}
