#pragma once
// The page of the invite-friends task (task 5): the award and today's progress, the user's own
// invitation code fetched from the server with a button that copies it, how a friend enters it,
// and the share panel that sends an invitation with the code to WeChat, Weibo or QQ. Each
// "InviteFriend" (a friend used the code) counts one more completion on the page.

#include "MMRequestSlot.h"
#include "ShareViewDelegate.h"
#include "TaskPageViewController.h"
#include "goods/BottomPanelPresenter.h"

#include "kit/base/NotificationCenter.h"

#include <memory>
#include <string>

class ShareView;

namespace kit::ui {
class Button;
class Label;
class ScrollView;
} // namespace kit::ui

class CreTaskInviteViewController : public TaskPageViewController, public ShareViewDelegate {
public:
    static constexpr const char* RequestCodePath = "ScoreTask/getUserRequestCode";
    static constexpr double ShareSheetHeight = 288;

    void setTaskModel(std::shared_ptr<TaskModel> task) { m_task = std::move(task); }
    const std::shared_ptr<TaskModel>& taskModel() const { return m_task; }

    void viewDidLoad() override;

    // Asks the server for the user's code; "获取中" shows until it arrives.
    void getInviteCode();
    // The copy button: copies the code, or asks for it again while there is none.
    void copyInviteCode();
    // The invite button: slides the share panel up.
    void taskAction();
    void dissmissShareView() override;
    // The invitation text with the code to the share type's target (the short text for the
    // WeChat timeline and QZone).
    void presentShareTextViewController(int64_t shareType) override;
    // "InviteFriend": one more completion, up to what today allows.
    void reset();

    // The invitation a share type sends for `code`.
    static std::string invitationText(const std::string& code, int64_t shareType);

    const std::string& inviteCode() const { return m_inviteCode; }
    const std::shared_ptr<ShareView>& shareView() const { return m_shareView; }

private:
    void buildHead();
    double buildCode(double top);
    void buildInvite(double top);
    void showCredits();
    void handleInviteCode(const MMReplyEnvelope& reply);

    std::shared_ptr<TaskModel> m_task;
    std::string m_inviteCode;
    std::shared_ptr<kit::ui::ScrollView> m_contentView;
    std::shared_ptr<kit::ui::Label> m_conLabel;
    std::shared_ptr<kit::ui::Label> m_doneLabel;
    std::shared_ptr<kit::ui::Label> m_cotLabel;
    std::shared_ptr<kit::ui::Button> m_copyBtn;
    std::shared_ptr<ShareView> m_shareView;
    BottomPanelPresenter m_sharePanel;
    MMRequestSlot m_inviteCodeRequest;
    kit::ObserverToken m_inviteObserver;
};
