/*
 * The three builders, buildCard, CodeAlertView and weChatlertView, first put the dimming layer on
 * the key window and then lay the card over it, both hidden; takeBack follows once the buttons
 * exist, and show() unhides what was built. Taps on the answer buttons end in handleButtonClick,
 * which reports to the delegate and then closes. The closing buttons and the tap beside the sheet
 * go straight to removeViewFromSuperview and report nothing. The callbacks hold the alert weakly,
 * so they do not keep it alive.
 */
#include "MMCustomAlertView.h"

#include "BundlePicture.h"
#include "UIButton_Utils.h"
#include "UILabel_Utils.h"

#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TextLayout.h"
#include "kit/ui/Window.h"

#include <nlohmann/json.hpp>

using namespace kit::ui;

namespace {

const Color Blue = Color::fromRGB(0, 122, 255);
const Color LineGrey = Color::fromRGB(161, 161, 161);

// Four fifths of the application frame: 300 on a frame 375 wide.
double cardWidth() {
    return Screen::current().applicationFrame().size.width * 0.8;
}

// The message grows a point on the bigger phones.
double messageFontSize() {
    double width = Screen::current().applicationFrame().size.width;
    // The widths are matched exactly, so any other width, a larger one included, gets 14.
    return width == 375 ? 15 : width == 414 ? 16 : 14;
}

std::shared_ptr<View> line(const Rect& frame, const Color& colour) {
    auto view = std::make_shared<View>(frame);
    view->setBackgroundColor(colour);
    return view;
}

// Without a key window the view is added nowhere, and nothing but the caller's own reference holds
// the alert.
void addToKeyWindow(const std::shared_ptr<View>& view) {
    if (auto window = Window::keyWindow()) {
        window->addSubview(view);
    }
}

} // namespace

MMCustomAlertView::MMCustomAlertView() : View(Screen::current().bounds()) {}

std::shared_ptr<MMCustomAlertView> MMCustomAlertView::init() {
    return std::make_shared<MMCustomAlertView>();
}

std::shared_ptr<MMCustomAlertView>
MMCustomAlertView::initWithTitle(const std::string& title, const std::optional<std::string>& message,
                                 const std::string& leftButtonTitle, const std::string& rightButtonTitles,
                                 const std::string& image, Point imageViewPoint, Cancel cancel) {
    auto alert = std::make_shared<MMCustomAlertView>();
    alert->buildCard(title, message, leftButtonTitle, rightButtonTitles, image, imageViewPoint.y);
    // Has to follow buildCard, since a Right cancel is dropped when m_rightButton is still null.
    alert->takeBack(cancel);
    return alert;
}

// Hands out a reference to a static null value until something is set, so the result can be read
// without a check.
const kit::Value& MMCustomAlertView::otherInfo() const {
    static const kit::Value none;
    return m_otherInfo ? *m_otherInfo : none;
}

// Stores a copy in a new object; a reference taken from otherInfo() before this call must not be
// used after it.
void MMCustomAlertView::setOtherInfo(const kit::Value& info) {
    m_otherInfo = std::make_shared<const kit::Value>(info);
}

// Needs an alert already owned by a shared_ptr, because of shared_from_this; that is why the
// builders run on a finished object and not in the constructor. It must also come before the card
// is added, so that the card lies above the layer.
void MMCustomAlertView::putOnKeyWindow(double alpha) {
    setFrame(Screen::current().bounds());
    setBackgroundColor(Color::black());
    setAlpha(alpha);
    addToKeyWindow(shared_from_this());
    setHidden(true);
}

std::shared_ptr<Button> MMCustomAlertView::makeButton(const Rect& frame, int64_t tag) {
    auto button = Button::make(ButtonType::Custom, frame);
    button->setTag(tag);
    button->setShowsTouchWhenHighlighted(true);
    // The alert holds the button and the button holds this handler, so a strong pointer here would
    // close a cycle and the alert would never be freed.
    std::weak_ptr<MMCustomAlertView> weak = weakSelf<MMCustomAlertView>();
    button->addTarget(ControlEvent::TouchUpInside, [weak](Control& sender) {
        if (auto alert = weak.lock()) {
            alert->handleButtonClick(static_cast<Button&>(sender));
        }
    });
    return button;
}

// Carries no tag and bypasses handleButtonClick, so the delegate does not hear of this tap.
std::shared_ptr<Button> MMCustomAlertView::makeClosingButton(const Rect& frame) {
    auto button = Button::make(ButtonType::Custom, frame);
    std::weak_ptr<MMCustomAlertView> weak = weakSelf<MMCustomAlertView>();
    button->addTarget(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto alert = weak.lock()) {
            alert->removeViewFromSuperview();
        }
    });
    return button;
}

