/*
 * Feeds fuzz input to the readers of stored data and checks that what they read survives being
 * written and read again. The pattern is a fixed point: the input itself need not come back byte
 * for byte, but what is written from it must stay the same on the next round. Goods go through the
 * keyed archive, other values through both property list formats, and settings through a file in
 * the preferences folder. Goods and property list input from which nothing can be read is no
 * finding.
 */
#include "FuzzApp.h"
#include "FuzzTargets.h"

#include "GoodsModel.h"
#include "MMJsonPaserManager.h"

#include "kit/base/AppContext.h"
#include "kit/base/Files.h"
#include "kit/base/KeyedArchive.h"
#include "kit/base/PropertyList.h"
#include "kit/base/Settings.h"

#include <filesystem>
#include <nlohmann/json.hpp>

namespace fuzz {

namespace {

using GoodsList = std::vector<std::shared_ptr<GoodsModel>>;

// Archives `goods`, reads them back and archives them again: the same bytes. Goods read from a
// reply hold fields that are not archived, so only goods that came from an archive are compared
// field by field (`fromArchive`).
Finding archiveFixedPoint(const GoodsList& goods, bool fromArchive) {
    std::optional<std::string> first = kit::archivedDataOfList(goods);
    if (!first) {
        return "goods that were read could not be archived";
    }
    GoodsList back = kit::unarchiveObjectList<GoodsModel>(*first);
    // Must come before the loop below, which indexes both lists with one counter.
    if (back.size() != goods.size()) {
        return "archived " + std::to_string(goods.size()) + " goods, read back " + std::to_string(back.size());
    }
    for (size_t i = 0; fromArchive && i < goods.size(); ++i) {
        if (!(*back[i] == *goods[i])) {
            return "goods " + std::to_string(i) + " changed in its archive";
        }
    }
    // Both sides are optionals and `first` holds a value here, so a second archiving that fails
    // counts as a difference too.
    if (kit::archivedDataOfList(back) != first) {
        return "archiving the goods read back gave other bytes";
    }
    return std::nullopt;
}

// The bytes the settings store writes after loading the file `bytes`.
std::optional<std::string> settingsRewritten(const std::filesystem::path& file, std::string_view bytes) {
    // A failed write gives the same empty result as a missing file at the end, and the caller
    // reports both alike.
    if (!kit::writeFileAtomically(file, bytes)) {
        return std::nullopt;
    }
    kit::Settings settings(file);
    std::filesystem::remove(file);
    // With its file gone the store writes what it holds.
    settings.synchronize();
    return kit::readFile(file);
}

} // namespace

Finding checkReplyGoods(std::string_view input) {
    fuzzApp();
    std::optional<GoodsList> goods = MMJsonPaserManager::sharedPaser()->jsonPaserGoodsWithData(input);
    // A reply that cannot be parsed is no finding. Its goods are compared by archive bytes and
    // count, not by field.
    return goods ? archiveFixedPoint(*goods, false) : std::nullopt;
}

Finding checkGoodsArchive(std::string_view input) {
    fuzzApp();
    // The same bytes are tried twice, here as a list of goods and below as a single one. A finding
    // from the list ends the check.
    if (Finding finding = archiveFixedPoint(kit::unarchiveObjectList<GoodsModel>(input), true)) {
        return "list: " + *finding;
    }
    std::shared_ptr<GoodsModel> one = kit::unarchiveObject<GoodsModel>(input);
    if (!one) {
        return std::nullopt;
    }
    std::optional<std::string> first = kit::archivedData(*one);
    std::shared_ptr<GoodsModel> back = first ? kit::unarchiveObject<GoodsModel>(*first) : nullptr;
    // The order of the tests matters: `back` is null when the archiving or the reading failed, and
    // must be ruled out before it is dereferenced.
    if (!back || !(*back == *one) || kit::archivedData(*back) != first) {
        return "one goods: not a fixed point of its archive";
    }
    return std::nullopt;
}

Finding checkPropertyList(std::string_view input) {
    std::optional<kit::Value> value = kit::parsePropertyList(input);
    if (!value) {
        return std::nullopt;
    }
    // Compared as written bytes, so that a NaN read equals itself.
    std::optional<std::string> binary = kit::serializePropertyList(*value);
    // These bytes are the yardstick for both formats in the loop.
    if (!binary) {
        return "a list that was read could not be written";
    }
    for (kit::PropertyListFormat format : {kit::PropertyListFormat::Binary, kit::PropertyListFormat::Xml}) {
        const char* name = format == kit::PropertyListFormat::Binary ? "binary" : "XML";
        std::optional<std::string> written = kit::serializePropertyList(*value, format);
        std::optional<kit::Value> again = written ? kit::parsePropertyList(*written) : std::nullopt;
        if (!again) {
            return std::string("the written ") + name + " list could not be read";
        }
        // Written without naming a format, just as `binary` was, so a value that went through XML
        // is compared in the same form as one that did not.
        if (kit::serializePropertyList(*again) != binary) {
            return std::string("the value changed through the ") + name + " form";
        }
    }
    return std::nullopt;
}

Finding checkSettingsFile(std::string_view input) {
    std::filesystem::path file = fuzzApp().context().folders().preferences() / "fuzz.plist";
    std::optional<std::string> first = settingsRewritten(file, input);
    if (!first) {
        return "the settings store wrote no file";
    }
    // The second round starts from the store's own output, since the fuzz input may be laid out
    // differently or be no settings file at all.
    std::optional<std::string> second = settingsRewritten(file, *first);
    // Removed before the comparison, so that a difference does not leave the file behind for the
    // next input.
    std::filesystem::remove(file);
    if (second != first) {
        return "the settings file changed when loaded and written again";
    }
    return std::nullopt;
}

} // namespace fuzz
