/*
 * Runs the form for a new activity or, in edit mode, for an existing one. viewDidLoad builds the
 * sections and requests the permitted start times; nextAction ends editing, checks the entries,
 * writes them into m_activityModel and opens the fee step with a copy. The opener's own record,
 * m_openerModel, stays untouched until the fee step reports a published activity. The chosen start
 * lives in m_timeInterval, not in the text field, which just displays it. Ending an edit has
 * effects of its own: it stores the picked start, scrolls the form back and checks the amount or
 * count.
 */
#include "PublishActivityController.h"

#include "ActivityFormCheck.h"
#include "ActivityModel.h"
#include "AppConfig.h"
#include "AppNavigation.h"
#include "MMHTTPRequest.h"
#include "PayViewController.h"
#include "Utils.h"
#include "WeiXinModel.h"
#include "net/state/MMUserInfoManager.h"
#include "union/PublishViewController.h"

#include "kit/base/AppContext.h"
#include "kit/base/Text.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/DatePicker.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ScrollView.h"

#include <nlohmann/json.hpp>

namespace {

// Carries no year: a start on 5 March at 9:30 shows as "03月05日  09:30".
constexpr const char* StartPattern = "MM月dd日  HH:mm";
// The latest start the server allows lies this long before the end of its window.
constexpr double LatestStartMargin = 6 * 3600;
constexpr const char* NameLimitToast = " 最多只能输入20个字符 ";

// Whole characters from the start of `text` that fit in `limit` UTF-16 units.
std::string firstCharacters(const std::string& text, size_t limit) {
    // Counts UTF-16 units but cuts between whole characters, so a surrogate pair or a combined
    // character is not split. With a limit of 3, "ab" followed by a two-unit character reaches 4
    // units and yields "ab". Copying stops at the first character that doesn't fit, even if a
    // shorter one follows.
    std::string kept;
    size_t units = 0;
    for (const std::string& character : kit::composedCharacters(text)) {
        units += kit::utf16Length(character);
        if (units > limit) {
            break;
        }
        kept += character;
    }
    return kept;
}

} // namespace

void PublishActivityController::setActivityModel(std::shared_ptr<ActivityModel> model) {
    m_openerModel = std::move(model);
    // The form works on a copy, so leaving it without publishing doesn't change the record the
    // opener shows. A null model leaves both pointers null.
    m_activityModel = m_openerModel ? std::make_shared<ActivityModel>(*m_openerModel) : nullptr;
}

void PublishActivityController::viewDidLoad() {
    MMViewController::viewDidLoad();
    setTitle("填写活动信息");
    view()->setBackgroundColor(kit::ui::Color::fromRGB(247, 247, 247));
    getAcTime();
    if (!m_weiXinModel) {
        getUserWeiXin();
    }
    buildScrollView();
    // Each section takes its top edge and returns its bottom, and the next starts 10 points lower,
    // so a section that changes height moves those after it.
    double top = buildNameSection(0);
    top = buildTimeSection(top + 10);
    top = buildContactSection(top + 10);
    top = buildQunSection(top + 10);
    top = buildCountSection(top + 10);
    buildBottomBar();
    // The height is remembered because editing the amount or count enlarges the content for a
    // while, and textFieldDidEndEditing has to restore it.
    m_scrollHeight = top + 70;
    m_scrollView->setContentSize({0, m_scrollHeight});
    // Comes after the sections, as fillFromRecord writes into their fields. Outside edit mode a
    // fresh record replaces whatever model was set, which gives writeRecord something to fill.
    if (m_isUpdate && m_activityModel) {
        fillFromRecord();
    } else {
        m_activityModel = ActivityModel::initWithTongJi();
    }
}

// The stored start stays the activity's start unless the seller picks another.
void PublishActivityController::fillFromRecord() {
    const ActivityModel& record = *m_activityModel;
    m_nameText->setText(record.activity_name);
    // Every contact type other than WeChatContact is treated as a QQ number.
    if (record.getfans_type == WeChatContact) {
        m_wxText->setText(record.getfans_id);
        setWXSelect();
    } else {
        m_qqText->setText(record.getfans_id);
        setQQSelect();
    }
    m_qunText->setText(record.qun_id);
    m_moneyText->setText(activity_form::amountText(activity_form::fenOf(record.activity_money)));
    m_countText->setText(std::to_string(record.activity_count));
    // showStart updates just the text and the picker, so the start itself has to be stored
    // separately.
    m_timeInterval = record.startTime;
    showStart(record.startTime);
}

