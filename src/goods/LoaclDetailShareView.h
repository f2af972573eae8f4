#pragma once
// The share panel of the goods detail screens (the in-app goods detail, the reminder detail):
// open on computer and four share targets over a cancel bar. It only reports the chosen item's
// code to its screen, which closes the panel and acts; a touch on the panel outside its buttons
// closes it too.

#include "LoaclDetailShareViewDelegate.h"

#include "kit/ui/View.h"

#include <cstdint>
#include <memory>

class LoaclDetailShareView : public kit::ui::View {
public:
    static constexpr double PanelHeight = 260;
    static constexpr int64_t AcroScreenCode = 206;

    // Built with its items (a view gets its subviews only once it is owned).
    static std::shared_ptr<LoaclDetailShareView> initWithFrame(const kit::ui::Rect& frame);
    explicit LoaclDetailShareView(const kit::ui::Rect& frame);

    void setDelegate(std::weak_ptr<LoaclDetailShareViewDelegate> delegate) { m_delegate = std::move(delegate); }

    // The code of an item's tag: 206 open on computer, 201 Weibo, 200 WeChat timeline, 205 WeChat
    // chat, 203 QQ friend; any other tag the timeline's.
    static int64_t shareCode(int64_t tag);

    void shareTo(int64_t tag);
    void cancelAction();
    void touchesBegan(const kit::ui::Touches& touches) override;

    const std::shared_ptr<kit::ui::View>& shareView() const { return m_shareView; }

private:
    void build();
    void addItem(int64_t tag);

    std::shared_ptr<kit::ui::View> m_shareView;
    std::weak_ptr<LoaclDetailShareViewDelegate> m_delegate;
};
