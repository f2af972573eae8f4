#pragma once
// What the two in-app goods pages (the goods detail and the reminder detail) build alike: the
// bottom bar with the watch toggle, the way to the shop and the share button; the offer to load
// the big picture in small-picture mode; and the two questions on the way to the shop (the ended
// sale, the shop without a mobile page), whose answers each page gives.

#include "BottomPanelPresenter.h"

#include "kit/ui/AlertView.h"
#include "kit/ui/Button.h"
#include "kit/ui/View.h"

#include <functional>
#include <memory>
#include <string>

class GoodsModel;
class LoaclDetailShareView;
class LoaclDetailShareViewDelegate;

class GoodsDetailParts {
public:
    static constexpr double BottomBarHeight = 50;
    static constexpr int EndedAlertTag = 0;
    static constexpr int NoWapAlertTag = 1;
    static constexpr const char* EnlargeTitle = "点击图片加载大图";
    static constexpr const char* NoWapMessage = "该网站未发现适合手机浏览的页面";

    struct BottomBar {
        std::shared_ptr<kit::ui::View> view;
        std::shared_ptr<kit::ui::Button> rightButton;
        std::shared_ptr<kit::ui::Button> linkButton;
        std::shared_ptr<kit::ui::Button> shareButton;
    };
    // The bar across `width` at `top`, staying at the bottom when its screen grows; each button
    // runs its action.
    static BottomBar bottomBar(double width, double top, std::function<void()> watch, std::function<void()> link,
                               std::function<void()> share);
    // The grey "点击图片加载大图" button under the small picture.
    static std::shared_ptr<kit::ui::Button> enlargeButton();

    // "温馨提示" with the ended sale's text: "不看了" (0) or "去看看" (1).
    static void showEndedAlert(const GoodsModel& goods, std::weak_ptr<kit::ui::AlertViewDelegate> delegate);
    // "跨屏提示": "关闭" (0), "转向电脑浏览" (1), "收藏（稍后再看）" (2), "手机继续浏览" (3).
    static void showNoWapAlert(std::weak_ptr<kit::ui::AlertViewDelegate> delegate);
    // The answer to "跨屏提示": the computer screen, `watch` for goods not yet watched, or `openPage`.
    static void answerNoWapAlert(int buttonIndex, const std::shared_ptr<GoodsModel>& goods,
                                 const std::function<void()>& watch, const std::function<void()>& openPage);
};

// The share panel of a goods page: slides up from the bottom of the key window over a dimming view
// that closes it; closing slides it down and forgets it.
class GoodsDetailSharePanel {
public:
    ~GoodsDetailSharePanel();
    // False without a key window. `cancel` runs when the user taps beside the panel or goes back.
    bool show(std::weak_ptr<LoaclDetailShareViewDelegate> delegate, std::function<void()> cancel);
    void dismiss();
    // Null while no panel shows.
    std::shared_ptr<LoaclDetailShareView> view() const { return *m_view; }

private:
    std::shared_ptr<std::shared_ptr<LoaclDetailShareView>> m_view =
        std::make_shared<std::shared_ptr<LoaclDetailShareView>>();
    BottomPanelPresenter m_presenter;
};
