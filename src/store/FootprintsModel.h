#pragma once
// One footprint: what a goods feed lists (a followed channel, a shop, a keyword, a search text).
// The goods feeds, the search screens, the category page and the goods router hand it to each
// other; the footprint list of UserBrowseCache and the search history are lists of them.

#include "RecordFields.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

class FootprintsModel : public ArchivedRecord<FootprintsModel> {
public:
    using List = std::vector<std::shared_ptr<FootprintsModel>>;

    static constexpr const char* ArchiveClassName = "FootprintsModel";
    // The field table: equality and the keyed archive.
    static std::span<const RecordField<FootprintsModel>> fields();

    // Kinds of `fpCat` this store knows; the goods feeds add kinds of their own.
    static constexpr int64_t KindChannel = 1;
    static constexpr int64_t KindShop = 2;
    static constexpr int64_t KindKeyword = 3;
    static constexpr int64_t KindSearchText = 4;
    static constexpr int64_t KindNone = 100;
    // Most searches the history keeps.
    static constexpr size_t SearchHistoryLimit = 10;

    static std::shared_ptr<FootprintsModel> initFootprintsModel();

    // The search history ("FpModelArrayPath" in Documents), newest first; nothing when there is no
    // readable file.
    static std::optional<List> getFpModelsArray();
    // Stores the list as the search history, cut to its first 10 entries.
    static void keyedArchiverFpModels(const List& list);

    // Same kind and, for a keyword, the same name ignoring case; for other kinds the same id.
    bool isSameEntry(const FootprintsModel& other) const;

    int64_t fpID = 0;
    std::string fpName;
    int64_t fpLatestGoodsId = 0;
    // A record made without initFootprintsModel has kind 0.
    int64_t fpCat = 0;
    bool fPinup = false;
    std::string fpLogo;
    // A whole channel's sub-channel ids joined by ",".
    std::string subChannels;
    bool showRedPoint = false;
    bool looked = false;
    // Archived with single precision.
    double nameWidth = 0;
    std::string fpDesc;
};
