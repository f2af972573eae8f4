/*
 * Keeps the waiting reports in one archive file, which is read and replaced as a whole.
 */
#include "ActiviteModel.h"

#include "kit/base/AppContext.h"

#include <filesystem>

namespace {

// The strings are the archive's keys: `actInterval` is kept under "actDate", so the member may be
// renamed freely, while another string would no longer match files already written.
constexpr RecordField<ActiviteModel> ReportFields[] = {
    field<&ActiviteModel::urlString>("urlString"),
    field<&ActiviteModel::body>("body"),
    field<&ActiviteModel::signString>("signString"),
    field<&ActiviteModel::actInterval>("actDate"),
};

std::filesystem::path activiteCachePath() {
    return kit::AppContext::current().folders().documents() / "ActiviteCachePath";
}

} // namespace

std::span<const RecordField<ActiviteModel>> ActiviteModel::fields() {
    return ReportFields;
}

std::vector<std::shared_ptr<ActiviteModel>> ActiviteModel::getActiviteData() {
    return kit::unarchiveObjectListWithFile<ActiviteModel>(activiteCachePath());
}

bool ActiviteModel::keyedArchiverActiviteArray(const std::vector<std::shared_ptr<ActiviteModel>>& reports) {
    return kit::archiveRootListToFile(reports, activiteCachePath());
}
