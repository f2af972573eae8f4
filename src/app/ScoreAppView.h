#pragma once
// The full-window prompt that asks the user to rate the app in the App Store: a dimmed layer with
// a white card (logo, thank-you text, a "do not ask again" tick box, "支持一下" and "残忍拒绝").
// The answer is kept in the settings "scoreApp" and "scoreAppTime", which the root screen's rule
// reads; the owner takes the prompt away in `removeBlock`.

#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

#include <functional>
#include <memory>

class ScoreAppView : public kit::ui::View {
public:
    static constexpr int64_t SupportTag = 666;
    static constexpr int64_t RejectTag = 777;
    static constexpr int64_t NotShowTag = 788;

    static std::shared_ptr<ScoreAppView> initWithFrame(const kit::ui::Rect& frame);
    explicit ScoreAppView(const kit::ui::Rect& frame) : View(frame) {}
    std::string className() const override { return "ScoreAppView"; }

    void btnAction(kit::ui::Control& button);
    void setRemoveBlock(std::function<void()> block) { m_removeBlock = std::move(block); }
    const std::function<void()>& removeBlock() const { return m_removeBlock; }

    bool selectStatus() const { return m_selectStatus; }
    const std::shared_ptr<kit::ui::View>& bgView() const { return m_bgView; }
    const std::shared_ptr<kit::ui::ImageView>& notShowImage() const { return m_notShowImage; }
    const std::shared_ptr<kit::ui::Button>& notShowBtn() const { return m_notShowBtn; }

    // The root screen's rule: whether the prompt is due now (and, on the first day after a new
    // version, that the first-launch question has been asked).
    static bool shouldOpenScoreView(double now);

private:
    struct Layout;
    void initUI();
    std::shared_ptr<kit::ui::Button> addButton(const kit::ui::Rect& frame, const std::string& title, int64_t tag);
    void showSelectStatus();

    std::shared_ptr<kit::ui::View> m_bgView;
    std::shared_ptr<kit::ui::ImageView> m_appLogo;
    std::shared_ptr<kit::ui::Label> m_titleLabel;
    std::shared_ptr<kit::ui::ImageView> m_notShowImage;
    std::shared_ptr<kit::ui::Button> m_notShowBtn;
    std::shared_ptr<kit::ui::Button> m_supportBtn;
    std::shared_ptr<kit::ui::Button> m_rejectBtn;
    bool m_selectStatus = false;
    std::function<void()> m_removeBlock;
};
