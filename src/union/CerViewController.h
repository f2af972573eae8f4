#pragma once
// The union's audit page "我的微商联盟": the server's page where a union member confirms the sellers
// waiting for audit. The page asks the app to copy WeChat ids and open WeChat, to show the audit
// time limit, and on a wrong confirmation code leads to the guide on getting one. Each confirmed
// seller lowers the member's stored count of sellers waiting for audit.

#include "UnionBridgePage.h"

#include <cstdint>
#include <string>

class CerViewController : public UnionBridgePage {
public:
    static constexpr const char* PagePath = "Weixin/wxAudit";
    static constexpr const char* NotAuditCountKey = "not_audit_count";
    static constexpr int64_t CodeErrorTag = 7007;
    static constexpr int64_t WeiXinCopiedTag = 8008;

    void viewDidLoad() override;
    void touchesBegan(const kit::ui::Touches& touches) override;

    void showTimeAlert();
    void gotoGetCodeVC();
    // Opens WeChat when it is installed; the page is told nothing.
    void openWeiXin();
    void mmAlertView(MMCustomAlertView& alert, int64_t buttonIndex) override;

    // The sellers still waiting for this member's audit: the stored count once one was confirmed
    // here, else the count of the user's union information.
    static int64_t notAuditCount();

protected:
    void handleTypedMessage(const std::string& type, const kit::Value& message) override;

private:
    // One seller fewer waiting, never below 0.
    static void lowerNotAuditCount();
};
