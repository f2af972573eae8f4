#pragma once
// The app's own modal alert: a dimming layer over the key window and a card in the middle with an
// optional title, a message, one or two buttons and an optional picture on the card's top edge.
// Two fixed variants serve single screens: the invitation-code card and the share-to-moments
// sheet. The card, the picture and the close button are siblings of the dimming layer on the key
// window (the layer's alpha does not fade them); the window holds them while they show, so a
// caller makes the alert, sets it up, sends show() and keeps no reference. The window's back
// gives the answer its maker names as the cancel, or none at all.

#include "kit/base/Value.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class MMCustomAlertView;

class MMCustomAlertViewDelegate {
public:
    virtual ~MMCustomAlertViewDelegate() = default;
    // Index 0 is the left or only button, 1 the right one.
    virtual void mmAlertView(MMCustomAlertView& /*alert*/, int64_t /*buttonIndex*/) {}
};

class MMCustomAlertView : public kit::ui::View {
public:
    static constexpr int64_t LeftButtonTag = 1000;
    static constexpr int64_t RightButtonTag = 1001;

    // What the window's back (the desktop's Esc) does to the alert: only its maker knows which of
    // its answers is the one that changes nothing, and never one that deletes, clears, quits, logs
    // out, pays or sends.
    enum class Cancel {
        // No answer is safe to give for the user: the alert stays and takes the back, and nothing
        // under it moves.
        None,
        // The back answers as the left or the right button does (the delegate hears its index).
        Left,
        Right,
        // The back closes the alert with no answer, as its close button does.
        Close,
    };

    // Built hidden on the key window. An empty title leaves out the title line, no message leaves
    // out the message, an empty right title makes a one-button alert; `image` names a picture of
    // the bundle (empty: none). Only the point's y is used. `cancel` is what the back does; a
    // right button named where there is none makes no cancel.
    static std::shared_ptr<MMCustomAlertView>
    initWithTitle(const std::string& title, const std::optional<std::string>& message,
                  const std::string& leftButtonTitle, const std::string& rightButtonTitles, const std::string& image,
                  kit::ui::Point imageViewPoint, Cancel cancel);
    // An empty alert for the two variants below.
    static std::shared_ptr<MMCustomAlertView> init();
    MMCustomAlertView();

    // The invitation-code card, whose "确定" closes it with no answer.
    void CodeAlertView(const std::string& code, Cancel cancel);
    // The share-to-moments sheet at the bottom, closed with no answer by a tap beside it; the fourth
    // text has no effect.
    void weChatlertView(const std::string& title, const std::string& desc, const std::string& leftButton,
                        const std::string& rightButton, Cancel cancel);

    void show();
    // A close button on the card's top-right corner, visible at once; it closes with no report
    // (the back does so too where the maker named Cancel::Close).
    void showCloseBtn();
    // Takes the card, the picture, the close button and the layer off the key window.
    void removeViewFromSuperview();
    void handleButtonClick(kit::ui::Button& button);

    void setDelegate(std::weak_ptr<MMCustomAlertViewDelegate> delegate) { m_delegate = std::move(delegate); }
    std::shared_ptr<MMCustomAlertViewDelegate> delegate() const { return m_delegate.lock(); }
    int64_t aTag() const { return m_aTag; }
    void setATag(int64_t tag) { m_aTag = tag; }
    // JSON null until set.
    const kit::Value& otherInfo() const;
    void setOtherInfo(const kit::Value& info);
    bool isOneButton() const { return m_isOneButton; }

    const std::shared_ptr<kit::ui::View>& contentView() const { return m_contentView; }
    const std::shared_ptr<kit::ui::Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<kit::ui::Label>& messageLabel() const { return m_messageLabel; }
    const std::shared_ptr<kit::ui::Button>& leftButton() const { return m_leftButton; }
    const std::shared_ptr<kit::ui::Button>& rightButton() const { return m_rightButton; }
    const std::shared_ptr<kit::ui::ImageView>& imageView() const { return m_imageView; }
    const std::shared_ptr<kit::ui::Button>& closeBtn() const { return m_closeBtn; }

private:
    void buildCard(const std::string& title, const std::optional<std::string>& message, const std::string& left,
                   const std::string& right, const std::string& image, double pointY);
    void putOnKeyWindow(double alpha);
    std::shared_ptr<kit::ui::Button> makeButton(const kit::ui::Rect& frame, int64_t tag);
    std::shared_ptr<kit::ui::Button> makeClosingButton(const kit::ui::Rect& frame);
    // Gives the window's back the answer the maker named.
    void takeBack(Cancel cancel);

    std::shared_ptr<kit::ui::View> m_contentView;
    std::shared_ptr<kit::ui::Label> m_titleLabel;
    std::shared_ptr<kit::ui::Label> m_messageLabel;
    std::shared_ptr<kit::ui::Button> m_leftButton;
    std::shared_ptr<kit::ui::Button> m_rightButton;
    std::shared_ptr<kit::ui::ImageView> m_imageView;
    std::shared_ptr<kit::ui::Button> m_closeBtn;
    std::weak_ptr<MMCustomAlertViewDelegate> m_delegate;
    std::shared_ptr<const kit::Value> m_otherInfo;
    int64_t m_aTag = 0;
    bool m_isOneButton = false;
};
