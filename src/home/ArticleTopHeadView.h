#pragma once
// The head of each block of the recommend list's header: the block's title on a tag picture, its
// description and, for the blocks the user may hide, a small close button.

#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"

#include <functional>
#include <memory>
#include <string>

class ArticleTopHeadView : public kit::ui::View {
public:
    static constexpr double Height = 28;

    static std::shared_ptr<ArticleTopHeadView> initWithFrame(const kit::ui::Rect& frame, bool showCloseBtn);
    explicit ArticleTopHeadView(const kit::ui::Rect& frame);

    void setTitleString(std::string title);
    const std::string& titleString() const { return m_titleString; }
    void setDescString(std::string desc);
    const std::string& descString() const { return m_descString; }
    // Called by the close button.
    void setClose(std::function<void()> close) { m_close = std::move(close); }

    const std::shared_ptr<kit::ui::Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<kit::ui::Label>& descLabel() const { return m_descLabel; }
    // Null on heads without one.
    const std::shared_ptr<kit::ui::Button>& closeBtn() const { return m_closeBtn; }

private:
    void build(bool showCloseBtn);

    std::shared_ptr<kit::ui::ImageView> m_bgImage;
    std::shared_ptr<kit::ui::Label> m_titleLabel;
    std::shared_ptr<kit::ui::Label> m_descLabel;
    std::shared_ptr<kit::ui::Button> m_closeBtn;
    std::string m_titleString;
    std::string m_descString;
    std::function<void()> m_close;
};
