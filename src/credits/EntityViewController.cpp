/*
 * Shows a gift's details and leads the user from the exchange button to either the confirmation
 * screen or the address form. A tap raises an alert; agreeing to it fetches the user's addresses,
 * and the reply decides which screen is pushed. The confirmation reports back through
 * entityExcSuccess, which refreshes the stock text and passes the news on to this page's own
 * delegate. The gift object is shared with the screens opened from here, so the button is set
 * again whenever the page reappears.
 */
#include "EntityViewController.h"

#include "AddressCalls.h"
#include "AddressFirstFormViewController.h"
#include "AddressModel.h"
#include "AddressScreenParts.h"
#include "AppNavigation.h"
#include "CreditColors.h"
#include "EntityExcViewController.h"
#include "EntityInfoView.h"
#include "GiftExchangeAlert.h"
#include "GiftModel.h"
#include "MMStrikeThroughLabel.h"
#include "UIImageView_SeperateLine.h"
#include "UIImageView_WebCache.h"
#include "UILabel_Utils.h"
#include "Utils.h"

#include "kit/ui/BarButtonItem.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"

using kit::ui::Color;
using kit::ui::Font;
using kit::ui::Rect;

namespace {

// Shared by the first layout and the update after an exchange, so both show the count in the same
// form.
std::string stockText(int64_t count) {
    return "剩余数量：" + Utils::stringFromInteger(count) + "个";
}

} // namespace

void EntityViewController::viewDidLoad() {
    MMViewController::viewDidLoad();
    if (!m_inteModel) {
        m_inteModel = GiftModel::initInte();
    }
    setTitle(m_inteModel->inteTitle);
    auto balance = std::make_shared<kit::ui::View>(Rect{0, 0, 30, 40});
    balance->setBackgroundColor(Color::clear());
    navigationItem().setRightBarButtonItem(kit::ui::BarButtonItem::withCustomView(balance));
    view()->setBackgroundColor(Color::white());

    m_contentView = std::make_shared<kit::ui::ScrollView>(view()->bounds());
    m_contentView->setAutoresizingMask(kit::ui::Autoresizing::FlexibleWidth | kit::ui::Autoresizing::FlexibleHeight);
    view()->addSubview(m_contentView);
    double width = m_contentView->bounds().size.width;
    // The head is built first, since its bottom edge is the starting point of the texts. It also
    // creates the exchange button, which the refresh below needs.
    double height = buildGiftTexts(width, buildGiftHead(width));
    m_contentView->setContentSize({width, height});
    refreshExcButton(m_inteModel->inteNum == 0);
    // The night overlay is added last so that it covers the content too.
    if (Utils::getNightModeStatus()) {
        view()->addSubview(Utils::nightModeImageViewWithFrame(view()->bounds()));
    }
}

