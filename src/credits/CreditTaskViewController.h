#pragma once
// The credit task screen. So far only its reading of the task list: the Mine page runs it on an
// instance it never shows to find the daily sign-in task, and every reading also rewrites the
// task-list archive ("TaskCacheData" in Documents) and the credit summary "UserScore".

#include "MMViewController.h"
#include "TaskModel.h"

#include "kit/base/Value.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class CreditTaskViewController : public MMViewController {
public:
    using TaskGroup = std::vector<std::shared_ptr<TaskModel>>;
    static constexpr const char* CacheFile = "TaskCacheData";
    static constexpr const char* ScoreSetting = "UserScore";

    // Reads the "data" of a task-list reply: only sign-in tasks are kept, grouped by level from 1
    // up (level 2 entries count for nothing); the groups are archived, and when the first group
    // holds a sign-in task the summary [total, can still get today, got today, streak] is stored.
    // Answers the first group, or nothing when there is none.
    std::optional<TaskGroup> getTaskModelFromDic(const kit::Value& data);
    void keyedArchiverTaskArray(const std::vector<TaskGroup>& groups);
    // The archived groups; nothing when the file is missing or unreadable.
    static std::optional<std::vector<TaskGroup>> getTaskData();

    const std::vector<TaskGroup>& dataArray() const { return m_dataArray; }
    int64_t allScore() const { return m_allScore; }
    int64_t todayGet() const { return m_todayGet; }
    int64_t todayCanGet() const { return m_todayCanGet; }

private:
    void readGroups(const kit::Value& list);
    void storeScoreSummary(const TaskModel& signIn);

    std::vector<TaskGroup> m_dataArray;
    int64_t m_allScore = 0;
    int64_t m_todayGet = 0;
    int64_t m_todayCanGet = 0;
};
