/*
 * Shows a virtual gift and carries its exchange through to the code page. A tap goes from
 * inteExcAction to the overlay, whose tag comes back to btnAction; the exchange tag leads to
 * postExcInfo, handleExchange and, with a code in hand, exchangeDone. The state lives in the gift
 * record shared with the opener, the overlay pointer and the request slot, and showButtonState
 * derives the button from the record and the slot. It has to be called again whenever a request
 * starts or ends or the page reappears.
 */
#include "InteGoodsViewController.h"

#include "AppDelegate.h"
#include "CreditColors.h"
#include "CreditModel.h"
#include "GiftExchangeAlert.h"
#include "IntExcViewController.h"

#include "AppConfig.h"
#include "MMHTTPRequest.h"
#include "UIButton_Utils.h"
#include "UIImageView_SeperateLine.h"
#include "UIImageView_WebCache.h"
#include "UILabel_Utils.h"
#include "Utils.h"

#include "kit/ui/AlertView.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/ScrollView.h"

#include <nlohmann/json.hpp>

using kit::ui::Color;
using kit::ui::Font;
using kit::ui::Rect;

void InteGoodsViewController::viewDidLoad() {
    MMViewController::viewDidLoad();
    // The gift must be set before the view loads: the title and both builders dereference
    // m_inteModel.
    setTitle(m_inteModel->inteTitle);
    auto spacer = std::make_shared<kit::ui::View>(Rect{0, 0, 30, 40});
    spacer->setBackgroundColor(Color::clear());
    navigationItem().setRightBarButtonItem(kit::ui::BarButtonItem::withCustomView(spacer));
    view()->setBackgroundColor(Color::white());
    m_contentView = std::make_shared<kit::ui::ScrollView>(view()->bounds());
    m_contentView->setAutoresizingMask(kit::ui::Autoresizing::FlexibleWidth | kit::ui::Autoresizing::FlexibleHeight);
    view()->addSubview(m_contentView);
    double width = m_contentView->bounds().width();
    // buildGift runs first, being an argument: it returns the bottom of the count line, where
    // buildRules goes on.
    double bottom = buildRules(width, buildGift(width));
    m_contentView->setContentSize({width, bottom + 5});
    if (Utils::getNightModeStatus()) {
        view()->addSubview(Utils::nightModeImageViewWithFrame(view()->bounds()));
    }
}

double InteGoodsViewController::buildGift(double width) {
    const GiftModel& gift = *m_inteModel;
    double textWidth = width - 40;
    // Centres the 160-wide picture: on a width of 320 it starts at x 80. It ends at y 180, which
    // leaves 20 before the name at 200.
    auto picture = std::make_shared<kit::ui::ImageView>(Rect{(width - 160) / 2, 20, 160, 160});
    picture->setContentMode(kit::ui::ContentMode::ScaleAspectFit);
    UIImageView_WebCache::setImageWithURL(picture, gift.inteImage, nullptr);
    m_contentView->addSubview(picture);

    Font nameFont = Font::system(16);
    auto name = UILabel_Utils::defLabelWithFrame(
        {20, 200, textWidth, Utils::sizeWithString(gift.inteTitle, {textWidth, 200}, nameFont).height + 10}, nameFont);
    name->setLineBreakMode(kit::ui::LineBreakMode::CharWrap);
    name->setText(gift.inteTitle);
    m_contentView->addSubview(name);

    double lineTop = name->frame().maxY() + 5;
    auto cost = UILabel_Utils::defLabelWithFrame({20, lineTop, 120, 20}, Font::system(16));
    cost->setTextColor(credit_colors::brandRed());
    cost->setText(Utils::stringFromInteger(gift.inteScore) + "分");
    m_contentView->addSubview(cost);
    m_numLabel = UILabel_Utils::defLabelWithFrame({20, cost->frame().maxY() + 5, 120, 20}, Font::system(13));
    m_numLabel->setText("剩余数量：" + Utils::stringFromInteger(gift.inteNum));
    m_contentView->addSubview(m_numLabel);

    // The button shares its top with the cost line and ends 15 from the right edge, as width - 80
    // + 65 is width - 15.
    m_excBtn = kit::ui::Button::make(kit::ui::ButtonType::Custom, {width - 80, lineTop, 65, 35});
    m_excBtn->setCornerRadius(6);
    m_excBtn->setClipsToBounds(true);
    m_excBtn->titleLabel()->setFont(Font::system(18));
    auto weak = weakSelf<InteGoodsViewController>();
    UIButton_Utils::addTarget(*m_excBtn, [weak](kit::ui::Control&) {
        if (auto page = weak.lock()) {
            page->inteExcAction();
        }
    });
    m_contentView->addSubview(m_excBtn);
    showButtonState();
    // The cost and count lines take 20 + 5 + 20 = 45 from lineTop and the button only 35, so the
    // count label is the lowest edge of this block.
    return m_numLabel->frame().maxY();
}