double EntityViewController::buildGiftHead(double width) {
    const GiftModel& gift = *m_inteModel;
    auto picture = std::make_shared<kit::ui::ImageView>(Rect{(width - 160) / 2, 20, 160, 160});
    picture->setContentMode(kit::ui::ContentMode::ScaleAspectFit);
    m_pictureLoad = UIImageView_WebCache::setImageWithURL(picture, gift.inteImage, nullptr);
    m_contentView->addSubview(picture);

    const Font titleFont = Font::system(16);
    double titleHeight = Utils::sizeWithString(gift.inteTitle, {width - 40, 200}, titleFont).height + 10;
    auto title =
        UILabel_Utils::defLabelWithFrame({20, picture->frame().maxY() + 20, width - 40, titleHeight}, titleFont);
    title->setLineBreakMode(kit::ui::LineBreakMode::CharWrap);
    title->setText(gift.inteTitle);
    m_contentView->addSubview(title);

    // The price and the stock count share this row, one at each side; the market price and the
    // exchange button share the next one.
    double priceTop = title->frame().maxY() + 5;
    auto price = UILabel_Utils::defLabelWithFrame({20, priceTop, 120, 20}, Font::system(16));
    price->setTextColor(credit_colors::brandRed());
    price->setText(Utils::stringFromInteger(gift.inteScore) + "分");
    m_contentView->addSubview(price);
    m_numLabel = UILabel_Utils::defLabelWithFrame({width - 135, priceTop, 120, 20}, Font::system(13));
    m_numLabel->setTextAlignment(kit::ui::TextAlignment::Right);
    m_numLabel->setText(stockText(gift.inteNum));
    m_contentView->addSubview(m_numLabel);

    double marketTop = price->frame().maxY() + 5;
    const Font marketFont = Font::system(13);
    auto marketHeading = UILabel_Utils::defLabelWithFrame({20, marketTop, 60, 20}, marketFont);
    marketHeading->setText("市场价");
    m_contentView->addSubview(marketHeading);
    std::string marketText = "￥" + gift.marketPrice;
    double marketWidth = Utils::sizeWithString(marketText, {0, 20}, marketFont).width + 10;
    auto market = UILabel_Utils::defLabelWithFrame<MMStrikeThroughLabel>(
        {marketHeading->frame().maxX(), marketTop, marketWidth, 20}, marketFont);
    market->setText(marketText);
    market->setStrikeThroughEnabled(true);
    m_contentView->addSubview(market);

    // The button reaches lower than the market price beside it, so its bottom edge is the one
    // returned. With a title 30 high, the title ends at 230, the price row at 255 and the market
    // price at 280, while the button spans 258 to 288.
    m_excBtn = kit::ui::Button::make(kit::ui::ButtonType::Custom, {width - 90, marketTop - 2, 80, 30});
    m_excBtn->setCornerRadius(3);
    m_excBtn->setClipsToBounds(true);
    m_excBtn->titleLabel()->setFont(Font::system(18));
    std::weak_ptr<EntityViewController> weak = weakSelf<EntityViewController>();
    m_excBtn->addTarget(kit::ui::ControlEvent::TouchUpInside, [weak](kit::ui::Control&) {
        if (auto page = weak.lock()) {
            page->inteExcAction();
        }
    });
    m_contentView->addSubview(m_excBtn);
    return m_excBtn->frame().maxY();
}

double EntityViewController::buildGiftTexts(double width, double top) {
    const GiftModel& gift = *m_inteModel;
    auto line = UIImageView_SeperateLine::briefSeperateLineWithFrame({0, top + 10, width, 0.5});
    m_contentView->addSubview(line);
    auto info = std::make_shared<EntityInfoView>(Rect{0, line->frame().maxY() + 20, width, 1});
    info->setGiftInfo(gift.giftInfo, gift.useRule, gift.useDesc);
    m_contentView->addSubview(info);
    // Tracks the lowest edge so far, so the hint below follows the supplier when there is one and
    // the gift texts when there isn't.
    double bottom = info->frame().maxY();
    if (!gift.supplier.empty()) {
        auto heading = UILabel_Utils::defLabelWithFrame({20, bottom + 10, width, 18}, Font::system(16));
        heading->setText("供应商");
        m_contentView->addSubview(heading);
        const Font supplierFont = Font::system(14);
        double height = Utils::sizeWithString(gift.supplier, {width, 100}, supplierFont).height + 5;
        auto supplier = UILabel_Utils::defLabelWithFrame({20, heading->frame().maxY(), width, height}, supplierFont);
        supplier->setTextColor(credit_colors::mutedGrey());
        supplier->setText(gift.supplier);
        m_contentView->addSubview(supplier);
        bottom = supplier->frame().maxY();
    }
    auto hint = UILabel_Utils::defLabelWithFrame({20, bottom + 10, width - 20, 25}, Font::system(12));
    hint->setTextColor(Color::fromRGB(255, 160, 5));
    hint->setText("商品兑换记录可在“个人中心—我的兑换记录”中查询");
    m_contentView->addSubview(hint);
    // The extra 10 is a margin under the hint, and the sum becomes the scroll height. Anything
    // added below the hint has to be counted here.
    return hint->frame().maxY() + 10;
}

void EntityViewController::viewWillAppear(bool animated) {
    MMViewController::viewWillAppear(animated);
    // An exchange may have lowered the count while another screen was on top, so the button's look
    // is worked out again on each appearance. The check covers an appearance before the button has
    // been built.
    if (m_excBtn) {
        refreshExcButton(m_inteModel->inteNum < 1);
    }
}

