#include "ActiviteModel.h"

#include "kit/base/AppContext.h"

#include <filesystem>

namespace {

std::filesystem::path activiteCachePath() {
    return kit::AppContext::current().folders().documents() / "ActiviteCachePath";
}

} // namespace

std::shared_ptr<ActiviteModel> ActiviteModel::initWithArchive(const kit::ArchiveReader& archive) {
    auto report = std::make_shared<ActiviteModel>();
    report->urlString = archive.decodeText("urlString");
    report->body = archive.decodeData("body");
    report->signString = archive.decodeText("signString");
    report->actInterval = archive.decodeInteger("actDate");
    return report;
}

void ActiviteModel::encodeWithArchive(kit::ArchiveWriter& archive) const {
    archive.encodeText("urlString", urlString);
    archive.encodeData("body", body);
    archive.encodeText("signString", signString);
    archive.encodeInteger("actDate", actInterval);
}

bool ActiviteModel::operator==(const ActiviteModel& other) const {
    return urlString == other.urlString && body == other.body && signString == other.signString &&
           actInterval == other.actInterval;
}

std::vector<std::shared_ptr<ActiviteModel>> ActiviteModel::getActiviteData() {
    return kit::unarchiveObjectListWithFile<ActiviteModel>(activiteCachePath());
}

bool ActiviteModel::keyedArchiverActiviteArray(const std::vector<std::shared_ptr<ActiviteModel>>& reports) {
    return kit::archiveRootListToFile(reports, activiteCachePath());
}
