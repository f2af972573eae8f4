#pragma once
// The one set of changes of the search history (at most 10 footprints, newest first) that every
// search screen makes. Each change reads the stored list, changes it and stores it at once, so two
// screens open together never overwrite each other's newer searches with a stale copy.

#include "FootprintsModel.h"

#include <cstddef>
#include <memory>
#include <string>

class SearchHistory {
public:
    // Posted with the object "mineView_records" after a change that the screens showing recent
    // searches should reload for; the same name carries other objects elsewhere.
    static constexpr const char* ChangeNotification = "reloadCollectionView";
    static constexpr const char* ChangeObject = "mineView_records";

    // The stored list; empty when there is none.
    static FootprintsModel::List entries();

    // A typed search (already trimmed). An earlier search of the same text, ignoring case, moves
    // to the front and keeps its own spelling, id and kind; it is the entry the caller searches for.
    static std::shared_ptr<FootprintsModel> recordTypedSearch(const std::string& text);
    // A chosen keyword: replaces an earlier search of the same text, ignoring case, at the front.
    static void recordChosenEntry(const std::shared_ptr<FootprintsModel>& entry);
    // A history row opened: its entry moves to the front.
    static void moveToFront(size_t index);
    static void removeEntry(size_t index);
    // The stored search that is the same search as `entry` leaves the list.
    static void removeSameSearch(const FootprintsModel& entry);
    static void clear();

    // Two entries are the same search when their names are equal ignoring case.
    static bool isSameSearch(const FootprintsModel& first, const FootprintsModel& second);
    // Tells the views that show recent searches to read them again.
    static void postChange();
};
