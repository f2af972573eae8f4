/*
 * Lets the user edit a text about an article and hands it over for sharing. viewDidLoad fills the
 * text box with the article's title and a fixed ending, and sets up the two bar buttons and a pan
 * that goes back. Edits pass through shouldChangeText, and sendAction gives the text, the article
 * and the chosen channel to OpenOAuthManager. The article and the channel have to be set before
 * they are used: the title is read while the view loads, the channel only on sending.
 */
#include "ShareArticleVC.h"

#include "ArticleScreenParts.h"
#include "account/OpenOAuthManager.h"
#include "store/ArticleModel.h"
#include "widgets/UIButton_Utils.h"
#include "widgets/UILabel_Utils.h"
#include "widgets/Utils.h"

#include "kit/ui/ActionSheet.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"

using namespace kit::ui;

namespace {

std::shared_ptr<Label> greyLabel(const Rect& frame, const std::string& text) {
    auto label = UILabel_Utils::defLabelWithFrame<Label>(frame, Font::system(13));
    label->setBackgroundColor(Color::clear());
    label->setEnabled(false);
    label->setText(text);
    return label;
}

} // namespace

void ShareArticleVC::viewDidLoad() {
    MMViewController::viewDidLoad();
    setTitle(Title);
    view()->setBackgroundColor(Color::fromRGB(249, 249, 249));
    buildBarButtons();
    buildTextView();
    // The recognizer belongs to the screen's view, so its callback holds the screen weakly to
    // avoid a cycle of owners; the bar buttons do the same.
    auto weak = weakSelf<ShareArticleVC>();
    view()->addGestureRecognizer(std::make_shared<PanGestureRecognizer>([weak](GestureRecognizer& recognizer) {
        if (auto screen = weak.lock()) {
            screen->panGestureRecognizer(recognizer);
        }
    }));
}

void ShareArticleVC::buildBarButtons() {
    auto weak = weakSelf<ShareArticleVC>();
    navigationItem().setLeftBarButtonItem(BarButtonItem::withCustomView(article_screens::barButton("取消", [weak] {
        if (auto screen = weak.lock()) {
            screen->navLeftButtonAction();
        }
    })));
    navigationItem().setRightBarButtonItem(BarButtonItem::withCustomView(article_screens::barButton("发送", [weak] {
        if (auto screen = weak.lock()) {
            screen->sendAction();
        }
    })));
}

void ShareArticleVC::buildTextView() {
    double width = Screen::current().applicationFrame().width();
    m_textView = std::make_shared<TextView>(Rect{10, 10, width - 20, 220});
    // Without an article the box holds just the fixed ending.
    std::string title = m_articleModel ? m_articleModel->article_title : std::string();
    m_textView->setText(title + "  (分享自 @露米购物助手)");
    m_textView->setBorderWidth(1);
    m_textView->setBorderColor(Color::fromRGB(228, 228, 228));
    m_textView->setFont(Font::system(15));
    m_textView->setDelegate(sharedSelf<ShareArticleVC>());
    view()->addSubview(m_textView);
    // The box ends at y 230, so the labels start at 205 and, being 20 high, end 5 above its lower
    // border. They are added after the box and so lie over it.
    double labelY = m_textView->frame().maxY() - 25;
    view()->addSubview(greyLabel({18, labelY, 200, 20}, "已附带原文链接及图片"));
    // The count is the limit, shown as it stands.
    view()->addSubview(greyLabel({view()->frame().width() - 50, labelY, 30, 20}, std::to_string(LastPosition)));
}

// Asked before an edit is applied; returning false refuses it. A line break also closes the
// keyboard and then goes through the same position test as other text.
bool ShareArticleVC::shouldChangeText(TextView& textView, TextRange range, const std::string& replacement) {
    if (replacement == "\n") {
        textView.resignFirstResponder();
    }
    // The place where the edit begins decides, not the length of the text; a position equal to
    // LastPosition still passes.
    if (range.location > LastPosition) {
        Utils::showCusRe(TooLongTip);
        return false;
    }
    return true;
}

void ShareArticleVC::sendAction() {
    // Trimming serves only this test, so a text of spaces and line breaks counts as empty; what is
    // shared below is the text as typed.
    if (Utils::removeBothEndsSpacesAndEnter(m_textView->text()).empty()) {
        // The sheet only informs: it has no delegate, so its button leads to no further action
        // here.
        std::make_shared<ActionSheet>(EmptyTitle, std::weak_ptr<ActionSheetDelegate>(), "", "",
                                      std::vector<std::string>{"确定"})
            ->showInView(view());
        return;
    }
    OpenOAuthManager::sharedManager()->shareOneArticle(m_articleModel, m_textView->text(), m_shareChannel);
}

// A touch outside the text box closes the keyboard.
void ShareArticleVC::touchesBegan(const Touches& touches) {
    m_textView->resignFirstResponder();
    MMViewController::touchesBegan(touches);
}

void ShareArticleVC::panGestureRecognizer(GestureRecognizer& recognizer) {
    auto* pan = dynamic_cast<PanGestureRecognizer*>(&recognizer);
    // Acts once, when the finger lifts, and only if the pan ended far enough to the right; a pan
    // to the left has a negative x and does nothing.
    if (pan && pan->state() == GestureState::Ended &&
        pan->translationInView(view().get()).x > article_screens::PanBackDistance) {
        navLeftButtonAction();
    }
}
