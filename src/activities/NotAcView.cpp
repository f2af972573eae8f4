/*
 * Shows a centred picture with a notice under it, for a list with nothing in it or a user who may
 * not publish. initWithFrame builds both parts, but the label stays blank until setType or
 * showTrialNotice picks the text.
 */
#include "NotAcView.h"

#include "BundlePicture.h"
#include "MMUserInfoManager.h"

#include "kit/ui/Screen.h"

using namespace kit::ui;

namespace {

double pictureScale() {
    // Only widths of exactly 375 and 414 get their own scale. At 375 the picture is 100 * 1.3 =
    // 130 by 85 * 1.3 = 110.5.
    double width = Screen::current().size().width;
    return width == 375 ? 1.3 : width == 414 ? 1.5 : 1.1;
}

} // namespace

std::shared_ptr<NotAcView> NotAcView::initWithFrame(const Rect& frame) {
    auto view = std::make_shared<NotAcView>(frame);
    view->build();
    return view;
}

NotAcView::NotAcView(const Rect& frame) : View(frame) {
    setBackgroundColor(Color::white());
}

void NotAcView::build() {
    double scale = pictureScale();
    Size picture{100 * scale, 85 * scale};
    Rect area = bounds();
    double top = (area.size.height - picture.height - 55) / 2 - 15;
    m_test_image =
        std::make_shared<ImageView>(Rect{(area.size.width - picture.width) / 2, top, picture.width, picture.height});
    m_test_image->setImage(bundlePicture("custom_not.png"));
    addSubview(m_test_image);
    m_test_label = std::make_shared<Label>(Rect{45, top + picture.height + 10, area.size.width - 90, 40});
    m_test_label->setFont(Font::system(14));
    m_test_label->setTextColor(Color::fromRGB(153, 153, 153));
    m_test_label->setTextAlignment(TextAlignment::Center);
    m_test_label->setNumberOfLines(0);
    addSubview(m_test_label);
}

std::string NotAcView::trialNotice() {
    return std::string("该功能测试中，请联系微信号“") + ServiceWeChatName + "”申请开通试用";
}

void NotAcView::showTrialNotice() {
    m_type = PublishNoticeType;
    m_test_label->setText(trialNotice());
}

void NotAcView::setType(int64_t type) {
    m_type = type;
    if (type == NoActivitiesType) {
        m_test_label->setText("现在暂时还没有活动");
    } else if (MMUserInfoManager::sharedPaser()->userIsWeiShang()) {
        m_test_label->setText(trialNotice());
    } else {
        m_test_label->setText(">_< 很抱歉！< \n商家才可以发布红包活动");
    }
}
