#pragma once
// The pop-up that asks before a block of the recommend list's header is hidden: a dimmed screen
// with a card holding the question, a note that the block can be turned on again under "我的",
// and the buttons "确定" and "取消". The caller puts it on the key window; it goes away after
// either answer or a tap beside the buttons.

#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"

#include <functional>
#include <memory>
#include <string>

class ArticleHiddenView : public kit::ui::View {
public:
    static constexpr const char* DefaultTitle = "不感兴趣，隐藏“精选福利” ？";
    static constexpr const char* NoteText = "- 隐藏后可以在 “我的” 中再次打开 -";
    static constexpr const char* ConfirmTitle = "确定";
    static constexpr const char* CancelTitle = "取消";
    static constexpr double CardHeight = 150;
    static constexpr double FadeSeconds = 0.2;

    // `frame` covers the screen; the card's top is at `or_Y`.
    static std::shared_ptr<ArticleHiddenView> initWithFrame(const kit::ui::Rect& frame, double or_Y);
    explicit ArticleHiddenView(const kit::ui::Rect& frame);

    void setTitleString(std::string title);
    const std::string& titleString() const { return m_titleString; }
    // Kept only.
    void setDescString(std::string desc) { m_descString = std::move(desc); }
    // Called by "确定" before the pop-up goes.
    void setHidden(std::function<void()> hidden) { m_hidden = std::move(hidden); }
    // Off the screen at once; the dim layer follows when the fade ends.
    void dismissHiddenBgView();

    const std::shared_ptr<kit::ui::ImageView>& card() const { return m_hiddenBgImg; }
    const std::shared_ptr<kit::ui::Label>& noteLabel() const { return m_hiddenLabel; }

private:
    void build(double cardY);
    void buildButtons();

    std::shared_ptr<kit::ui::View> m_hiddenBgView;
    std::shared_ptr<kit::ui::ImageView> m_hiddenBgImg;
    std::shared_ptr<kit::ui::Label> m_hiddenTitle;
    std::shared_ptr<kit::ui::Label> m_hiddenLabel;
    std::shared_ptr<kit::ui::Button> m_hiddenButton;
    std::shared_ptr<kit::ui::Button> m_hiddenCancelBtn;
    std::string m_titleString;
    std::string m_descString;
    std::function<void()> m_hidden;
};