void PublishActivityController::getAcTime() {
    auto weak = weakSelf<PublishActivityController>();
    m_timeRequest.start(
        MMHTTPRequest::getWithBaseURLString(AppConfig::shared()->apiRoot() + TimePath, std::nullopt, {}),
        [weak](const MMReplyEnvelope& reply) {
            if (auto form = weak.lock()) {
                form->handleAcTime(reply);
            }
        });
}

// The window of starts the server allows; a new activity starts at its beginning.
void PublishActivityController::handleAcTime(const MMReplyEnvelope& reply) {
    const kit::Value* data = kit::member(reply.reply(), "data");
    if (!reply.succeeded() || !data || !data->is_object()) {
        return;
    }
    double earliest = kit::readDouble(*data, "between_time1");
    // With a window from 1,000,000 to 1,100,000 the latest start is 1,100,000 - 21,600 =
    // 1,078,400. A window shorter than six hours puts the latest before the earliest, and the
    // reply is ignored; one of exactly six hours allows a single start.
    double latest = kit::readDouble(*data, "between_time2") - LatestStartMargin;
    if (earliest <= 0 || latest < earliest) {
        return;
    }
    m_startTime = earliest;
    m_endTime = latest;
    m_datePicker->setMinimumDate(earliest);
    m_datePicker->setMaximumDate(latest);
    // In edit mode the limits are taken over but the start from the record is kept.
    if (!m_isUpdate) {
        m_timeInterval = earliest;
        showStart(earliest);
    }
}

void PublishActivityController::showStart(double start) {
    m_timeText->setText(" 开始时间 " + Utils::timeStringWithInterval(start, StartPattern));
    m_datePicker->setDate(start);
}

void PublishActivityController::getUserWeiXin() {
    auto weak = weakSelf<PublishActivityController>();
    m_profileRequest.start(
        MMHTTPRequest::getWithBaseURLString(AppConfig::shared()->apiRoot() + ProfilePath, std::nullopt, {}),
        [weak](const MMReplyEnvelope& reply) {
            if (auto form = weak.lock()) {
                form->handleUserWeiXin(reply);
            }
        });
}

// 9001 and 9002: the seller has no profile yet.
void PublishActivityController::handleUserWeiXin(const MMReplyEnvelope& reply) {
    // These two replies clear the profile, while any other failure leaves the one already held.
    if (reply.errorNumber == 9001 || reply.errorNumber == 9002) {
        m_weiXinModel = nullptr;
        return;
    }
    if (reply.succeeded() && reply.data().is_object()) {
        m_weiXinModel = WeiXinModel::jsonPaserOneWeiXinWithDictionary(reply.data());
    }
}

// The contact rows' "修改"/"添加": the seller's profile form; once it is saved its WeChat id and QQ
// number fill the two contact fields (an empty record empties them).
void PublishActivityController::confirmAction(int64_t getfansType) {
    // The contact type is stored even if the profile form can't be opened, and from here on
    // chosenContact reads the field that belongs to it.
    m_getfansType = getfansType;
    auto nav = appNav();
    if (!nav) {
        return;
    }
    auto profile = std::make_shared<PublishViewController>();
    profile->setType(2);
    profile->setWeixinModel(m_weiXinModel);
    auto weak = weakSelf<PublishActivityController>();
    profile->setBlock([weak](const std::shared_ptr<WeiXinModel>& record) {
        if (auto form = weak.lock()) {
            form->m_wxText->setText(record ? record->weixin_id : std::string());
            form->m_qqText->setText(record ? record->qq_number : std::string());
        }
    });
    nav->pushViewController(profile, true);
}

void PublishActivityController::updateTime() {
    // Taking the focus opens the choice of a start; losing it ends in textFieldDidEndEditing,
    // which keeps or drops the picked date.
    m_timeText->becomeFirstResponder();
}

