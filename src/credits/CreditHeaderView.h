#pragma once
// The credit header over the task lists: the credits icon, the user's credit total (or "未登录")
// with today's line under it, between two thin lines. The credit task screen and the older credit
// view build it and add their own controls over it.

#include "kit/ui/View.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace kit::ui {
class ImageView;
class Label;
} // namespace kit::ui

class CreditHeaderView : public kit::ui::View {
public:
    static constexpr double Height = 84;

    // Logged in: "N分" and "今日已获得N积分"; logged out: the login invitation and an arrow.
    static std::shared_ptr<CreditHeaderView> make(double width, bool isLogin, int64_t allScore, int64_t todayGet);
    using View::View;

    // A transparent control over the header's left `width` points, as high as the header.
    void addTapArea(double width, std::function<void()> action);

    const std::shared_ptr<kit::ui::ImageView>& icon() const { return m_icon; }
    const std::shared_ptr<kit::ui::Label>& creditLabel() const { return m_creditLabel; }
    const std::shared_ptr<kit::ui::Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<kit::ui::ImageView>& bottomLine() const { return m_bottomLine; }

private:
    std::shared_ptr<kit::ui::ImageView> m_icon;
    std::shared_ptr<kit::ui::Label> m_creditLabel;
    std::shared_ptr<kit::ui::Label> m_titleLabel;
    std::shared_ptr<kit::ui::ImageView> m_bottomLine;
};
