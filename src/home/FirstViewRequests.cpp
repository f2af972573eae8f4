// The home page's own requests: its tabs (merged with the user's earlier choices), the day's
// flash-sale slots, the hot search words, and the chosen tabs sent after the channel editor.
#include "FirstView.h"

#include "feeds/HotSearchView.h"
#include "net/AppConfig.h"
#include "net/MMHTTPRequest.h"
#include "net/MMReplyEnvelope.h"
#include "net/state/MMUserInfoManager.h"
#include "store/ChannelManager.h"
#include "store/GoodsModel.h"
#include "store/MMJsonPaserManager.h"
#include "store/RecordFields.h"
#include "store/TagModel.h"
#include "watch/notices/AdvanceNoticeRequest.h"
#include "widgets/Utils.h"

#include "kit/base/AppContext.h"
#include "kit/base/KeyedArchive.h"
#include "kit/base/Settings.h"
#include "kit/base/Value.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>

namespace {

// Runs the page's requests through one cycle: startRequest keeps each under the number of its kind
// in m_requests, and the two delegate callbacks take it out again before anything else, dropping
// an answer that is no longer the kept one. The reply body then goes to the handler for its kind.
// The tag reply takes the longest path: parsed into models, stored, merged with the stored
// left-out tags and the "Blacklist" setting, stored again as chosen and left-out lists, and
// finally turned into slots. Hot words go to the search block and a file, flash-sale slots to the
// shared parser object.
constexpr const char* HotWordsFile = "SearchRecordsCacheData";

// One tab of "tag_useful"; nothing when its id or name is null.
std::shared_ptr<TagModel> tagOfEntry(const kit::Value& entry) {
    if (!entry.is_object()) {
        return nullptr;
    }
    const kit::Value* id = kit::member(entry, "tag_id");
    const kit::Value* name = kit::member(entry, "tag_name");
    if (!id || id->is_null() || !name || name->is_null()) {
        return nullptr;
    }
    auto tag = TagModel::initTag();
    replyRule::keep(tag->tag_id, id);
    replyRule::keep(tag->tagName, name);
    replyRule::keep(tag->followed_num, kit::member(entry, "followed_num"));
    replyRule::keep(tag->effectCnt, kit::member(entry, "valid_num"));
    replyRule::keep(tag->tagDesc, kit::member(entry, "tag_desc"));
    if (const kit::Value* icons = kit::member(entry, "icons"); icons && icons->is_object()) {
        replyRule::keep(tag->tagImage, kit::member(*icons, "ios_grey_icon_url"));
    }
    // A null or absent template leaves the model's own cellTemplate in place; otherwise the value
    // is read as text first, because the template is picked from a string.
    if (const kit::Value* cellTemplate = kit::member(entry, "template"); cellTemplate && !cellTemplate->is_null()) {
        std::string text;
        replyRule::keep(text, cellTemplate);
        tag->cellTemplate = GoodsModel::mostSuitableTemplateFromString(text);
    }
    replyRule::keep(tag->tagType, kit::member(entry, "tag_type"));
    replyRule::keep(tag->isTop, kit::member(entry, "is_top"));
    replyRule::keep(tag->isRemind, kit::member(entry, "is_remind"));
    replyRule::keep(tag->is_business, kit::member(entry, "is_business"));
    return tag;
}

// Looks up a flag in a settings dictionary keyed by the decimal tag id, so tag 66 is found under
// "66". A setting that is not a dictionary, a missing key or an unreadable flag all count as no.
bool hasYes(const kit::Value& dictionary, int64_t tagId) {
    if (!dictionary.is_object()) {
        return false;
    }
    const kit::Value* flag = kit::member(dictionary, std::to_string(tagId).c_str());
    bool yes = false;
    return flag && replyRule::keep(yes, flag) && yes;
}

std::filesystem::path hotWordsPath() {
    return std::filesystem::path(Utils::LibraryPath()) / HotWordsFile;
}

} // namespace

// The number has to be set before the request starts, since takeRequest finds the entry by
// request.tag().
void FirstView::startRequest(std::shared_ptr<MMHTTPRequest> request, int64_t tag) {
    request->setTag(tag);
    // The newest request of a kind wins: the one it replaces (sent before a logout or a login, or
    // by an earlier round) is cancelled, so its late reply never overwrites the newer one's.
    if (std::shared_ptr<MMHTTPRequest>& replaced = m_requests[tag]) {
        replaced->cancelRequest();
    }
    // Kept before it is started, so that the entry is already there whenever the answer comes.
    m_requests[tag] = request;
    request->startRequest();
}