double InteGoodsViewController::buildRules(double width, double top) {
    double textWidth = width - 40;
    auto line = UIImageView_SeperateLine::briefSeperateLineWithFrame({0, top + 10, width, 0.5});
    m_contentView->addSubview(line);
    auto heading = UILabel_Utils::defLabelWithFrame({20, line->frame().maxY() + 12, textWidth, 18}, Font::system(16));
    heading->setText("兑换说明");
    m_contentView->addSubview(heading);
    Font rulesFont = Font::system(15);
    // The rules are measured with the same font and width they are shown in. Changing one without
    // the other would make the label too short or too tall for its text, and the note below would
    // move with it.
    auto rules = UILabel_Utils::defLabelWithFrame(
        {20, heading->frame().maxY() + 13, textWidth,
         Utils::sizeWithString(m_inteModel->useRule, {textWidth, 3000}, rulesFont).height},
        rulesFont);
    rules->setTextColor(credit_colors::mutedGrey());
    rules->setText(m_inteModel->useRule);
    m_contentView->addSubview(rules);
    auto note =
        UILabel_Utils::defLabelWithFrame({20, rules->frame().maxY() + 13, textWidth + 10, 20}, Font::system(12));
    note->setTextColor(Color::fromRGB(255, 160, 5));
    note->setText("商品兑换记录可在“个人中心—我的兑换记录”中查询");
    m_contentView->addSubview(note);
    return note->frame().maxY();
}

void InteGoodsViewController::viewWillAppear(bool animated) {
    MMViewController::viewWillAppear(animated);
    if (auto nav = navigationController()) {
        nav->setNavigationBarHidden(false, animated);
    }
    // The button was first set up in viewDidLoad, but the count may have changed since, as it does
    // when the code page has been opened after an exchange.
    showButtonState();
}

void InteGoodsViewController::showButtonState() {
    // A running request takes precedence over the count, so the button stays disabled and grey
    // until the exchange has been answered.
    if (isExchanging()) {
        m_excBtn->setEnabled(false);
        m_excBtn->setTitle("兑换中…");
        m_excBtn->setBackgroundColor(credit_colors::mutedGrey());
        return;
    }
    // A sold-out gift keeps an enabled button that only looks inactive. A tap on it does nothing,
    // because askToExchange returns null for a count of 0.
    m_excBtn->setEnabled(true);
    bool none = m_inteModel->inteNum == 0;
    m_excBtn->setTitle(none ? "已兑完" : "兑换");
    m_excBtn->setBackgroundColor(none ? credit_colors::mutedGrey() : credit_colors::brandRed());
}

void InteGoodsViewController::inteExcAction() {
    // Allows one overlay at a time and none during a request. When askToExchange shows no overlay,
    // m_alertView stays null and the next tap runs the checks again.
    if (isExchanging() || m_alertView) {
        return;
    }
    auto weak = weakSelf<InteGoodsViewController>();
    m_alertView = GiftExchangeAlert::askToExchange(*m_inteModel, [weak](int64_t tag) {
        if (auto page = weak.lock()) {
            page->btnAction(tag);
        }
    });
}

