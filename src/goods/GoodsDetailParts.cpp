/*
 * Builds the views and questions that goods pages have in common and runs their share panel. The
 * GoodsDetailParts functions keep no state: they hand back views, or show an alert whose answer
 * goes to the page's delegate, which can pass the button index on to answerNoWapAlert.
 * GoodsDetailSharePanel does keep state, the panel now shown, in a shared slot that a closing
 * animation can look at even after the owner has gone.
 */
#include "GoodsDetailParts.h"

#include "LoaclDetailShareView.h"
#include "MMDateManager.h"
#include "NavUniPush.h"

#include "store/GoodsModel.h"

#include "widgets/BundlePicture.h"
#include "widgets/UIImageView_SeperateLine.h"

#include "kit/ui/Application.h"
#include "kit/ui/Font.h"
#include "kit/ui/Label.h"
#include "kit/ui/Window.h"

#include <vector>

using namespace kit::ui;

namespace {

// Adapts a plain action to a button handler by dropping the control. An empty action makes the
// button do nothing; calling an empty std::function would throw.
std::function<void(Control&)> runs(std::function<void()> action) {
    return [action = std::move(action)](Control&) {
        if (action) {
            action();
        }
    };
}

} // namespace

// The buttons are placed from left to right, each from the edge of the one before. At a width of
// 375 the watch button is 135 wide, the link button runs from 145 to 292.5 and the share button
// from there to 372.5.
GoodsDetailParts::BottomBar GoodsDetailParts::bottomBar(double w, double top, std::function<void()> watch,
                                                        std::function<void()> link, std::function<void()> share) {
    BottomBar bar;
    bar.view = std::make_shared<View>(Rect{0, top, w, BottomBarHeight});
    bar.view->setBackgroundColor(Color::fromRGB(245, 245, 245));
    bar.view->setClipsToBounds(true);
    bar.view->setAutoresizingMask(Autoresizing::FlexibleTopMargin);
    bar.view->addSubview(UIImageView_SeperateLine::briefSeperateLineWithFrame({0, 0, w, 0.5}));

    bar.rightButton = Button::make(ButtonType::Custom, {0, 0, w / 3 + 10, BottomBarHeight});
    // The insets leave 70 points for the content at any width: w / 3 + 10, less 10 on the left and
    // w / 3 - 70 on the right.
    bar.rightButton->setImageEdgeInsets({0, 10, 0, w / 3 - 70});
    bar.rightButton->titleLabel()->setFont(Font::system(14));
    bar.rightButton->setShowsTouchWhenHighlighted(true);
    bar.rightButton->addTarget(ControlEvent::TouchUpInside, runs(std::move(watch)));
    bar.view->addSubview(bar.rightButton);

    bar.linkButton = Button::make(ButtonType::Custom, {bar.rightButton->frame().maxX() + 10, 10, w / 2 - 40, 30});
    bar.linkButton->titleLabel()->setFont(Font::boldSystem(15));
    bar.linkButton->setTitleColor(Color::white());
    bar.linkButton->setBackgroundColor(Color::fromRGB(228, 44, 49));
    bar.linkButton->setCornerRadius(5);
    bar.linkButton->setShowsTouchWhenHighlighted(true);
    bar.linkButton->addTarget(ControlEvent::TouchUpInside, runs(std::move(link)));
    bar.view->addSubview(bar.linkButton);

    bar.shareButton = Button::make(ButtonType::Custom, {bar.linkButton->frame().maxX(), 0, 80, BottomBarHeight});
    bar.shareButton->setImage(bundlePicture("detail_share_image.png"));
    bar.shareButton->setShowsTouchWhenHighlighted(true);
    bar.shareButton->addTarget(ControlEvent::TouchUpInside, runs(std::move(share)));
    bar.view->addSubview(bar.shareButton);
    return bar;
}

std::shared_ptr<Button> GoodsDetailParts::enlargeButton() {
    auto button = Button::make(ButtonType::Custom);
    button->setImage(bundlePicture("enlarge.png"));
    button->setTitle(EnlargeTitle);
    button->titleLabel()->setFont(Font::system(14));
    button->setTitleColor(Color::fromRGB(178, 178, 178));
    return button;
}

void GoodsDetailParts::showEndedAlert(const GoodsModel& goods, std::weak_ptr<AlertViewDelegate> delegate) {
    auto alert =
        std::make_shared<AlertView>("温馨提示", MMDateManager::dateManager()->endRadarStringWithGoodsTwo(goods),
                                    std::move(delegate), "不看了", std::vector<std::string>{"去看看"});
    // A page may be the delegate of both alerts, and the tag is how it tells their answers apart.
    alert->setTag(EndedAlertTag);
    alert->show();
}

void GoodsDetailParts::showNoWapAlert(std::weak_ptr<AlertViewDelegate> delegate) {
    auto alert =
        std::make_shared<AlertView>("跨屏提示", NoWapMessage, std::move(delegate), "关闭",
                                    std::vector<std::string>{"转向电脑浏览", "收藏（稍后再看）", "手机继续浏览"});
    alert->setTag(NoWapAlertTag);
    alert->show();
}

// Both callbacks are called untested, so they must not be empty. Index 0 and unknown indexes do
// nothing.
void GoodsDetailParts::answerNoWapAlert(int buttonIndex, const std::shared_ptr<GoodsModel>& goods,
                                        const std::function<void()>& watch, const std::function<void()>& openPage) {
    switch (buttonIndex) {
    case 1:
        NavUniPush::sharedUniPush()->gotoAcroScreenViewControllerWithGoods(goods);
        break;
    case 2:
        // A page's `watch` may be a toggle, so goods already watched are left alone; otherwise
        // choosing to save them would unwatch them.
        if (goods && goods->collection_status == 0) {
            watch();
        }
        break;
    case 3:
        openPage();
        break;
    default:
        break;
    }
}

// Takes a panel still on show down with its page; the presenter is still alive here, as members
// are destroyed after this body.
GoodsDetailSharePanel::~GoodsDetailSharePanel() {
    m_presenter.dismiss();
}

// Makes a new panel each time, placed just below the window's bottom edge for the slide up.
// `cancel` is only passed on and does not empty the slot, so the caller's `cancel` should call
// dismiss().
bool GoodsDetailSharePanel::show(std::weak_ptr<LoaclDetailShareViewDelegate> delegate, std::function<void()> cancel) {
    auto window = Application::shared().keyWindow();
    if (!window) {
        return false;
    }
    *m_view = LoaclDetailShareView::initWithFrame(
        {0, window->bounds().maxY(), window->bounds().width(), LoaclDetailShareView::PanelHeight});
    (*m_view)->setDelegate(std::move(delegate));
    return m_presenter.show(*m_view, std::move(cancel));
}

// The callback holds the slot weakly, so it does nothing once the owner is destroyed. It holds the
// closing panel strongly, so no new panel can take the same address and be mistaken for it.
void GoodsDetailSharePanel::dismiss() {
    auto panel = *m_view;
    std::weak_ptr<std::shared_ptr<LoaclDetailShareView>> shown = m_view;
    m_presenter.dismiss([shown, panel] {
        // A panel shown again meanwhile stays.
        if (auto view = shown.lock(); view && *view == panel) {
            view->reset();
        }
    });
}
