#pragma once
// The share sheet at the bottom of the screen: the title "分享", the services "微信好友", "QQ好友",
// "新浪微博" and "微信朋友圈", and "取消". A tap on a service closes the sheet through the delegate
// and then asks it to share to that service; "取消" or a touch beside the buttons only closes it.

#include "ShareViewDelegate.h"

#include "kit/ui/Button.h"

#include <cstdint>
#include <memory>

class ShareView : public kit::ui::View {
public:
    static std::shared_ptr<ShareView> initWithFrame(const kit::ui::Rect& frame);
    explicit ShareView(const kit::ui::Rect& frame) : View(frame) {}
    std::string className() const override { return "ShareView"; }

    void setShareType(int64_t shareType) { m_shareType = shareType; }
    int64_t shareType() const { return m_shareType; }
    void setDelegate(std::weak_ptr<ShareViewDelegate> delegate) { m_delegate = std::move(delegate); }

    void serviceTapped(int64_t serviceType);
    void cancel();

private:
    void build();
    void addServiceButton(const kit::ui::Rect& frame, const std::string& title, int64_t serviceType);
    std::shared_ptr<kit::ui::Button> makeButton(const kit::ui::Rect& frame, const std::string& title,
                                                std::function<void(ShareView&)> action);

    int64_t m_shareType = 0;
    std::weak_ptr<ShareViewDelegate> m_delegate;
};
