/*
 * Draws a section heading: a title on a badge, a description beside it and, on request, a close
 * button. The factory builds the labels that the text setters write to, so a view made by the
 * constructor alone must not be given texts. A tap on the close button is handed to the owner's
 * callback, and the heading itself stays in place.
 */
#include "ArticleTopHeadView.h"

#include "widgets/BundlePicture.h"

#include "kit/ui/Screen.h"

using namespace kit::ui;

std::shared_ptr<ArticleTopHeadView> ArticleTopHeadView::initWithFrame(const Rect& frame, bool showCloseBtn) {
    auto view = std::make_shared<ArticleTopHeadView>(frame);
    view->build(showCloseBtn);
    return view;
}

ArticleTopHeadView::ArticleTopHeadView(const Rect& frame) : View(frame) {
    setBackgroundColor(Color::white());
}

void ArticleTopHeadView::build(bool showCloseBtn) {
    const Rect tagFrame{10, 0, 82.5, 23};
    m_bgImage = std::make_shared<ImageView>(tagFrame);
    m_bgImage->setImage(bundlePicture("articleView_tagBg.png"));
    addSubview(m_bgImage);

    m_titleLabel = std::make_shared<Label>(tagFrame);
    m_titleLabel->setFont(Font::system(14));
    m_titleLabel->setTextColor(Color::white());
    m_titleLabel->setTextAlignment(TextAlignment::Center);
    addSubview(m_titleLabel);

    // 102.5 is the badge's left edge of 10, its width of 82.5 and a gap of 10.
    m_descLabel = std::make_shared<Label>(Rect{102.5, 0, bounds().width() - 30, 23});
    m_descLabel->setFont(Font::system(12));
    m_descLabel->setTextColor(Color::fromRGB(149, 149, 149));
    m_descLabel->setTextAlignment(TextAlignment::Left);
    m_descLabel->setNumberOfLines(1);
    addSubview(m_descLabel);

    // Without the button m_closeBtn stays null.
    if (!showCloseBtn) {
        return;
    }
    double width = Screen::current().applicationFrame().width();
    // Placed from the screen's width, not the view's: at 320 the button spans 290 to 307.
    m_closeBtn = Button::make(ButtonType::Custom, {width - 30, 6, 17, 12});
    m_closeBtn->setImage(bundlePicture("articleView_fuli_hidden_logo.png"));
    std::weak_ptr<ArticleTopHeadView> weak = weakSelf<ArticleTopHeadView>();
    m_closeBtn->addTarget(ControlEvent::TouchUpInside, [weak](Control&) {
        // The callback is looked up at tap time, so it may be set or replaced after the heading is
        // built.
        if (auto head = weak.lock(); head && head->m_close) {
            head->m_close();
        }
    });
    addSubview(m_closeBtn);
}

void ArticleTopHeadView::setTitleString(std::string title) {
    m_titleString = std::move(title);
    m_titleLabel->setText(m_titleString);
}

void ArticleTopHeadView::setDescString(std::string desc) {
    m_descString = std::move(desc);
    m_descLabel->setText(m_descString);
}