// Compares the object itself, not just its number: a replaced request has the same number as its
// successor and must not remove the successor's entry. The erase gives up the map's ownership
// while requestDidFinishLoading goes on reading the request, so the caller has to hold it through
// the callback. It also turns isRequestingNotice and isRequestingTags false.
bool FirstView::takeRequest(const MMHTTPRequest& request) {
    auto found = m_requests.find(request.tag());
    if (found == m_requests.end() || found->second.get() != &request) {
        return false;
    }
    m_requests.erase(found);
    return true;
}

void FirstView::toGetData() {
    requestTags();
    // The timer's callback holds the page weakly, so a pending slots request neither keeps the
    // page alive nor runs after it is gone.
    std::weak_ptr<FirstView> weak = weakSelf<FirstView>();
    m_noticeTimer.start(kit::AppContext::current().loop(), NoticeRequestDelay, false, [weak] {
        if (auto view = weak.lock()) {
            view->requestNotice();
        }
    });
}

void FirstView::requestTags() {
    startRequest(MMHTTPRequest::getWithBaseURLString(AppConfig::shared()->apiRoot() + "Subscribe/getTagList_v2",
                                                     "shops/" + Utils::configParameter(), sharedSelf<FirstView>()),
                 TagsRequestTag);
}

void FirstView::requestNotice() {
    startRequest(AdvanceNoticeRequest::make(sharedSelf<FirstView>()), NoticeRequestTag);
}

void FirstView::requestHotWords() {
    startRequest(
        MMHTTPRequest::getWithBaseURLString(AppConfig::shared()->apiRoot() + "GoodsAbout/getHotSearchKeywords/",
                                            "page/1/limit/40/is_hot_only/1", sharedSelf<FirstView>()),
        HotWordsRequestTag);
}

// Keeps the order of the tabs and skips ids of 0 and below, which drops the search and footprints
// tabs: ids -99, 66, 12, -10 give "66,12". Without a positive id the result is empty.
std::string FirstView::chosenTagIds(const Tags& tabs) {
    std::string ids;
    for (const auto& tab : tabs) {
        if (tab->tag_id > 0) {
            ids += (ids.empty() ? "" : ",") + std::to_string(tab->tag_id);
        }
    }
    return ids;
}

// The same pairs go into both the path and the POST body, so a change to the fields belongs in
// `pairs`, where both pick it up.
void FirstView::requestChosenTags(const Tags& tabs) {
    MMHTTPRequest::Pairs pairs{{"tags", chosenTagIds(tabs)}};
    auto request = MMHTTPRequest::postWithBaseURLString(AppConfig::shared()->apiRoot() + "User/updateUserTag",
                                                        MMHTTPRequest::pathForm(pairs), sharedSelf<FirstView>());
    request->setHTTPBody(MMHTTPRequest::formBody(pairs));
    startRequest(request, ChosenTagsRequestTag);
}

void FirstView::requestDidFinishLoading(MMHTTPRequest& request) {
    if (!takeRequest(request)) {
        return;
    }
    switch (request.tag()) {
    case NoticeRequestTag: {
        // "errno" is not looked at: any reply with a "data" list is used.
        MMReplyEnvelope envelope = MMReplyEnvelope::read(request);
        if (envelope.outcome == MMReplyOutcome::Success || envelope.outcome == MMReplyOutcome::ServerError) {
            handleNotice(envelope.reply());
        }
        break;
    }
    case TagsRequestTag:
        dealTagsData(request.responseData());
        break;
    case HotWordsRequestTag:
        handleHotWords(request.responseData());
        break;
    // The reply to the chosen tabs ends here: it has been forgotten by takeRequest and its content
    // is not read.
    default:
        break;
    }
}

// A failure only forgets the request; tabs, hot words and slots stay as they were, and nothing is
// sent again from here.
void FirstView::requestDidFailWithError(MMHTTPRequest& request, const kit::HttpError&) {
    takeRequest(request);
}

void FirstView::handleNotice(const kit::Value& reply) {
    // A reply without a usable slot list leaves the shared list unchanged instead of emptying it.
    if (std::optional<MMJsonPaserManager::NoticeList> slots = MMJsonPaserManager::noticeSlotsFromReply(reply)) {
        MMJsonPaserManager::sharedPaser()->setNoticeArray(std::move(*slots));
    }
}

void FirstView::handleHotWords(const std::string& body) {
    std::optional<kit::Value> reply = Utils::jsonFromData(body);
    if (!reply || !reply->is_object()) {
        return;
    }
    // Starts at -1 so that a reply without a readable "errno" is not mistaken for success, which
    // is 0. An empty list is turned away too, and the words stored earlier survive.
    int64_t errnoValue = -1;
    replyRule::keep(errnoValue, kit::member(*reply, "errno"));
    const kit::Value* data = kit::member(*reply, "data");
    if (errnoValue != 0 || !data || !data->is_array() || data->empty()) {
        return;
    }
    // The search block may not exist yet; the words are still written to the file, where
    // getSearchArray can read them later.
    if (m_searchView) {
        m_searchView->setSearchArray(*data);
    }
    keyedArchiverInteArray(*data);
}

