/*
 * Lets the user type a comment, checks it, posts it and closes the screen after success.
 * sendAction trims and checks the text, locks the send button and starts the request; handleSent
 * then either unlocks the button for another try or raises the article's comment count, tells the
 * listeners and starts the closing timer. The bar buttons, the pan gesture, the timer and the
 * replies reach the screen through weak references, so a late event finds nothing once it is gone.
 * The article must be set before sending, and the text view and send button exist only after
 * viewDidLoad.
 */
#include "CommentVC.h"

#include "AppConfig.h"
#include "AppDelegate.h"
#include "ArticleScreenParts.h"
#include "MMHTTPRequest.h"

#include "store/ArticleModel.h"
#include "widgets/UIButton_Utils.h"
#include "widgets/Utils.h"

#include "kit/base/AppContext.h"
#include "kit/base/Digest.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/Text.h"
#include "kit/services/NetworkInterfaces.h"
#include "kit/ui/ActionSheet.h"
#include "kit/ui/ActivityIndicator.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"

using namespace kit::ui;

CommentVC::~CommentVC() {
    // Cancels what is still under way, so neither request outlives the screen that started it.
    m_sendRequest.cancel();
    m_filterRequest.cancel();
}

std::string CommentVC::getAddress() {
    return kit::ipv4AddressOfInterface("en0").value_or("error");
}

MMHTTPRequest::Pairs CommentVC::commentPairs(const std::string& articleID, const std::string& userIP,
                                             const std::string& deviceID, const std::string& text, int64_t channel) {
    return {{"article_id", articleID},
            {"user_ip", userIP},
            {"device_id", deviceID},
            {"content", kit::base64Encode(text)},
            {"qid", std::to_string(channel)}};
}

void CommentVC::viewDidLoad() {
    MMViewController::viewDidLoad();
    setTitle(Title);
    view()->setBackgroundColor(Color::fromRGB(249, 249, 249));
    buildBarButtons();
    double width = Screen::current().applicationFrame().width();
    m_textView = std::make_shared<PlaceholderTextView>(Rect{10, 10, width - 20, 220});
    m_textView->setPlaceholder(Placeholder);
    m_textView->setBorderWidth(1);
    m_textView->setBorderColor(Color::fromRGB(228, 228, 228));
    m_textView->setFont(Font::system(15));
    m_textView->setDelegate(sharedSelf<CommentVC>());
    view()->addSubview(m_textView);
    m_numLabel = std::make_shared<Label>(Rect{width - 45, 205, 30, 20});
    m_numLabel->setText(std::to_string(MaxTypedLength));
    m_numLabel->setFont(Font::system(15));
    m_numLabel->setEnabled(false);
    m_numLabel->setBackgroundColor(Color::clear());
    view()->addSubview(m_numLabel);
    view()->addGestureRecognizer(
        std::make_shared<PanGestureRecognizer>([weak = weakSelf<CommentVC>()](GestureRecognizer& recognizer) {
            if (auto screen = weak.lock()) {
                screen->panGestureRecognizer(recognizer);
            }
        }));
    // Added after the other subviews so that the night picture lies over the text view and the
    // counter.
    if (Utils::getNightModeStatus()) {
        view()->addSubview(Utils::nightModeImageViewWithFrame(view()->bounds()));
    }
}

void CommentVC::buildBarButtons() {
    auto weak = weakSelf<CommentVC>();
    navigationItem().setLeftBarButtonItem(BarButtonItem::withCustomView(article_screens::barButton("取消", [weak] {
        if (auto screen = weak.lock()) {
            screen->navLeftButtonAction();
        }
    })));
    m_sendButton = article_screens::barButton("发送", [weak] {
        if (auto screen = weak.lock()) {
            screen->sendAction();
        }
    });
    m_indicator = std::make_shared<ActivityIndicator>(ActivityIndicatorStyle::White);
    m_indicator->setCenter({20, 15});
    m_sendButton->addSubview(m_indicator);
    navigationItem().setRightBarButtonItem(BarButtonItem::withCustomView(m_sendButton));
}

void CommentVC::viewWillAppear(bool animated) {
    MMViewController::viewWillAppear(animated);
    if (auto nav = navigationController()) {
        nav->setNavigationBarHidden(false, animated);
    }
}

// Locks or unlocks sending as one step: touches, title colour and spinner change together. While
// touches are off, a second tap cannot post the same comment twice. It needs the button and
// spinner from buildBarButtons.
void CommentVC::setSending(bool sending) {
    m_sendButton->setUserInteractionEnabled(!sending);
    UIButton_Utils::setTitleColor(*m_sendButton, sending ? Color::gray() : Color::white());
    if (sending) {
        m_indicator->startAnimating();
    } else {
        m_indicator->stopAnimating();
    }
}

