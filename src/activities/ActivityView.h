#pragma once
// The activity detail block: one activity as labelled rows (name, start, the seller's union code,
// the contact fans add, the QQ group, the amount and the number of envelopes) and the tip of the
// stored activity configuration under them. The fee step and the seller's detail show it.

#include "kit/ui/View.h"

#include <memory>

class ActivityModel;

namespace kit::ui {
class Label;
}

class ActivityView : public kit::ui::View {
public:
    static constexpr double Height = 620;

    // Builds the rows, with the tip of the stored configuration.
    static std::shared_ptr<ActivityView> initWithFrame(const kit::ui::Rect& frame);
    explicit ActivityView(const kit::ui::Rect& frame);

    void setActivityModel(std::shared_ptr<ActivityModel> model);
    const std::shared_ptr<ActivityModel>& activityModel() const { return m_activityModel; }

private:
    struct Row {
        std::shared_ptr<kit::ui::Label> key;
        std::shared_ptr<kit::ui::Label> value;
    };

    void createUI();
    // A key with its value under it, starting at `top`.
    Row addRow(double top, const char* key, const char* value);

    std::shared_ptr<ActivityModel> m_activityModel;
    Row m_name;
    Row m_time;
    Row m_code;
    Row m_wx;
    Row m_qun;
    Row m_money;
    Row m_count;
    std::shared_ptr<kit::ui::Label> m_tipKeyLabel;
    std::shared_ptr<kit::ui::Label> m_tipValueLabel;
};
