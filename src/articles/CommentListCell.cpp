/*
 * Lays out a comment row and fills it with fixed sample content. The constructor places the parts
 * and then calls setCommentModel, so a new row already has its content; each later call puts the
 * same content back. A press of the like button runs zanAction, which changes only how the button
 * looks.
 */
#include "CommentListCell.h"

#include "net/state/MMNetworkNotifcator.h"
#include "net/state/MMUserInfoManager.h"
#include "widgets/BundlePicture.h"
#include "widgets/UIButton_Utils.h"

#include "kit/ui/Animation.h"
#include "kit/ui/Screen.h"

using namespace kit::ui;

CommentListCell::CommentListCell(TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)) {
    m_faceImg = std::make_shared<ImageView>(Rect{20, 10, 40, 40});
    m_faceImg->setCornerRadius(20);
    m_faceImg->setClipsToBounds(true);
    m_nameLabel = std::make_shared<Label>(Rect{65, 10, 200, 25});
    m_contentlabel = std::make_shared<Label>(Rect{65, 40, 220, 30});
    m_layerNumlabel = std::make_shared<Label>(Rect{65, 80, 35, 20});
    m_timeLabel = std::make_shared<Label>(Rect{120, 80, 100, 20});
    // On a 320-point screen the button spans 240 to 260 and its count 265 to 305.
    double buttonX = Screen::current().applicationFrame().width() - 80;
    m_zanButton = Button::make(ButtonType::Custom, {buttonX, 20, 20, 20});
    double left = Screen::current().systemVersionNumber() < 7 ? -10 : 5;
    m_zanButton->setImageEdgeInsets({0, left, 5, 0});
    m_zanButton->addTarget(ControlEvent::TouchUpInside, [this](Control&) { zanAction(); });
    m_zanCountLabel = std::make_shared<Label>(Rect{m_zanButton->frame().maxX() + 5, 20, 40, 20});
    for (const auto& part : std::initializer_list<std::shared_ptr<View>>{
             m_faceImg, m_nameLabel, m_contentlabel, m_layerNumlabel, m_timeLabel, m_zanButton, m_zanCountLabel}) {
        contentView()->addSubview(part);
    }
    setCommentModel({});
}

void CommentListCell::setCommentModel(std::any commentModel) {
    m_commentModel = std::move(commentModel);
    m_faceImg->setImage(bundlePicture("QR_about.png"));
    m_nameLabel->setText("幸福的守望者");
    m_contentlabel->setText("啦啦啦啦喜欢喜欢     喜欢~");
    m_layerNumlabel->setText("2楼");
    m_timeLabel->setText("1小时前");
    // Undoes the picture change made by zanAction, so a reused row does not keep showing the
    // earlier like.
    UIButton_Utils::setNormalImage(*m_zanButton, bundlePicture("opt_right_h_2.png"));
    m_zanCountLabel->setText("111");
}

// Liking is only shown: nothing is sent and the count stays.
void CommentListCell::zanAction() {
    // A true answer ends the like here, before the network is checked and before the button
    // changes.
    if (MMUserInfoManager::sharedPaser()->showLoginAlertWithCreDict(true, "")) {
        return;
    }
    if (!MMNetworkNotifcator::sharedNotifcator()->networkConnection()) {
        return;
    }
    // The button grows to twice its size in 0.2 seconds and shrinks back, so the end state that
    // fillForwards holds is the normal size.
    LayerAnimation pulse = LayerAnimation::basic(LayerProperty::Scale, 1, 2, 0.2);
    pulse.autoreverses = true;
    pulse.repeatCount = 1;
    pulse.removedOnCompletion = false;
    pulse.fillForwards = true;
    m_zanButton->addAnimation(pulse, PulseKey);
    UIButton_Utils::setNormalImage(*m_zanButton, bundlePicture("opt_right_2.png"));
}
