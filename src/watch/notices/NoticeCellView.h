#pragma once
// One shop of an open advance-notice slot: its logo (the hour's picture until the logo has
// loaded), the shop and sale names and its goods count. A touch darkens the line; lifting the
// finger on it tells the row, which opens the shop's goods.

#include "NoticeCellViewDelegate.h"

#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

#include <memory>

class NoticeModel;

class NoticeCellView : public kit::ui::View {
public:
    static constexpr double Height = 57;

    static std::shared_ptr<NoticeCellView> initWithFrame(const kit::ui::Rect& frame);
    explicit NoticeCellView(const kit::ui::Rect& frame);

    void setSubNotice(const std::shared_ptr<NoticeModel>& subNotice);
    const std::shared_ptr<NoticeModel>& subNotice() const { return m_subNotice; }
    void setDelegate(std::weak_ptr<NoticeCellViewDelegate> delegate) { m_delegate = std::move(delegate); }

    const std::shared_ptr<kit::ui::ImageView>& shopLogo() const { return m_shopLogo; }
    const std::shared_ptr<kit::ui::Label>& shopLabel() const { return m_shopLabel; }
    const std::shared_ptr<kit::ui::Label>& numLabel() const { return m_numLabel; }
    // The darkening of a touch that is down.
    const std::shared_ptr<kit::ui::View>& imageView() const { return m_imageView; }

    void touchesBegan(const kit::ui::Touches& touches) override;
    void touchesEnded(const kit::ui::Touches& touches) override;
    void touchesCancelled(const kit::ui::Touches& touches) override;

private:
    void createUI();
    void showTouch(bool down);

    std::shared_ptr<NoticeModel> m_subNotice;
    std::weak_ptr<NoticeCellViewDelegate> m_delegate;
    std::shared_ptr<kit::ui::ImageView> m_shopLogo;
    std::shared_ptr<kit::ui::Label> m_shopLabel;
    std::shared_ptr<kit::ui::Label> m_numLabel;
    std::shared_ptr<kit::ui::View> m_imageView;
};