void FirstView::keyedArchiverInteArray(const kit::Value& items) {
    kit::archiveRootValueToFile(items, hotWordsPath());
}

std::optional<kit::Value> FirstView::getSearchArray() {
    return kit::unarchiveValueWithFile(hotWordsPath());
}

// Takes `all` by value because matched tags are removed from it, leaving only those the user had
// not left out before. For example, with all = 5 (top), 66, 8 (not top), -10 (not top), old = 8, 5
// and an empty blacklist, 8 goes to left and 5 to chosen; then 66 moves to the front and -10 to
// the end, giving chosen 66, 5, -10.
FirstView::MergedTags FirstView::mergeTags(Tags all, const Tags& old, const kit::Value& blacklist) {
    MergedTags merged;
    for (const auto& earlier : old) {
        auto found =
            std::find_if(all.begin(), all.end(), [&](const auto& tag) { return tag->tag_id == earlier->tag_id; });
        // An earlier tag the server no longer sends lands in neither list, so it disappears from
        // the stored ones as well.
        if (found == all.end()) {
            continue;
        }
        // The server's model is used rather than the stored one, so name and marks are current.
        // The pointer is copied before the erase, which invalidates `found`.
        std::shared_ptr<TagModel> tag = *found;
        all.erase(found);
        // A tag the user left out comes back once the server marks it top, unless it was left
        // out while it was already top.
        (hasYes(blacklist, tag->tag_id) || tag->isTop == 0 ? merged.left : merged.chosen).push_back(tag);
    }
    Tags waiting;
    for (const auto& tag : all) {
        // Goes first whether or not it is marked top, but only when it was not among the earlier
        // left-out tags; those were sorted in the loop above.
        if (tag->tag_id == 66) {
            merged.chosen.insert(merged.chosen.begin(), tag);
        } else if (tag->isTop != 0) {
            merged.chosen.push_back(tag);
        } else {
            waiting.push_back(tag);
        }
    }
    // Tags not marked top follow all the others in server order, which keeps a footprints tag that
    // is not top in last place.
    merged.chosen.insert(merged.chosen.end(), waiting.begin(), waiting.end());
    return merged;
}

void FirstView::dealTagsData(const std::string& body) {
    std::optional<kit::Value> reply = Utils::jsonFromData(body);
    const kit::Value* data = reply && reply->is_object() ? kit::member(*reply, "data") : nullptr;
    const kit::Value* useful = data && data->is_object() ? kit::member(*data, "tag_useful") : nullptr;
    // Without a list nothing stored or shown changes. An empty list does pass, and then only the
    // footprints tag is merged.
    if (!useful || !useful->is_array()) {
        return;
    }
    Tags all;
    for (const auto& entry : *useful) {
        // Stops at 198 models: the footprints tag makes 199 and the search tab 200, which is
        // MaxTabs. Entries that gave no model do not count.
        if (all.size() + 2 >= MaxTabs) {
            break; // with the search and footprints tabs, the page's cap
        }
        if (auto tag = tagOfEntry(entry)) {
            all.push_back(tag);
        }
    }
    all.push_back(m_fooTag);
    auto channels = ChannelManager::sharedManager();
    channels->keyedArchiverTags(all);

    auto& settings = kit::AppContext::current().settings();
    MergedTags merged =
        mergeTags(all, channels->getUnmarkedTagsArray().value_or(Tags{}), settings.objectForKey("Blacklist"));
    channels->keyedArchiverUnmarkedTags(merged.left);

    kit::Value reminded = settings.objectForKey("RemindedTags");
    // At most one tag is announced per reply: the first chosen one that asks for a reminder and
    // has no yes in "RemindedTags".
    auto remind = std::find_if(merged.chosen.begin(), merged.chosen.end(),
                               [&](const auto& tag) { return tag->isRemind != 0 && !hasYes(reminded, tag->tag_id); });
    if (remind != merged.chosen.end()) {
        kit::AppContext::current().notifications().post("ShowRemindTagView", *remind);
    }

    // Added only after the merge, which puts tag 66 at the front; the search tab must come before
    // it to be slot 0.
    merged.chosen.insert(merged.chosen.begin(), m_searchTag);
    channels->keyedArchiverMarkedTags(merged.chosen);
    reloadListsWithTagArray(merged.chosen);
    indexFirstLoad();
}
