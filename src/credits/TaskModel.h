#pragma once
// One credit task of the task list ("ScoreTask/getTaskList"): its kind (1 the daily sign-in), its
// group, title and icon, the credits one completion earns, how many times it can be and has been
// done today and the sign-in streak. Kept in the task-list archive under the names below.

#include "store/RecordFields.h"

#include "kit/base/Value.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class TaskModel : public ArchivedRecord<TaskModel> {
public:
    static constexpr const char* ArchiveClassName = "TaskModel";
    static constexpr int64_t SignInTask = 1;

    // The field table: the archive keys and the reply keys.
    static std::span<const RecordField<TaskModel>> fields();

    using Group = std::vector<std::shared_ptr<TaskModel>>;
    // The sections of a reply's "task_list": one per level from 1 up to the highest level met
    // (entries of level 2 count for nothing), each holding the sign-in tasks of its level in reply
    // order; the other tasks are dropped.
    static std::vector<Group> groupsOfTaskList(const kit::Value& list);
    // A credit figure of the reply's "data": a null value keeps `held`, a missing one reads 0.
    static int64_t scoreIn(const kit::Value& data, std::string_view key, int64_t held);

    int64_t taskID = 0;
    int64_t level = 0;
    std::string headImage;
    std::string title;
    int64_t score = 0;
    int64_t allNum = 0;
    int64_t userNum = 0;
    int64_t continueNum = 0;
};
