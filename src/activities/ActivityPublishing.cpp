/*
 * Reads the publishing permission from the signed-in user's details, and builds the button that
 * pushes the publishing form. The two checks nest: userMayPublish asks for union membership first
 * and then relies on detailsAllowPublishing. The button and the push test no permission
 * themselves, so that is up to whoever shows the button.
 */
#include "ActivityPublishing.h"

#include "PublishActivityController.h"

#include "AppDelegate.h"
#include "MMUserInfoManager.h"
#include "widgets/BundlePicture.h"

#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"

#include <nlohmann/json.hpp>

namespace activity_publishing {

bool detailsAllowPublishing() {
    std::optional<kit::Value> info = MMUserInfoManager::sharedPaser()->weishangInfo();
    const kit::Value* allowed = info ? kit::member(*info, "is_fabu_ac") : nullptr;
    // Missing details, a missing or null entry and a value flagOf can't read all count as "not
    // allowed".
    return allowed && !allowed->is_null() && kit::flagOf(*allowed).value_or(false);
}

bool userMayPublish() {
    return MMUserInfoManager::sharedPaser()->userIsWeiShang() && detailsAllowPublishing();
}

std::shared_ptr<kit::ui::Button> makePublishButton(const kit::ui::Rect& frame) {
    using namespace kit::ui;
    auto button = std::make_shared<Button>(ButtonType::Custom, frame);
    button->setBackgroundColor(Color::fromRGB(255, 148, 0));
    button->setTitle("发起活动");
    button->titleLabel()->setFont(Font::system(18));
    auto picture = bundlePicture("activity_arrowPoint.png");
    button->setImage(picture);
    // The picture after the title.
    double pictureWidth = picture ? picture->size().width : 0;
    double titleWidth = button->titleLabel()->sizeThatFits(frame.size).width;
    // Opposite insets shift without resizing. With a picture 20 wide and a title 80 wide, the
    // title moves 20 left and the picture 80 right, so they swap places.
    button->setTitleEdgeInsets({0, -pictureWidth, 0, pictureWidth});
    button->setImageEdgeInsets({0, titleWidth, 0, -titleWidth});
    button->addTarget(ControlEvent::TouchUpInside, [](Control&) { pushPublishForm(); });
    return button;
}

void pushPublishForm() {
    auto app = AppDelegate::current();
    if (app && app->nav()) {
        app->nav()->pushViewController(std::make_shared<PublishActivityController>(), true);
    }
}

} // namespace activity_publishing
