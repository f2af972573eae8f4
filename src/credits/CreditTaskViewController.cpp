#include "CreditTaskViewController.h"

#include "store/StorePaths.h"

#include "kit/base/AppContext.h"
#include "kit/base/Files.h"
#include "kit/base/KeyedArchive.h"
#include "kit/base/Settings.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace {

std::filesystem::path cachePath() {
    return storeDocumentPath() / CreditTaskViewController::CacheFile;
}

// A number that is present and not null, by its integer value.
std::optional<int64_t> numberOf(const kit::Value& data, std::string_view key) {
    const kit::Value* value = kit::member(data, key);
    return value && !value->is_null() ? kit::integerOf(*value) : std::nullopt;
}

} // namespace

std::optional<CreditTaskViewController::TaskGroup> CreditTaskViewController::getTaskModelFromDic(
    const kit::Value& data) {
    m_dataArray.clear();
    if (const kit::Value* total = kit::member(data, "total_score")) {
        m_allScore = total->is_null() ? m_allScore : kit::integerOf(*total).value_or(0);
    } else {
        m_allScore = 0;
    }
    if (const kit::Value* today = kit::member(data, "now_day_score")) {
        m_todayGet = today->is_null() ? m_todayGet : kit::integerOf(*today).value_or(0);
    } else {
        m_todayGet = 0;
    }
    const kit::Value* list = kit::member(data, "task_list");
    if (list && list->is_array()) {
        readGroups(*list);
        keyedArchiverTaskArray(m_dataArray);
    }
    if (m_dataArray.empty()) {
        return std::nullopt;
    }
    const TaskGroup& first = m_dataArray.front();
    auto signIn = std::find_if(first.begin(), first.end(),
                               [](const auto& task) { return task->taskID == TaskModel::SignInTask; });
    if (signIn != first.end()) {
        storeScoreSummary(**signIn);
    }
    return first;
}

void CreditTaskViewController::readGroups(const kit::Value& list) {
    TaskGroup kept;
    int64_t highestLevel = 0;
    for (const kit::Value& entry : list) {
        if (numberOf(entry, "level").value_or(0) == 2) {
            continue;
        }
        auto task = std::make_shared<TaskModel>();
        readReplyFields(TaskModel::fields(), *task, entry);
        highestLevel = std::max(highestLevel, task->level);
        if (task->taskID == TaskModel::SignInTask) {
            kept.push_back(task);
        }
    }
    for (int64_t level = 1; level <= highestLevel; ++level) {
        TaskGroup group;
        std::copy_if(kept.begin(), kept.end(), std::back_inserter(group),
                     [level](const auto& task) { return task->level == level; });
        m_dataArray.push_back(std::move(group));
    }
}

void CreditTaskViewController::storeScoreSummary(const TaskModel& signIn) {
    m_todayCanGet = m_todayGet <= 0 ? signIn.score : 0;
    auto& settings = kit::AppContext::current().settings();
    settings.setObject(ScoreSetting, kit::Value::array({m_allScore, m_todayCanGet, m_todayGet, signIn.continueNum}));
    settings.synchronize();
}

void CreditTaskViewController::keyedArchiverTaskArray(const std::vector<TaskGroup>& groups) {
    if (std::optional<std::string> bytes = kit::archivedDataOfListOfLists(groups)) {
        kit::writeFileAtomically(cachePath(), *bytes);
    }
}

std::optional<std::vector<CreditTaskViewController::TaskGroup>> CreditTaskViewController::getTaskData() {
    auto archive = kit::KeyedArchive::fromFile(cachePath());
    if (!archive) {
        return std::nullopt;
    }
    return archive->topLevel().decodeListOfObjectLists<TaskModel>(kit::ArchiveRootKey);
}

void CreditTaskViewController::removeTaskData() {
    std::error_code ignored;
    std::filesystem::remove(cachePath(), ignored);
}
