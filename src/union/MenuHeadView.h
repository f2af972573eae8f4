#pragma once
// The head of the micro-business page: the current user as a WeChat seller (avatar, WeChat name,
// the seller badge and the union badge, grey outside the union, and "更多"), the user's invitation
// code and the entry to the union announcements. It reads the user's union information once, when
// it is built. Its taps open the user's own micro-business screen, the code alert, the
// announcements, or for users outside the union an invitation whose button opens the join page.

#include "widgets/MMCustomAlertView.h"

#include "kit/net/ImageLoader.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"

#include <cstdint>
#include <memory>
#include <string>

class MenuHeadView : public kit::ui::View, public MMCustomAlertViewDelegate {
public:
    static constexpr const char* AnnouncementSetting = "WS_ANNOUNCEMENT";
    static constexpr int64_t AnnouncementChannel = 41;

    // Row height and icon side for the screen's width: 50 and 40, on a 414-point screen 60 and
    // 600/13.
    static double rowHeight(double screenWidth);
    static double iconSide(double screenWidth);

    static std::shared_ptr<MenuHeadView> initWithFrame(const kit::ui::Rect& frame);
    explicit MenuHeadView(const kit::ui::Rect& frame);

    void moreAction();
    // Outside the union: the invitation to join; members: nothing.
    void groupAction();
    void codeAction();
    void announceAction();
    // Any button of the invitation opens the join page with this head's union status.
    void mmAlertView(MMCustomAlertView& alert, int64_t buttonIndex) override;

    int64_t cer_status() const { return m_cer_status; }
    const std::string& code() const { return m_code; }
    const std::shared_ptr<kit::ui::ImageView>& avatar() const { return m_avatar; }
    const std::shared_ptr<kit::ui::Label>& nameLabel() const { return m_nameLabel; }
    const std::shared_ptr<kit::ui::ImageView>& sellerBadge() const { return m_sellerBadge; }
    const std::shared_ptr<kit::ui::ImageView>& groupBadge() const { return m_groupBadge; }
    const std::shared_ptr<kit::ui::Button>& moreButton() const { return m_moreButton; }
    const std::shared_ptr<kit::ui::Label>& codeLabel() const { return m_codeLabel; }
    const std::shared_ptr<kit::ui::View>& codeHalf() const { return m_codeHalf; }
    const std::shared_ptr<kit::ui::View>& announceHalf() const { return m_announceHalf; }

private:
    void initUI();
    void buildTopRow(double width, double row, double icon, const std::string& name, const std::string& avatarURL);
    void buildBottomRow(double width, double row, double icon);
    // A view of the head that runs `action` when tapped.
    std::shared_ptr<kit::ui::View> tapArea(const kit::ui::Rect& frame, void (MenuHeadView::*action)());

    int64_t m_cer_status = 0;
    std::string m_code;
    std::shared_ptr<kit::ui::ImageView> m_avatar;
    std::shared_ptr<kit::ImageLoad> m_avatarLoad;
    std::shared_ptr<kit::ui::Label> m_nameLabel;
    std::shared_ptr<kit::ui::ImageView> m_sellerBadge;
    std::shared_ptr<kit::ui::ImageView> m_groupBadge;
    std::shared_ptr<kit::ui::Button> m_moreButton;
    std::shared_ptr<kit::ui::Label> m_codeLabel;
    std::shared_ptr<kit::ui::View> m_codeHalf;
    std::shared_ptr<kit::ui::View> m_announceHalf;
};
