/*
 * Builds a confirmation card over a dimmed backdrop and tears it down once. Creation runs in two
 * steps, a bare view and then its contents. The confirm button runs the caller's callback and then
 * dismisses; cancel, a tap beside the buttons and the back action go straight to the same
 * dismissal. That dismissal drops the card and its labels, and the missing card afterwards marks
 * the pop-up as closed.
 */
#include "ArticleHiddenView.h"

#include "widgets/BundlePicture.h"

#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Screen.h"

using namespace kit::ui;

namespace {

const Color ChoiceRed = Color::fromRGB(254, 84, 89);
constexpr double ChoiceButtonWidth = 90;
constexpr double ChoiceButtonHeight = 33;

} // namespace

std::shared_ptr<ArticleHiddenView> ArticleHiddenView::initWithFrame(const Rect& frame, double or_Y) {
    auto view = std::make_shared<ArticleHiddenView>(frame);
    // Contents are built after make_shared because build takes weak references to the view, which
    // need a shared owner to exist.
    view->build(or_Y);
    return view;
}

ArticleHiddenView::ArticleHiddenView(const Rect& frame) : View(frame) {
    setBackgroundColor(Color::clear());
}

void ArticleHiddenView::build(double cardY) {
    m_hiddenBgView = std::make_shared<View>(bounds());
    m_hiddenBgView->setBackgroundColor(Color::fromRGB(0, 0, 0, 0.35));
    addSubview(m_hiddenBgView);
    // A tap anywhere beside the two buttons (the card included) closes the pop-up, and so does the
    // window's back.
    std::weak_ptr<ArticleHiddenView> weak = weakSelf<ArticleHiddenView>();
    auto dismiss = [weak] {
        if (auto view = weak.lock()) {
            view->dismissHiddenBgView();
        }
    };
    addGestureRecognizer(std::make_shared<TapGestureRecognizer>([dismiss](GestureRecognizer&) { dismiss(); }));
    setBackAction(dismiss);

    double width = Screen::current().applicationFrame().width();
    // The card keeps 13 free on both sides: a 320 wide screen gives a card 294 wide.
    m_hiddenBgImg = std::make_shared<ImageView>(Rect{13, cardY, width - 26, CardHeight});
    m_hiddenBgImg->setImage(bundlePicture("fuli_hidden_bg.png"));
    // The buttons are children of this picture, so it has to take touches for them to be reached.
    m_hiddenBgImg->setUserInteractionEnabled(true);
    addSubview(m_hiddenBgImg);

    double cardWidth = m_hiddenBgImg->bounds().width();
    m_hiddenTitle = std::make_shared<Label>(Rect{20, 35, cardWidth - 40, 25});
    m_hiddenTitle->setFont(Font::system(15));
    m_hiddenTitle->setTextAlignment(TextAlignment::Center);
    m_hiddenTitle->setText(DefaultTitle);
    m_hiddenBgImg->addSubview(m_hiddenTitle);

    // Screens up to 568 high get the smaller note font; the frames stay the same either way.
    bool tallScreen = Screen::current().applicationFrame().height() > 568;
    m_hiddenLabel = std::make_shared<Label>(Rect{20, m_hiddenTitle->frame().maxY() + 5, cardWidth - 40, 20});
    m_hiddenLabel->setFont(Font::system(tallScreen ? 13 : 12));
    m_hiddenLabel->setTextColor(Color::fromRGB(85, 85, 85));
    m_hiddenLabel->setTextAlignment(TextAlignment::Center);
    m_hiddenLabel->setText(NoteText);
    m_hiddenBgImg->addSubview(m_hiddenLabel);
    buildButtons();
}

void ArticleHiddenView::buildButtons() {
    double cardWidth = m_hiddenBgImg->bounds().width();
    // The note ends at 35 + 25 + 5 + 20 = 85, so the buttons start at 97 and end at 130, leaving
    // 20 below them in the 150 high card.
    double top = m_hiddenLabel->frame().maxY() + 12;
    // The view owns the buttons and they own their actions, so a strong reference here would form
    // a cycle and keep the pop-up alive for good.
    std::weak_ptr<ArticleHiddenView> weak = weakSelf<ArticleHiddenView>();

    m_hiddenButton =
        Button::make(ButtonType::Custom, {(cardWidth - 210) / 2, top, ChoiceButtonWidth, ChoiceButtonHeight});
    m_hiddenButton->setCornerRadius(15);
    m_hiddenButton->setBorderWidth(1);
    m_hiddenButton->setBorderColor(ChoiceRed);
    m_hiddenButton->setBackgroundColor(Color::clear());
    m_hiddenButton->setTitle(ConfirmTitle);
    m_hiddenButton->setTitleColor(ChoiceRed);
    m_hiddenButton->titleLabel()->setFont(Font::system(14));
    m_hiddenButton->addTarget(ControlEvent::TouchUpInside, [weak](Control&) {
        // The locked pointer keeps the pop-up alive through the callback, even if the caller lets
        // go of it there, so the dismissal after it still has a view to work on.
        if (auto view = weak.lock()) {
            if (view->m_hidden) {
                view->m_hidden();
            }
            view->dismissHiddenBgView();
        }
    });
    m_hiddenBgImg->addSubview(m_hiddenButton);

    m_hiddenCancelBtn = Button::make(ButtonType::Custom,
                                     {m_hiddenButton->frame().maxX() + 30, top, ChoiceButtonWidth, ChoiceButtonHeight});
    m_hiddenCancelBtn->setCornerRadius(15);
    m_hiddenCancelBtn->setBackgroundColor(ChoiceRed);
    m_hiddenCancelBtn->setTitle(CancelTitle);
    m_hiddenCancelBtn->setTitleColor(Color::white());
    m_hiddenCancelBtn->titleLabel()->setFont(Font::system(14));
    // Cancelling does not notify the caller; only the confirm button runs the callback.
    m_hiddenCancelBtn->addTarget(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto view = weak.lock()) {
            view->dismissHiddenBgView();
        }
    });
    m_hiddenBgImg->addSubview(m_hiddenCancelBtn);
}

// Replaces the default question. The label must exist, so call this after initWithFrame and before
// dismissal. Until then titleString() is empty although the label shows DefaultTitle.
void ArticleHiddenView::setTitleString(std::string title) {
    m_titleString = std::move(title);
    m_hiddenTitle->setText(m_titleString);
}

void ArticleHiddenView::dismissHiddenBgView() {
    // A second dismissal, such as a back press after an answer, finds no card and does nothing.
    if (!m_hiddenBgImg) {
        return;
    }
    // The pop-up stays while it takes itself off the window; its fade does not keep it after.
    auto self = sharedSelf<ArticleHiddenView>();
    View::animate(
        FadeSeconds, [self] { self->setAlpha(0); },
        [weak = weakSelf<ArticleHiddenView>()](bool) {
            auto popup = weak.lock();
            if (popup && popup->m_hiddenBgView) {
                popup->m_hiddenBgView->removeFromSuperview();
                popup->m_hiddenBgView.reset();
            }
        });
    removeFromSuperview();
    m_hiddenBgImg->removeFromSuperview();
    m_hiddenBgImg.reset();
    m_hiddenTitle.reset();
    m_hiddenLabel.reset();
    m_hiddenButton.reset();
    m_hiddenCancelBtn.reset();
}