void InteGoodsViewController::btnAction(int64_t tag) {
    // Only the exchange tag sends the request; the overlay is taken away for either tag. Resetting
    // the pointer is what lets inteExcAction open another one.
    if (tag == GiftExchangeAlert::ExchangeTag) {
        postExcInfo();
    }
    if (m_alertView) {
        m_alertView->removeFromSuperview();
        m_alertView.reset();
    }
}

void InteGoodsViewController::postExcInfo() {
    if (isExchanging()) {
        return;
    }
    std::string id = std::to_string(m_inteModel->inteID);
    auto request =
        MMHTTPRequest::postFormWithBaseURLString(AppConfig::shared()->apiRoot() + ExchangePath, {{"gift_id", id}}, {});
    auto weak = weakSelf<InteGoodsViewController>();
    m_excRequest.start(request, [weak](const MMReplyEnvelope& reply) {
        if (auto page = weak.lock()) {
            page->handleExchange(reply);
        }
    });
    // Called after start, so that the button already sees the request as running and switches to
    // its busy look.
    showButtonState();
}

void InteGoodsViewController::handleExchange(const MMReplyEnvelope& reply) {
    // Comes before the outcome is examined, so that each of the early returns below has the button
    // brought up to date.
    showButtonState();
    // Failures of the connection or the HTTP status get a fixed toast, while an error reported by
    // the server is shown in its own words. NoReply ends without a message.
    switch (reply.outcome) {
    case MMReplyOutcome::TransportFailure:
    case MMReplyOutcome::HttpStatus:
        Utils::showCusRe(FailureToast);
        return;
    case MMReplyOutcome::ServerError:
        showAlert(reply.errmsg);
        return;
    case MMReplyOutcome::NoReply:
        return;
    case MMReplyOutcome::Success:
        break;
    }
    // Three cases follow. A code that is missing or not a string ends silently, an empty one means
    // no code was issued and shows the reply's message, and any other text completes the exchange.
    const kit::Value* code = kit::member(reply.data(), "code");
    if (!code || !code->is_string()) {
        return;
    }
    if (code->get<std::string>().empty()) {
        showAlert(kit::readText(reply.reply(), "message"));
        return;
    }
    // The whole reply is passed on, not just its data, because use_desc is read from the top
    // level, as message is.
    exchangeDone(code->get<std::string>(), reply.reply());
}

void InteGoodsViewController::exchangeDone(const std::string& code, const kit::Value& reply) {
    // Dresses the gift up as a record, since the code page works from a CreditModel. The four
    // fields set here are the ones that page displays.
    auto exchange = std::make_shared<CreditModel>();
    exchange->image = m_inteModel->inteImage;
    exchange->detail = m_inteModel->inteTitle;
    exchange->wcode = code;
    exchange->useDesc = kit::readText(reply, "use_desc");
    auto codePage = std::make_shared<IntExcViewController>();
    codePage->setExchange(exchange);
    codePage->setShowRt(true);
    // Lowers the count in the shared record before the delegate is called, so the list already
    // reads the new value. The label is updated here, the button only on the next viewWillAppear:
    // with 1 left the count drops to 0, and the button turns to sold out when the user comes back
    // from the code page.
    m_inteModel->inteNum -= 1;
    m_numLabel->setText("剩余数量：" + Utils::stringFromInteger(m_inteModel->inteNum));
    if (auto delegate = m_delegate.lock()) {
        delegate->excSuccess(m_inteModel);
    }
    if (auto nav = AppDelegate::current()->nav()) {
        nav->pushViewController(codePage, true);
    }
}

void InteGoodsViewController::showAlert(const std::string& message) {
    // The empty weak pointer means that nobody listens for the dismissal; the alert only informs.
    auto alert =
        std::make_shared<kit::ui::AlertView>("提示", message, std::weak_ptr<kit::ui::AlertViewDelegate>(), "OK");
    alert->show();
}
