#pragma once
// A task row of the credit task screen: the task's icon, name, award and today's progress.

#include "TaskModel.h"

#include "kit/ui/TableViewCell.h"

#include <memory>

namespace kit::ui {
class ImageView;
class Label;
} // namespace kit::ui

class MyCreditCell : public kit::ui::TableViewCell {
public:
    static constexpr const char* ReuseIdentifier = "MyCreditCell";
    MyCreditCell();

    // Fills the row; `shownDone` is the progress shown (0 for a logged-out user).
    void setMyModel(std::shared_ptr<TaskModel> model, int64_t shownDone);
    const std::shared_ptr<TaskModel>& myModel() const { return m_myModel; }
    void initColorWithStatus(bool night);

    const std::shared_ptr<kit::ui::Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<kit::ui::Label>& creditLabel() const { return m_creditLabel; }
    const std::shared_ptr<kit::ui::Label>& taskLabel() const { return m_taskLabel; }

private:
    std::shared_ptr<TaskModel> m_myModel;
    std::shared_ptr<kit::ui::ImageView> m_titleImage;
    std::shared_ptr<kit::ui::Label> m_titleLabel;
    std::shared_ptr<kit::ui::Label> m_creditLabel;
    std::shared_ptr<kit::ui::Label> m_taskLabel;
    std::shared_ptr<kit::ui::ImageView> m_line;
    std::shared_ptr<kit::ui::ImageView> m_sepLine;
};
