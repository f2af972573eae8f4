#pragma once
// One credit task of the task list ("ScoreTask/getTaskList"): its kind (1 the daily sign-in), its
// group, title and icon, the credits one completion earns, how many times it can be and has been
// done today and the sign-in streak. Kept in the task-list archive under the names below.

#include "store/RecordFields.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

class TaskModel : public ArchivedRecord<TaskModel> {
public:
    static constexpr const char* ArchiveClassName = "TaskModel";
    static constexpr int64_t SignInTask = 1;

    // The field table: the archive keys and the reply keys.
    static std::span<const RecordField<TaskModel>> fields();

    int64_t taskID = 0;
    int64_t level = 0;
    std::string headImage;
    std::string title;
    int64_t score = 0;
    int64_t allNum = 0;
    int64_t userNum = 0;
    int64_t continueNum = 0;
};
