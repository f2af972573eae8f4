#pragma once
// One row of an activity list: the activity's card and, in the seller's own list, two buttons
// under it to preview the activity and to open its detail.

#include "ActivityCellView.h"
#include "WSActivityModel.h"

#include "kit/ui/Button.h"
#include "kit/ui/TableViewCell.h"

#include <memory>

class ActivityListCell : public kit::ui::TableViewCell {
public:
    static constexpr const char* ReuseIdentifier = "reuse";
    static constexpr double CardHeight = 100;
    static constexpr double ButtonsHeight = 30;

    static std::shared_ptr<ActivityListCell> initWithStyle(kit::ui::TableViewCellStyle style,
                                                           const std::string& reuseIdentifier);
    ActivityListCell(kit::ui::TableViewCellStyle style, const std::string& reuseIdentifier);

    void setAcModel(const std::shared_ptr<WSActivityModel>& acModel);
    const std::shared_ptr<WSActivityModel>& acModel() const { return m_acModel; }
    // On: the own-activity buttons show under the card.
    void setIsMine(bool isMine);
    bool isMine() const { return m_isMine; }
    void refreshCountDownAction();
    void gotoActivityPreVC();
    void checkActivity();

    void layoutSubviews() override;

    const std::shared_ptr<ActivityCellView>& cellView() const { return m_cellView; }
    const std::shared_ptr<kit::ui::Button>& preBtn() const { return m_preBtn; }
    const std::shared_ptr<kit::ui::Button>& infoBtn() const { return m_infoBtn; }

private:
    void build();
    void buildOwnButtons();
    std::shared_ptr<kit::ui::Button> ownButton(const std::string& title, const kit::ui::Rect& frame);

    std::shared_ptr<ActivityCellView> m_cellView;
    std::shared_ptr<kit::ui::Button> m_preBtn;
    std::shared_ptr<kit::ui::Button> m_infoBtn;
    std::shared_ptr<kit::ui::View> m_line;
    bool m_isMine = false;
    std::shared_ptr<WSActivityModel> m_acModel;
};