// Stacks the card from the top with y as the bottom of the content so far; the line, the buttons
// and the card's height are all measured from its last value.
void MMCustomAlertView::buildCard(const std::string& title, const std::optional<std::string>& message,
                                  const std::string& left, const std::string& right, const std::string& image,
                                  double pointY) {
    double w = cardWidth();
    // Set before the buttons are made: it decides the left button's width and whether a right one
    // exists, and later makes handleButtonClick report index 0.
    m_isOneButton = left.empty() || right.empty();
    putOnKeyWindow(0.6);

    m_contentView = std::make_shared<View>();
    m_contentView->setBackgroundColor(Color::fromRGB(230, 230, 230, 0.95));
    m_contentView->setCornerRadius(5);

    // Without a title the message starts at 25; with one, the label takes 22.5 to 42.5 and the
    // message starts at 50.
    double y = 25;
    if (!title.empty()) {
        m_titleLabel = std::make_shared<Label>(Rect{0, 22.5, w, 20});
        m_titleLabel->setBackgroundColor(Color::clear());
        m_titleLabel->setFont(Font::boldSystem(17));
        m_titleLabel->setTextColor(Color::black());
        m_titleLabel->setTextAlignment(TextAlignment::Center);
        m_titleLabel->setText(title);
        m_contentView->addSubview(m_titleLabel);
        y = 50;
    }
    // A message that is present but empty still gets a label; only a missing one leaves y where it
    // was.
    if (message) {
        Font font = Font::system(messageFontSize());
        // Measured with the font and the width the label gets below, so that the wrapped lines fit
        // its height.
        double h = TextLayout::measure(*message, font, {w - 30, 0}, LineBreakMode::CharWrap, 0).height;
        m_messageLabel = std::make_shared<Label>(Rect{18, y, w - 30, h + 5});
        m_messageLabel->setFont(font);
        m_messageLabel->setNumberOfLines(0);
        m_messageLabel->setBackgroundColor(Color::clear());
        m_messageLabel->setTextColor(Color::black());
        m_messageLabel->setTextAlignment(TextAlignment::Center);
        m_messageLabel->setText(*message);
        m_contentView->addSubview(m_messageLabel);
        y = m_messageLabel->frame().maxY();
    }
    m_contentView->addSubview(line({0, y + 17, w, 0.5}, LineGrey));

    m_leftButton = makeButton({0, y + 17.5, m_isOneButton ? w : w / 2, 45}, LeftButtonTag);
    m_leftButton->setTitle(left);
    // The colour hangs on the title's exact text: "取消" is grey, anything else blue.
    UIButton_Utils::setTitleColor(*m_leftButton, left == "取消" ? Color::fromRGB(170, 170, 170) : Blue);
    m_contentView->addSubview(m_leftButton);
    // With one button m_rightButton stays null, which takeBack relies on to tell that there is no
    // right answer.
    if (!m_isOneButton) {
        m_contentView->addSubview(line({w / 2 - 0.45, y + 17.5, 0.5, 45}, LineGrey));
        m_rightButton = makeButton({w / 2, y + 17.5, w / 2, 45}, RightButtonTag);
        m_rightButton->titleLabel()->setFont(Font::system(15));
        m_rightButton->setTitle(right);
        m_rightButton->setTitleColor(Blue);
        m_contentView->addSubview(m_rightButton);
    }

    // 17.5 down to the buttons plus their height of 45. A title with no message leaves y at 50, so
    // the buttons run from 67.5 to 112.5 and the card is 112.5 high.
    m_contentView->setFrame({0, 0, w, y + 62.5});
    // The layer fills the screen and the card is its sibling on the window, so the layer's centre
    // is the screen's middle in the card's coordinates too.
    m_contentView->setCenter(center());
    m_contentView->setHidden(true);
    addToKeyWindow(m_contentView);

    // The picture overlaps the card's top edge by 23 points.
    ImagePtr picture = bundlePicture(image);
    m_imageView = picture ? std::make_shared<ImageView>(picture) : std::make_shared<ImageView>();
    Size size = picture ? picture->size() : Size{};
    // Reads the card's top edge, so the card must be centred before this. With the edge at 200, a
    // picture 60 high and pointY 0, the picture runs from 163 to 223; a negative pointY lifts it.
    double top = pointY + m_contentView->frame().minY() - size.height + 23;
    m_imageView->setFrame({(Screen::current().bounds().size.width - size.width) / 2, top, size.width, size.height});
    m_imageView->setHidden(true);
    addToKeyWindow(m_imageView);
}

