#pragma once
// The seller's own profile row on the my-micro-business screen: the profile row with "修改" (the
// owner opens the profile form through `modifyBlock`), "置顶 " (not offered yet: it only says so)
// and, for union members, the audit band with the state of the profile's audit.

#include "MicroBusinessCell.h"

#include "widgets/MMCustomAlertView.h"

#include "kit/ui/Button.h"

#include <functional>
#include <memory>
#include <string>

class PublishBusinessCell : public MicroBusinessCell, public MMCustomAlertViewDelegate {
public:
    static constexpr int64_t ModifyTag = 345;
    static constexpr int64_t TopTag = 346;
    static constexpr int64_t VisibleTag = 347;

    PublishBusinessCell(kit::ui::TableViewCellStyle style, std::string reuseIdentifier);

    void setWeiXinModel(std::shared_ptr<WeiXinModel> model) override;
    void layoutSubviews() override;
    void btnAction(kit::ui::Button& sender);

    void setModifyBlock(std::function<void()> block) { m_modifyBlock = std::move(block); }
    void setVisibleBlock(std::function<void()> block) { m_visibleBlock = std::move(block); }

    // The audit text for a profile's audit state and the server's wording of a refusal.
    static std::string auditText(int64_t wxStatus, const std::string& statusWord);

    const std::shared_ptr<kit::ui::Button>& modifyBtn() const { return m_modifyBtn; }
    const std::shared_ptr<kit::ui::Button>& topBtn() const { return m_topBtn; }
    // Union members only; nullptr otherwise.
    const std::shared_ptr<kit::ui::View>& bgView() const { return m_bgView; }
    const std::shared_ptr<kit::ui::Label>& checkLabel() const { return m_checkLabel; }
    // Where a visibility button would go; the row makes none.
    const kit::ui::Rect& visibleBtnFrame() const { return m_visibleBtnFrame; }

private:
    void createButton();
    std::shared_ptr<kit::ui::Button> makeButton(int64_t tag, const char* title, const char* picture,
                                                const kit::ui::Color& titleColor, const kit::ui::Color& borderColor);
    void layoutAuditBand();

    std::shared_ptr<kit::ui::Button> m_modifyBtn;
    std::shared_ptr<kit::ui::Button> m_topBtn;
    std::shared_ptr<kit::ui::View> m_bgView;
    std::shared_ptr<kit::ui::Label> m_checkLabel;
    kit::ui::Rect m_visibleBtnFrame;
    std::function<void()> m_modifyBlock;
    std::function<void()> m_visibleBlock;
};
