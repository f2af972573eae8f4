#pragma once
// The share panel of the union's join page and identity guide: over a dimmed screen, a white panel
// with the sharing picture and two buttons at its bottom, "关闭" and "立即打开微信". It lies on the
// key window above the navigation stack until its owner closes it (a button, or the page asking
// again); closing takes every view of it off the window.

#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/View.h"

#include <cstdint>
#include <functional>
#include <memory>

class UnionSharePanel {
public:
    static constexpr int64_t CloseTag = 10001;
    static constexpr int64_t OpenWeChatTag = 10002;

    // Where the pages place it: the join page centres a panel whose picture is inset, the identity
    // guide keeps it 25 points from the top with the picture filling it above lower buttons.
    struct Layout {
        double top = 90;
        bool centred = true;
        bool insetPicture = true;
        double buttonHeight = 45;
        double dividerWidth = 0.5;
    };
    static Layout joinPageLayout() { return {}; }
    static Layout identityGuideLayout() { return {25, false, false, 35, 1}; }

    // Opens the panel on the key window; a button tap calls `onButton` with its tag.
    UnionSharePanel(const Layout& layout, std::function<void(int64_t tag)> onButton);
    ~UnionSharePanel();
    UnionSharePanel(const UnionSharePanel&) = delete;
    UnionSharePanel& operator=(const UnionSharePanel&) = delete;

    const std::shared_ptr<kit::ui::View>& layer() const { return m_layer; }
    const std::shared_ptr<kit::ui::View>& panel() const { return m_panel; }
    const std::shared_ptr<kit::ui::ImageView>& picture() const { return m_picture; }

private:
    std::shared_ptr<kit::ui::Button> addButton(const kit::ui::Rect& frame, const std::string& title, int64_t tag);

    std::function<void(int64_t)> m_onButton;
    std::shared_ptr<kit::ui::View> m_layer;
    std::shared_ptr<kit::ui::View> m_overlay;
    std::shared_ptr<kit::ui::View> m_panel;
    std::shared_ptr<kit::ui::ImageView> m_picture;
};
