/*
 * Turns the server's task list into task models and sorts the sign-in tasks into one group per
 * level. A single field table drives the reading of each entry.
 */
#include "TaskModel.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace {

// Each row ties a member to its archive key and then to its reply key. The two may differ, as with
// userNum and "finish_num", so a renamed reply key needs a change only in `reply`.
constexpr RecordField<TaskModel> TaskFields[] = {
    field<&TaskModel::taskID>("taskID").reply("task_id"),
    field<&TaskModel::level>("level").reply("level"),
    field<&TaskModel::headImage>("headImage").reply("iconurl"),
    field<&TaskModel::title>("title").reply("task_title"),
    field<&TaskModel::score>("score").reply("score"),
    field<&TaskModel::allNum>("allNum").reply("total_num"),
    field<&TaskModel::userNum>("userNum").reply("finish_num"),
    field<&TaskModel::continueNum>("continueNum").reply("continue_num"),
};

} // namespace

std::span<const RecordField<TaskModel>> TaskModel::fields() {
    return TaskFields;
}

std::vector<TaskModel::Group> TaskModel::groupsOfTaskList(const kit::Value& list) {
    Group kept;
    int64_t highestLevel = 0;
    for (const kit::Value& entry : list) {
        const kit::Value* level = kit::member(entry, "level");
        if (level && !level->is_null() && kit::integerOf(*level) == 2) {
            continue;
        }
        auto task = std::make_shared<TaskModel>();
        readReplyFields(fields(), *task, entry);
        // Raised before the sign-in filter, so other tasks still add groups: a sign-in task of
        // level 1 and another task of level 3 give three groups, the last two empty. Group i
        // therefore holds level i + 1.
        highestLevel = std::max(highestLevel, task->level);
        if (task->taskID == SignInTask) {
            kept.push_back(task);
        }
    }
    std::vector<Group> groups;
    for (int64_t level = 1; level <= highestLevel; ++level) {
        Group group;
        std::copy_if(kept.begin(), kept.end(), std::back_inserter(group),
                     [level](const auto& task) { return task->level == level; });
        groups.push_back(std::move(group));
    }
    return groups;
}

// A value that is present but yields no integer reads 0, like a missing one; `held` is returned
// for an explicit null only.
int64_t TaskModel::scoreIn(const kit::Value& data, std::string_view key, int64_t held) {
    const kit::Value* value = kit::member(data, key);
    if (!value) {
        return 0;
    }
    return value->is_null() ? held : kit::integerOf(*value).value_or(0);
}