// Builds on an alert from init(). It makes neither m_leftButton nor m_rightButton, so of the
// cancels only Close ends this card.
void MMCustomAlertView::CodeAlertView(const std::string& code, Cancel cancel) {
    double w = cardWidth();
    const Color red = Color::fromRGB(254, 84, 89);
    putOnKeyWindow(0.3);
    m_contentView = std::make_shared<View>();
    m_contentView->setBackgroundColor(Color::white());
    m_contentView->setCornerRadius(5);

    auto heading = UILabel_Utils::defLabelWithFrame({0, 15, w, 30}, Font::boldSystem(20));
    heading->setText("你的露米码");
    heading->setTextColor(red);
    heading->setTextAlignment(TextAlignment::Center);
    m_contentView->addSubview(heading);

    double y = heading->frame().maxY() + 10;
    // A user without a code gets no empty line where the code would stand: the card is shorter.
    double noCodeLift = 0;
    if (code.empty()) {
        // The code label's height and the gap under it, taken off the fixed positions further
        // down.
        noCodeLift = 35 + 10;
    } else {
        auto codeLabel = UILabel_Utils::defLabelWithFrame({0, y, w, 35}, Font::boldSystem(35));
        codeLabel->setText(code);
        codeLabel->setTextColor(red);
        codeLabel->setTextAlignment(TextAlignment::Center);
        m_contentView->addSubview(codeLabel);
        y = codeLabel->frame().maxY() + 10;
    }

    auto note = UILabel_Utils::defLabelWithFrame({20, y, w - 40, 40}, Font::system(14));
    note->setText("露米码可以参加露米购物，露米促销，露米活动等唯一标识。");
    note->setTextColor(Color::fromRGB(154, 154, 154));
    note->setNumberOfLines(2);
    m_contentView->addSubview(note);

    // With a code the note ends at 140, the button spans 155 to 200 and the card is 200 high.
    // Without one the note ends at 95, the button spans 110 to 155 and the card is 155 high.
    m_contentView->addSubview(line({0, 154.5 - noCodeLift, w, 0.5}, LineGrey));
    auto done = makeClosingButton({0, 155 - noCodeLift, w, 45});
    done->setTitle("确定");
    done->setTitleColor(Blue);
    done->setShowsTouchWhenHighlighted(true);
    m_contentView->addSubview(done);

    m_contentView->setFrame({0, 0, w, 200 - noCodeLift});
    m_contentView->setCenter(center());
    m_contentView->setHidden(true);
    addToKeyWindow(m_contentView);
    takeBack(cancel);
}

void MMCustomAlertView::weChatlertView(const std::string& title, const std::string& desc, const std::string& leftButton,
                                       const std::string& /*rightButton*/, Cancel cancel) {
    double f = Screen::current().applicationFrame().size.width;
    double h = Screen::current().bounds().size.height;
    putOnKeyWindow(0.45);

    // A tap on the dimmed screen above the sheet closes it.
    auto outside = std::make_shared<View>(Rect{0, 0, f, h - 200});
    std::weak_ptr<MMCustomAlertView> weak = weakSelf<MMCustomAlertView>();
    outside->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak](GestureRecognizer&) {
        if (auto alert = weak.lock()) {
            alert->removeViewFromSuperview();
        }
    }));
    // As a child of the dimming layer it is hidden with the layer until show() and leaves the
    // window with it. It stops where the sheet begins: on a screen 667 high, at 467.
    addSubview(outside);

    m_contentView = std::make_shared<View>(Rect{0, h - 200, f, 200});
    m_contentView->setBackgroundColor(Color::white());
    m_contentView->setHidden(true);

    m_titleLabel = std::make_shared<Label>(Rect{0, 15, f, 30});
    m_titleLabel->setFont(Font::boldSystem(16));
    m_titleLabel->setTextAlignment(TextAlignment::Center);
    m_titleLabel->setText(title);
    m_contentView->addSubview(m_titleLabel);

    auto separator = line({20, m_titleLabel->frame().maxY() + 10, f - 40, 0.5}, Color::fromRGB(228, 228, 228));
    m_contentView->addSubview(separator);

    // The title ends at 45, the separator lies at 55 and the text runs from 57.5 to 137.5, which
    // keeps it clear of the buttons at 145.
    m_messageLabel = std::make_shared<Label>(Rect{20, separator->frame().maxY() + 2, f - 40, 80});
    m_messageLabel->setFont(Font::system(13));
    m_messageLabel->setNumberOfLines(0);
    m_messageLabel->setText(desc);
    m_contentView->addSubview(m_messageLabel);

    m_leftButton = makeButton({20, 145, f / 2 - 35, 40}, LeftButtonTag);
    m_leftButton->setTitle(leftButton);
    m_leftButton->setTitleColor(Color::fromRGB(155, 155, 155));
    m_leftButton->setBackgroundColor(Color::fromRGB(239, 239, 244));
    m_leftButton->setCornerRadius(6);
    m_leftButton->setClipsToBounds(true);
    m_leftButton->setBorderWidth(1);
    m_leftButton->setBorderColor(Color::fromRGB(228, 228, 228));
    m_contentView->addSubview(m_leftButton);

    // The two widths and the gap of 10 add up to leave 20 at either side: with f at 375 the left
    // button spans 20 to 172.5 and the right one 182.5 to 355.
    m_rightButton = makeButton({m_leftButton->frame().maxX() + 10, 145, f / 2 - 15, 40}, RightButtonTag);
    m_rightButton->setTitle(" 分享至朋友圈");
    m_rightButton->setTitleColor(Color::white());
    m_rightButton->setImage(bundlePicture("wechat_friend.png"));
    m_rightButton->setBackgroundColor(Color::fromRGB(148, 196, 78));
    m_rightButton->setCornerRadius(6);
    m_rightButton->setClipsToBounds(true);
    m_rightButton->setBorderWidth(1);
    m_rightButton->setBorderColor(Color::fromRGB(148, 196, 78));
    m_contentView->addSubview(m_rightButton);

    addToKeyWindow(m_contentView);
    // Comes after both buttons, as takeBack looks at m_rightButton at once. m_isOneButton keeps
    // its default of false here, so the tags decide the reported index.
    takeBack(cancel);
}