void PublishActivityController::doneAction() {
    m_timeInterval = m_datePicker->date();
    m_timeText->setText(" 开始时间 " + Utils::timeStringWithInterval(m_timeInterval, StartPattern));
    // Giving up the focus makes textFieldDidEndEditing call this method again, which stores the
    // same date once more. The check keeps it from resigning a field that has already lost the
    // focus.
    if (m_timeText->isFirstResponder()) {
        m_timeText->resignFirstResponder();
    }
}

void PublishActivityController::cancelAction() {
    // The flag must be up while the focus is given up, because textFieldDidEndEditing takes any
    // other ending as a confirmed choice. It is lowered afterwards so that the next ending counts
    // again.
    m_timeCancelled = true;
    m_timeText->resignFirstResponder();
    m_timeCancelled = false;
}

void PublishActivityController::resignFirstResp() {
    for (const auto& field : {m_nameText, m_timeText, m_wxText, m_qqText, m_qunText, m_moneyText, m_countText}) {
        if (field && field->isFirstResponder()) {
            field->resignFirstResponder();
        }
    }
}

std::string PublishActivityController::chosenContact() const {
    const std::string& text = m_getfansType == WeChatContact ? m_wxText->text() : m_qqText->text();
    return text == NoQQNumber ? std::string() : text;
}

// Needs a non-null m_activityModel and entries that verifyAction has passed; nextAction keeps that
// order.
void PublishActivityController::writeRecord() {
    ActivityModel& record = *m_activityModel;
    record.activity_name = m_nameText->text();
    record.getfans_type = m_getfansType;
    record.getfans_id = chosenContact();
    std::optional<kit::Value> info = MMUserInfoManager::sharedPaser()->weishangInfo();
    record.qcode = info ? kit::readText(*info, "code") : std::string();
    record.startTime = m_timeInterval;
    record.qun_id = m_qunText->text();
    // The text is read as whole fen and stored in yuan, so 1250 fen becomes 12.5; text that gives
    // no amount becomes 0.
    record.activity_money = double(activity_form::amountInFen(m_moneyText->text()).value_or(0)) / 100;
    record.activity_count = activity_form::countOf(m_countText->text());
}

void PublishActivityController::nextAction() {
    // Editing has to end before the check: if the start field still has the focus, this is what
    // moves the picker's date into m_timeInterval.
    resignFirstResp();
    if (verifyAction()) {
        writeRecord();
        gotoPayViewController();
    }
}

bool PublishActivityController::verifyAction() {
    activity_form::Entries entries;
    entries.name = m_nameText->text();
    entries.qun = m_qunText->text();
    entries.amount = m_moneyText->text();
    entries.fansId = chosenContact();
    entries.count = m_countText->text();
    entries.start = m_timeInterval;
    entries.earliestStart = m_startTime;
    entries.latestStart = m_endTime;
    if (m_isUpdate && m_openerModel) {
        // The stored start comes from the opener's record, because writeRecord overwrites the one
        // in m_activityModel as soon as the seller has gone on to the fee step once.
        entries.storedStart = m_openerModel->startTime;
        entries.now = kit::AppContext::current().now();
    }
    std::optional<std::string> problem = activity_form::firstProblem(entries);
    if (!problem) {
        return true;
    }
    // Without a start window, and with no request for one under way, it is asked for again, so
    // that a later attempt can be checked against it.
    if (!m_startTime && !m_timeRequest.isRunning()) {
        getAcTime();
    }
    blankAlert(*problem);
    return false;
}

void PublishActivityController::gotoPayViewController() {
    auto nav = appNav();
    if (!nav) {
        return;
    }
    auto pay = std::make_shared<PayViewController>();
    pay->setIsUpdate(m_isUpdate);
    // The fee step gets its own copy, so nothing it does to the record shows up in this form when
    // the seller goes back.
    pay->setActivityModel(std::make_shared<ActivityModel>(*m_activityModel));
    auto weak = weakSelf<PublishActivityController>();
    pay->setPublished([weak](const std::shared_ptr<ActivityModel>& published) {
        if (auto form = weak.lock()) {
            form->applyPublished(published);
        }
    });
    nav->pushViewController(pay, true);
}

