/*
 * Builds a prompt, a white box with a title, a text and a button under a logo, and opens the
 * profile form when the button is tapped. createUI stacks the parts from the top down, each placed
 * from the frame above it, so the box gets its height last, from where the button ends. The box
 * takes its width and top from the application frame but is centred across the view's own frame.
 */
#include "PublishInfoView.h"

#include "PublishViewController.h"

#include "app/AppDelegate.h"
#include "widgets/BundlePicture.h"

#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TextLayout.h"

using namespace kit::ui;

namespace {

constexpr const char* Explanation =
    "请认真填写你的微商信息，这关系到你的微信号能否被更多人浏览，审核通过后将会在微商列表（频道）里展现。";

} // namespace

std::shared_ptr<PublishInfoView> PublishInfoView::initWithFrame(const Rect& frame) {
    auto view = std::make_shared<PublishInfoView>(frame);
    view->createUI();
    return view;
}

PublishInfoView::PublishInfoView(const Rect& frame) : View(frame) {
    setBackgroundColor(Color::fromRGB(242, 240, 240));
}

void PublishInfoView::createUI() {
    Rect app = Screen::current().applicationFrame();
    // On a frame 320 wide this gives 230.
    double boxWidth = 0.71875 * app.width();
    double boxTop = (app.height() - 64 - 142) / 2 - 25;

    m_titleLabel = std::make_shared<Label>(Rect{0, 20, boxWidth, 25});
    m_titleLabel->setFont(Font::boldSystem(16));
    m_titleLabel->setTextColor(Color::grey(85));
    m_titleLabel->setTextAlignment(TextAlignment::Center);
    m_titleLabel->setText("完善微商信息");

    Font descFont = Font::system(15);
    // Measured with the label's own font and width, so the label is as high as its wrapped text,
    // up to 100 points.
    double descHeight = TextLayout::measure(Explanation, descFont, {boxWidth - 30, 100}).height;
    m_descLabel = std::make_shared<Label>(Rect{15, m_titleLabel->frame().maxY() + 5, boxWidth - 30, descHeight});
    m_descLabel->setFont(descFont);
    m_descLabel->setTextColor(Color::grey(85));
    m_descLabel->setTextAlignment(TextAlignment::Center);
    m_descLabel->setNumberOfLines(0);
    m_descLabel->setText(Explanation);

    m_publishBtn = Button::make(ButtonType::Custom, {30, m_descLabel->frame().maxY() + 12.5, boxWidth - 60, 46});
    m_publishBtn->setTitle("立即完善信息");
    m_publishBtn->titleLabel()->setFont(Font::system(18));
    m_publishBtn->setBackgroundImage(bundlePicture("publishBtn_bgColor.png"));
    // The handler holds a bare this, so the button must not outlive the view.
    m_publishBtn->addTarget(ControlEvent::TouchUpInside, [this](Control&) { publishAction(); });

    m_backView = std::make_shared<View>(
        Rect{(frame().width() - boxWidth) / 2, boxTop, boxWidth, m_publishBtn->frame().maxY() + 15});
    m_backView->setBackgroundColor(Color::white());
    m_backView->setCornerRadius(5);
    m_backView->setClipsToBounds(true);
    m_backView->addSubview(m_titleLabel);
    m_backView->addSubview(m_descLabel);
    m_backView->addSubview(m_publishBtn);
    addSubview(m_backView);

    // The logo starts 55 points above the box and is 72 high, so it overlaps the box by 17. It is
    // added to the view, after the box, because the box clips its subviews and would cut it off.
    m_publishLogo = std::make_shared<ImageView>(Rect{(frame().width() - 85) / 2, boxTop - 55, 85, 72});
    m_publishLogo->setImage(bundlePicture("publish_logo.png"));
    addSubview(m_publishLogo);
}

void PublishInfoView::publishAction() {
    auto nav = AppDelegate::current() ? AppDelegate::current()->nav() : nullptr;
    if (!nav) {
        return;
    }
    auto form = std::make_shared<PublishViewController>();
    // The type is set before the push because the form reads it while its view loads.
    form->setType(PublishViewController::NewProfile);
    nav->pushViewController(form, true);
}
