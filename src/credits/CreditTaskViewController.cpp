/*
 * Turns the data of a task-list reply into task groups and credit figures, and keeps both for
 * later: the groups in an archive file, the figures as an array in the settings.
 * getTaskModelFromDic drives the writing, while getTaskData and storedScoreFigures read the two
 * back without needing an instance.
 */
#include "CreditTaskViewController.h"

#include "store/StorePaths.h"

#include "kit/base/AppContext.h"
#include "kit/base/Files.h"
#include "kit/base/KeyedArchive.h"
#include "kit/base/Settings.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace {

std::filesystem::path taskCachePath() {
    return storeDocumentPath() / CreditTaskViewController::CacheFile;
}

} // namespace

std::optional<CreditTaskViewController::TaskGroup>
CreditTaskViewController::getTaskModelFromDic(const kit::Value& data) {
    // The old groups go first, so data without a "task_list" array leaves the list empty, while
    // the archive keeps its earlier content.
    m_dataArray.clear();
    m_allScore = TaskModel::scoreIn(data, "total_score", m_allScore);
    m_todayGet = TaskModel::scoreIn(data, "now_day_score", m_todayGet);
    const kit::Value* list = kit::member(data, "task_list");
    if (list && list->is_array()) {
        m_dataArray = TaskModel::groupsOfTaskList(*list);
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

void CreditTaskViewController::storeScoreSummary(const TaskModel& signIn) {
    // The sign-in's credits count as open only while nothing was got today: worth 5, it gives 5 at
    // m_todayGet 0 and 0 at m_todayGet 5.
    m_todayCanGet = m_todayGet <= 0 ? signIn.score : 0;
    auto& settings = kit::AppContext::current().settings();
    settings.setObject(ScoreSetting, kit::Value::array({m_allScore, m_todayCanGet, m_todayGet, signIn.continueNum}));
    settings.synchronize();
}

void CreditTaskViewController::keyedArchiverTaskArray(const std::vector<TaskGroup>& groups) {
    if (std::optional<std::string> bytes = kit::archivedDataOfListOfLists(groups)) {
        kit::writeFileAtomically(taskCachePath(), *bytes);
    }
}

std::optional<std::vector<CreditTaskViewController::TaskGroup>> CreditTaskViewController::getTaskData() {
    auto archive = kit::KeyedArchive::fromFile(taskCachePath());
    if (!archive) {
        return std::nullopt;
    }
    return archive->topLevel().decodeListOfObjectLists<TaskModel>(kit::ArchiveRootKey);
}

void CreditTaskViewController::removeTaskData() {
    std::error_code ignored;
    // The overload with an error code does not throw when removal fails, and a missing file is no
    // error.
    std::filesystem::remove(taskCachePath(), ignored);
}

std::optional<std::tuple<int64_t, int64_t, int64_t>> CreditTaskViewController::storedScoreFigures() {
    kit::Value scores = kit::AppContext::current().settings().arrayForKey(ScoreSetting);
    // The fourth entry, the streak, is not needed here. An entry that is no integer counts as 0.
    if (scores.size() < 3) {
        return std::nullopt;
    }
    return std::tuple{kit::integerOf(scores[0]).value_or(0), kit::integerOf(scores[1]).value_or(0),
                      kit::integerOf(scores[2]).value_or(0)};
}
