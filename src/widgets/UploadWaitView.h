#pragma once
// The small dark box forms show over their view while they save or upload: a spinner and
// "修改中，请稍后" while it runs, a check and "修改完成" when done, "修改失败" when it failed;
// with type 1 every "修改" reads "上传".

#include "kit/ui/ActivityIndicator.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

#include <cstdint>
#include <memory>
#include <string>

class UploadWaitView : public kit::ui::View {
public:
    // 160 × 100 at the origin; the screen centres it on its view.
    static std::shared_ptr<UploadWaitView> init();
    UploadWaitView();
    // The running box over `host`'s middle, made into `box` the first time; the host takes no
    // touches until the screen gives them back.
    static void showRunning(std::shared_ptr<UploadWaitView>& box, kit::ui::View& host);

    // 0 running, 1 done, 2 failed; other values only change upState. A failure heard while failures
    // are held back (a save dropped at a logout) hides the box instead of telling it.
    void setUpState(int64_t state);
    int64_t upState() const { return m_upState; }
    // 1 = upload wording.
    void setType(int64_t type) { m_type = type; }
    int64_t type() const { return m_type; }
    // Any text with the spinner and picture of the state.
    void setTitle(const std::string& title, int64_t state);

    const std::shared_ptr<kit::ui::Label>& titleLabel() const { return m_label; }
    const std::shared_ptr<kit::ui::ImageView>& checkView() const { return m_check; }
    const std::shared_ptr<kit::ui::ActivityIndicator>& indicator() const { return m_indicator; }

private:
    void build();
    void showState(int64_t state);

    std::shared_ptr<kit::ui::ImageView> m_check;
    std::shared_ptr<kit::ui::ActivityIndicator> m_indicator;
    std::shared_ptr<kit::ui::Label> m_label;
    int64_t m_upState = 0;
    int64_t m_type = 0;
};
