#pragma once
// The popup that tells a logged-out user that an action needs a login: a dimmed layer over the
// whole window, a card with a heading, the message and the buttons "关闭" and "去登录", and a
// cartoon picture above the card. It only reports the tapped button's tag to its delegate; the user
// manager, which shows it, also removes it. The announcement look ("ding") carries the extra
// heading "【盯着抢】".

#include "LoginAlertViewDelegate.h"

#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

#include <memory>
#include <string>

class LoginAlertView : public kit::ui::View {
public:
    static constexpr int64_t CloseTag = 0;
    static constexpr int64_t LoginTag = 1;
    static constexpr double CardStartHeight = 140;

    // The popup over `frame` (the whole screen), built and ready to be added to the key window.
    static std::shared_ptr<LoginAlertView> initWithFrameMessageDing(const kit::ui::Rect& frame,
                                                                    const std::string& message, bool ding);
    explicit LoginAlertView(const kit::ui::Rect& frame) : View(frame) {}
    std::string className() const override { return "LoginAlertView"; }

    void setDelegate(std::weak_ptr<LoginAlertViewDelegate> delegate) { m_delegate = std::move(delegate); }
    std::shared_ptr<LoginAlertViewDelegate> delegate() const { return m_delegate.lock(); }
    void btnAction(kit::ui::Control& button);

    const std::shared_ptr<kit::ui::View>& card() const { return m_card; }
    const std::shared_ptr<kit::ui::Label>& messageLabel() const { return m_messageLabel; }
    const std::shared_ptr<kit::ui::ImageView>& pictureView() const { return m_picture; }

private:
    void build(const std::string& message, bool ding);
    double buildHeadings(bool ding);
    double buildMessage(const std::string& message, double top);
    void buildButtons(double top);
    void buildPicture(bool ding);
    std::shared_ptr<kit::ui::Label> addLabel(const kit::ui::Rect& frame, const std::string& text,
                                             const kit::ui::Font& font);
    void addRule(const kit::ui::Rect& frame);
    void addButton(const kit::ui::Rect& frame, const std::string& title, int64_t tag);

    std::weak_ptr<LoginAlertViewDelegate> m_delegate;
    std::shared_ptr<kit::ui::View> m_card;
    std::shared_ptr<kit::ui::Label> m_messageLabel;
    std::shared_ptr<kit::ui::ImageView> m_picture;
};
