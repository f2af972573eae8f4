/*
 * Changes the stored search list by loading it whole, editing that copy and archiving it again. No
 * list is held between calls, so an index means a position in the list as stored at the moment of
 * the call. The changing methods do not call postChange() themselves; a caller that wants other
 * screens to reload calls it after the change.
 */
#include "SearchHistory.h"

#include "kit/base/AppContext.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/Text.h"

#include <algorithm>

namespace {

// Takes the first entry that is the same search as `entry` out of the list.
std::shared_ptr<FootprintsModel> takeSameSearch(FootprintsModel::List& list, const FootprintsModel& entry) {
    auto found = std::find_if(list.begin(), list.end(), [&](const std::shared_ptr<FootprintsModel>& stored) {
        return stored && SearchHistory::isSameSearch(*stored, entry);
    });
    if (found == list.end()) {
        return nullptr;
    }
    // Copied before the erase, which destroys the list's own pointer and invalidates the iterator.
    std::shared_ptr<FootprintsModel> taken = *found;
    list.erase(found);
    return taken;
}

void storeWithFirst(FootprintsModel::List list, std::shared_ptr<FootprintsModel> first) {
    list.insert(list.begin(), std::move(first));
    FootprintsModel::keyedArchiverFpModels(list);
}

} // namespace

FootprintsModel::List SearchHistory::entries() {
    return FootprintsModel::getFpModelsArray().value_or(FootprintsModel::List{});
}

bool SearchHistory::isSameSearch(const FootprintsModel& first, const FootprintsModel& second) {
    return kit::equalIgnoringCase(first.fpName, second.fpName);
}

std::shared_ptr<FootprintsModel> SearchHistory::recordTypedSearch(const std::string& text) {
    std::shared_ptr<FootprintsModel> entry = FootprintsModel::initFootprintsModel();
    entry->fpID = -1;
    entry->fpName = text;
    entry->fpCat = FootprintsModel::KindSearchText;
    FootprintsModel::List list = entries();
    // The stored entry replaces the new one whole: with "Shoes" stored and "shoes" typed, the
    // "Shoes" entry moves to the front and is returned.
    if (std::shared_ptr<FootprintsModel> earlier = takeSameSearch(list, *entry)) {
        entry = std::move(earlier);
    }
    storeWithFirst(std::move(list), entry);
    return entry;
}

void SearchHistory::recordChosenEntry(const std::shared_ptr<FootprintsModel>& entry) {
    if (!entry) {
        return;
    }
    FootprintsModel::List list = entries();
    // The taken entry is dropped on purpose: unlike a typed search, the chosen entry's own
    // spelling, id and kind win.
    takeSameSearch(list, *entry);
    storeWithFirst(std::move(list), entry);
}

void SearchHistory::moveToFront(size_t index) {
    FootprintsModel::List list = entries();
    // A row number that no longer fits the stored list changes nothing.
    if (index >= list.size()) {
        return;
    }
    std::shared_ptr<FootprintsModel> entry = list[index];
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
    storeWithFirst(std::move(list), std::move(entry));
}

void SearchHistory::removeEntry(size_t index) {
    FootprintsModel::List list = entries();
    if (index >= list.size()) {
        return;
    }
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
    FootprintsModel::keyedArchiverFpModels(list);
}

void SearchHistory::removeSameSearch(const FootprintsModel& entry) {
    FootprintsModel::List list = entries();
    // Without a match the list is not written again.
    if (takeSameSearch(list, entry)) {
        FootprintsModel::keyedArchiverFpModels(list);
    }
}

void SearchHistory::postChange() {
    kit::AppContext::current().notifications().post(ChangeNotification, std::string(ChangeObject));
}

void SearchHistory::clear() {
    FootprintsModel::keyedArchiverFpModels({});
}