// The checks run before setSending(true), so an early return leaves the button usable. Length is
// tested on the trimmed text and counted in UTF-16 units: 120 units pass and 121 are refused,
// while a character outside the basic plane, such as most emoji, counts as two, so 60 of those
// fill the limit.
void CommentVC::sendAction() {
    std::string text = Utils::removeBothEndsSpacesAndEnter(m_textView->text());
    if (kit::utf16Length(text) > MaxSentLength) {
        Utils::showCusRe(TooLongTip);
        return;
    }
    // Text made only of spaces and line breaks is empty after trimming and ends here, with a sheet
    // that has no delegate because its answer changes nothing.
    if (text.empty()) {
        std::make_shared<ActionSheet>(EmptyTitle, std::weak_ptr<ActionSheetDelegate>(), "确定", "",
                                      std::vector<std::string>{})
            ->showInView(view());
        return;
    }
    if (!m_artModel) {
        return;
    }
    setSending(true);
    // The request layer encodes every value, so an id or a content holding "/", "&" or "+" stays
    // the one value it is in the signed pairs and the body.
    auto request = MMHTTPRequest::postFormWithBaseURLString(
        AppConfig::shared()->apiRoot() + "Fx/sendComment",
        commentPairs(m_artModel->article_id, getAddress(), Utils::getUUID().value_or(""), text, m_articleChannel), {});
    m_sendRequest.start(request, [weak = weakSelf<CommentVC>()](const MMReplyEnvelope& reply) {
        if (auto screen = weak.lock()) {
            screen->handleSent(reply);
        }
    });
}

// Only the two failure branches unlock the button. After success it stays locked, since the text
// is still in the view during the closing delay and could be sent again.
void CommentVC::handleSent(const MMReplyEnvelope& reply) {
    if (reply.outcome == MMReplyOutcome::TransportFailure) {
        setSending(false);
        Utils::showCusRe(NetworkTip);
        return;
    }
    if (!reply.succeeded()) {
        // Refused, or a reply that says nothing: the text stays for another try.
        setSending(false);
        Utils::showCusRe(RefusedTip);
        return;
    }
    Utils::showCusRe(SentTip);
    // The count goes up before the notification and the callback, because the listeners read it:
    // the article page's addComment compares comment_num with 1 to recognise the first comment.
    // This line relies on the article that sendAction has checked.
    m_artModel->comment_num += 1;
    kit::AppContext::current().notifications().post("AddComment", m_artModel);
    if (m_commentBlock) {
        m_commentBlock();
    }
    // The button stays disabled and the spinner turns until the screen has gone.
    m_closeTimer.start(kit::AppContext::current().loop(), CloseDelay, false, [weak = weakSelf<CommentVC>()] {
        if (auto screen = weak.lock()) {
            screen->navLeftButtonAction();
        }
    });
}

// Leaving by the cancel button, by the pan gesture and by the closing timer all come through here,
// so the spinner is stopped whichever way the screen closes. The null check covers a call before
// viewDidLoad has made the spinner.
void CommentVC::navLeftButtonAction() {
    if (m_indicator) {
        m_indicator->stopAnimating();
    }
    MMViewController::navLeftButtonAction();
}

void CommentVC::getDataSource() {
    auto request =
        MMHTTPRequest::getWithBaseURLString(AppConfig::shared()->apiRoot() + "Fx/getCommentFilter", std::nullopt, {});
    m_filterRequest.start(request, [weak = weakSelf<CommentVC>()](const MMReplyEnvelope& reply) {
        auto screen = weak.lock();
        // A failed reply or one that is not an array keeps the words already held; an array
        // replaces the whole list, and its entries that are not strings are skipped.
        if (!screen || !reply.succeeded() || !reply.data().is_array()) {
            return;
        }
        screen->m_dataSource.clear();
        for (const auto& word : reply.data()) {
            if (word.is_string()) {
                screen->m_dataSource.push_back(word.get<std::string>());
            }
        }
    });
}

bool CommentVC::isContainsFilter(const std::string& text) const {
    for (const auto& word : m_dataSource) {
        // An empty word must be skipped, because find("") matches at position 0 and would flag any
        // text. The match is an exact, case-sensitive search of the bytes, and with no words
        // loaded the answer is false.
        if (!word.empty() && text.find(word) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// An empty replacement is a deletion and is allowed first, otherwise a text at the limit could not
// be shortened. The length compared is that of the text before the change: at 199 units an
// insertion is accepted, at 200 it is refused with a tip. The stricter limit of 120 is left to
// sendAction.
bool CommentVC::shouldChangeText(TextView& textView, TextRange, const std::string& replacement) {
    if (replacement.empty()) {
        return true;
    }
    if (replacement == "\n") {
        textView.resignFirstResponder();
    }
    if (kit::utf16Length(textView.text()) >= MaxTypedLength) {
        Utils::showCusRe(TooLongTip);
        return false;
    }
    return true;
}

void CommentVC::touchesBegan(const Touches& touches) {
    m_textView->resignFirstResponder();
    MMViewController::touchesBegan(touches);
}

void CommentVC::panGestureRecognizer(GestureRecognizer& recognizer) {
    auto* pan = dynamic_cast<PanGestureRecognizer*>(&recognizer);
    // Acts once, when the finger lifts, and only if the drag ended further right than
    // PanBackDistance; a leftward drag has a negative x and does nothing.
    if (pan && pan->state() == GestureState::Ended &&
        pan->translationInView(view().get()).x > article_screens::PanBackDistance) {
        navLeftButtonAction();
    }
}