// Call it after a builder. The checks cover an alert without a card and the two variants, which
// have no picture.
void MMCustomAlertView::show() {
    setHidden(false);
    setUserInteractionEnabled(true);
    if (m_contentView) {
        m_contentView->setHidden(false);
        m_contentView->setUserInteractionEnabled(true);
    }
    if (m_imageView) {
        m_imageView->setHidden(false);
    }
}

void MMCustomAlertView::showCloseBtn() {
    if (!m_contentView) {
        return;
    }
    Rect card = m_contentView->frame();
    // Centres the 40 by 40 button on the card's corner: with the right edge at 330 and the top at
    // 200 it covers 310 to 350 across and 180 to 220 down. The card's frame must therefore be
    // final.
    m_closeBtn = makeClosingButton({card.maxX() - 20, card.minY() - 20, 40, 40});
    ImagePtr picture = bundlePicture("close_alert.png");
    m_closeBtn->setImage(picture, ControlState::Normal);
    m_closeBtn->setImage(picture, ControlState::Highlighted);
    addToKeyWindow(m_closeBtn);
}

void MMCustomAlertView::takeBack(Cancel cancel) {
    std::weak_ptr<MMCustomAlertView> weak = weakSelf<MMCustomAlertView>();
    // The button is looked up when the back comes, not now, and goes through handleButtonClick, so
    // the delegate gets the same index as from a tap. If there is no such button, nothing happens.
    auto answer = [weak](bool left) {
        return [weak, left] {
            auto alert = weak.lock();
            auto button = alert ? (left ? alert->m_leftButton : alert->m_rightButton) : nullptr;
            if (button) {
                alert->handleButtonClick(*button);
            }
        };
    };
    switch (cancel) {
    case Cancel::Left:
        setBackAction(answer(true));
        return;
    case Cancel::Right:
        // Without a right button this passes an empty function, just as None does.
        setBackAction(m_rightButton ? answer(false) : std::function<void()>());
        return;
    case Cancel::Close:
        setBackAction([weak] {
            if (auto alert = weak.lock()) {
                alert->removeViewFromSuperview();
            }
        });
        return;
    case Cancel::None:
        setBackAction({});
        return;
    }
}

void MMCustomAlertView::removeViewFromSuperview() {
    // Keeps itself alive until its views are all off the window.
    auto self = shared_from_this();
    // The casts give the list one element type; parts that were not built are null and skipped.
    for (const auto& view :
         {m_contentView, std::static_pointer_cast<View>(m_imageView), std::static_pointer_cast<View>(m_closeBtn)}) {
        if (view) {
            view->removeFromSuperview();
        }
    }
    removeFromSuperview();
}

void MMCustomAlertView::handleButtonClick(Button& button) {
    // Keeps the alert alive should the delegate remove it from the window during the call.
    auto self = shared_from_this();
    if (auto delegate = m_delegate.lock()) {
        // The condition covers both tests before the choice: tag 1001 gives 1 on a two-button
        // alert, and a lone button gives 0.
        int64_t index = m_isOneButton || button.tag() == LeftButtonTag ? 0 : 1;
        delegate->mmAlertView(*this, index);
    }
    // Runs after the report, so the delegate is called with the alert still up, and also when the
    // delegate is gone.
    removeViewFromSuperview();
}
