#pragma once
// Keeps the keywords the user follows: reads the "keywords" list of the follow-list reply and
// stores it in "KwModelCacheData" in Library, where the footprint list reads it. The file exists
// only while the list is not empty.

#include "CustomKWModel.h"

#include "kit/base/Value.h"

#include <memory>
#include <vector>

class MonitorManager {
public:
    using List = std::vector<std::shared_ptr<CustomKWModel>>;

    static std::shared_ptr<MonitorManager> sharedManager();

    // The records of the list's objects in order; JSON null and anything else but an object is
    // skipped.
    List jsonPaserUserMonitorFromMonitorArray(const kit::Value& keywords);
    // Stores the list; an empty list or none deletes the file.
    void keyedArchiverKwArray(const List* list);
    void keyedArchiverKwArray(const List& list) { keyedArchiverKwArray(&list); }
    // A copy of the stored records, empty without a readable file.
    List getKwModelData();
};
