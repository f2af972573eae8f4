#include "TaskModel.h"

namespace {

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