// Overwrites the contents of the opener's record instead of swapping the pointer, so whoever
// shares that object sees the published values. For a new activity there is no record to update.
void PublishActivityController::applyPublished(const std::shared_ptr<ActivityModel>& published) {
    if (m_isUpdate && m_openerModel && published) {
        *m_openerModel = *published;
    }
}

void PublishActivityController::blankAlert(const std::string& text) {
    auto alert =
        std::make_shared<kit::ui::AlertView>("温馨提示", text, std::weak_ptr<kit::ui::AlertViewDelegate>(), "确定");
    alert->show();
}

bool PublishActivityController::shouldChangeCharacters(kit::ui::TextField& field, kit::ui::TextRange range,
                                                       const std::string& replacement) {
    std::string language = field.textInputModePrimaryLanguage();
    // Refuses input while the keyboard reports "emoji" or no language; the check on the
    // replacement text below also catches emoji that arrive another way, such as by pasting.
    if (field.isFirstResponder() && (language == "emoji" || language.empty())) {
        return false;
    }
    // The start is picked, never typed.
    if (kit::containsEmoji(replacement) || &field == m_timeText.get()) {
        return false;
    }
    if (&field != m_nameText.get()) {
        return true;
    }
    // The limit applies to the text as it would be after the change, so replacing a selection in a
    // full name is still possible.
    std::string changed = kit::utf16ReplaceRange(field.text(), range.location, range.length, replacement);
    if (kit::utf16Length(changed) <= NameLimit) {
        return true;
    }
    // The shortened text is set here and the change refused, since accepting it would insert the
    // replacement a second time. With a limit of 20, pasting 5 letters after 18 leaves the first
    // 20.
    field.setText(firstCharacters(changed, NameLimit));
    Utils::showCusRe(NameLimitToast);
    return false;
}

bool PublishActivityController::textFieldShouldReturn(kit::ui::TextField&) {
    resignFirstResp();
    return true;
}

// The lower fields move up above the keyboard; the amount and count need room below them too.
void PublishActivityController::textFieldDidBeginEditing(kit::ui::TextField& field) {
    if (&field != m_qunText.get() && &field != m_moneyText.get() && &field != m_countText.get()) {
        return;
    }
    if (&field != m_qunText.get()) {
        // The content has to grow before moveForm runs, because moveForm limits the offset to what
        // the content height allows.
        m_scrollView->setContentSize({0, m_scrollHeight + 150});
    }
    moveForm(m_getFansView->frame().maxY(), 0.5);
}

void PublishActivityController::textFieldDidEndEditing(kit::ui::TextField& field) {
    if (&field == m_timeText.get()) {
        if (m_timeCancelled) {
            // Puts the picker back on the start still in force, so that it doesn't open on the
            // dropped date next time.
            m_datePicker->setDate(m_timeInterval);
        } else {
            doneAction();
        }
        return;
    }
    if (&field == m_nameText.get()) {
        return;
    }
    // Reached by the contact, group, amount and count fields: the extra room goes first, then the
    // form scrolls back within the normal height.
    m_scrollView->setContentSize({0, m_scrollHeight});
    moveForm(m_timeView->frame().maxY(), 0.35);
    std::optional<std::string> problem;
    if (&field == m_moneyText.get()) {
        problem = activity_form::amountProblem(field.text());
    } else if (&field == m_countText.get()) {
        problem = activity_form::countProblem(field.text());
    }
    if (problem) {
        blankAlert(*problem);
    }
}

void PublishActivityController::moveForm(double offsetY, double duration) {
    // Keeps the form from scrolling past its end. Content of 700 in a view of 500 allows at most
    // 200, so a request for 320 stops at 200; with 150 more content the limit is 350 and 320 is
    // reached. Content shorter than the view gives 0.
    double bottom = std::max(0.0, m_scrollView->contentSize().height - m_scrollView->bounds().size.height);
    m_scrollView->setContentOffset({0, std::min(offsetY, bottom)}, true, duration);
}