// Sold out, the button stays tappable: its action ignores the tap.
void EntityViewController::refreshExcButton(bool soldOut) {
    m_excBtn->setBackgroundColor(soldOut ? credit_colors::mutedGrey() : credit_colors::brandRed());
    m_excBtn->setTitle(soldOut ? "已兑完" : "兑换");
}

// A null result means there is no alert to show, and whatever is held stays as it is. A new alert
// takes the place of the earlier one, which has to leave the screen first because this pointer is
// the page's only handle on it.
void EntityViewController::inteExcAction() {
    std::weak_ptr<EntityViewController> weak = weakSelf<EntityViewController>();
    auto alert = GiftExchangeAlert::askToExchange(*m_inteModel, [weak](int64_t tag) {
        if (auto page = weak.lock()) {
            page->btnAction(tag);
        }
    });
    if (!alert) {
        return;
    }
    if (m_alertView) {
        m_alertView->removeFromSuperview();
    }
    m_alertView = std::move(alert);
}

// The exchange tag alone starts the address lookup, but every tag closes the alert, so cancelling
// needs no case of its own.
void EntityViewController::btnAction(int64_t tag) {
    if (tag == GiftExchangeAlert::ExchangeTag) {
        getShipAddress();
    }
    if (m_alertView) {
        m_alertView->removeFromSuperview();
        m_alertView.reset();
    }
}

void EntityViewController::getShipAddress() {
    // One lookup at a time: two replies would push two confirmation screens on top of each other.
    if (m_addressRequest.isRunning()) {
        return;
    }
    std::weak_ptr<EntityViewController> weak = weakSelf<EntityViewController>();
    m_addressRequest.start(address_calls::getAddress(), [weak](const MMReplyEnvelope& reply) {
        if (auto page = weak.lock()) {
            page->handleAddresses(reply);
        }
    });
}

// A refusal is shown, never taken for "no address": the form would add a second copy of one the
// user already has.
void EntityViewController::handleAddresses(const MMReplyEnvelope& reply) {
    switch (reply.outcome) {
    case MMReplyOutcome::TransportFailure:
        Utils::showCusRe("网络不给力");
        return;
    case MMReplyOutcome::ServerError:
    case MMReplyOutcome::HttpStatus:
        Utils::showCusRe(reply.messageOr("网络不给力"));
        return;
    case MMReplyOutcome::Success:
    case MMReplyOutcome::NoReply:
        break;
    }
    // Only Success and NoReply get this far; the other outcomes have shown their message and
    // returned. An empty list here leads to the form for a first address.
    AddressModel::List addresses = AddressModel::addressListWithData(reply.data());
    if (addresses.empty()) {
        gotoAddressFormViewController();
        return;
    }
    auto confirmation = std::make_shared<EntityExcViewController>();
    // The first address in the list is preselected, and the user can still change it on the
    // confirmation. The list can't be empty at this point.
    confirmation->setAddress(addresses.front());
    // Passes the pointer this page holds, not a copy, so the count lowered by the confirmation is
    // also the one viewWillAppear reads.
    confirmation->setInteModel(m_inteModel);
    confirmation->setDelegate(weakSelf<EntityViewController>());
    if (auto nav = appNav()) {
        nav->pushViewController(confirmation, true);
    }
}

void EntityViewController::gotoAddressFormViewController() {
    auto form = std::make_shared<AddressFirstFormViewController>();
    form->setInteModel(m_inteModel);
    if (auto nav = appNav()) {
        nav->pushViewController(form, true);
    }
}

// Called by the confirmation once the count has been lowered, so it must not be lowered again
// here. The gift must not be null. Only the stock text changes at this point; the button follows
// when the page next appears.
void EntityViewController::entityExcSuccess(const std::shared_ptr<GiftModel>& gift) {
    m_inteModel = gift;
    if (m_numLabel) {
        m_numLabel->setText(stockText(gift->inteNum));
    }
    if (auto delegate = m_delegate.lock()) {
        delegate->excSuccess(gift);
    }
}
