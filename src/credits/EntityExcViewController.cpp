/*
 * Lets the user check the address and the gift, then sends the exchange request and acts on the
 * reply. On load the address card is built first, and its bottom edge decides where the gift block
 * starts. The address can change while the screen is open, through the chooser's delegate calls,
 * and the request uses whichever address is held at the moment of the tap. The gift object is
 * shared with the opener and the success page, so the count lowered here is the one they read.
 */
#include "EntityExcViewController.h"

#include "AddressListViewController.h"
#include "AddressModel.h"
#include "AddressScreenParts.h"
#include "AppConfig.h"
#include "AppNavigation.h"
#include "BundlePicture.h"
#include "CreditColors.h"
#include "EntityExcSuccessViewController.h"
#include "EntityInfoView.h"
#include "GiftModel.h"
#include "MMHTTPRequest.h"
#include "UIImageView_SeperateLine.h"
#include "UIImageView_WebCache.h"
#include "UILabel_Utils.h"
#include "Utils.h"

#include "kit/ui/Button.h"
#include "kit/ui/Control.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/NavigationController.h"

#include <nlohmann/json.hpp>

#include <algorithm>

using kit::ui::Color;
using kit::ui::Font;
using kit::ui::Rect;

namespace {

// The view takes the picture's own size. If the picture can't be loaded the view is 0 by 0, so
// layout that reads its frame still works.
std::shared_ptr<kit::ui::ImageView> bundleImageView(const char* name) {
    auto image = bundlePicture(name);
    auto view = std::make_shared<kit::ui::ImageView>(image);
    view->setFrame({0, 0, image ? image->size().width : 0, image ? image->size().height : 0});
    return view;
}

} // namespace

void EntityExcViewController::viewDidLoad() {
    MMViewController::viewDidLoad();
    // The card and the gift block read both models without checks, so defaults fill in for
    // whatever the opener left unset. This has to come before either is built.
    if (!m_inteModel) {
        m_inteModel = GiftModel::initInte();
    }
    if (!m_address) {
        m_address = AddressModel::initAddress();
    }
    setTitle("收货地址");
    const Color pageGrey = Color::fromRGB(238, 238, 238);
    view()->setBackgroundColor(pageGrey);
    Rect area = view()->bounds();
    // The scroll view stops where the bottom bar starts; at full height the end of the texts would
    // lie behind the confirm button.
    m_scrollView = std::make_shared<kit::ui::ScrollView>(
        Rect{0, 0, area.size.width, area.size.height - address_parts::BottomBarHeight});
    m_scrollView->setAutoresizingMask(kit::ui::Autoresizing::FlexibleWidth | kit::ui::Autoresizing::FlexibleHeight);
    m_scrollView->setBackgroundColor(pageGrey);
    view()->addSubview(m_scrollView);
    double cardBottom = addAddressInfo();
    double blockBottom = addGoodsInfoWithY(cardBottom + 12);
    m_scrollView->setContentSize({m_scrollView->bounds().size.width, blockBottom});

    // The button's closure is held by a view this screen owns. A strong pointer in it would form a
    // cycle and the screen would never be freed.
    std::weak_ptr<EntityExcViewController> weak = weakSelf<EntityExcViewController>();
    address_parts::addBottomBar(*view(), "确认兑换", 120, [weak] {
        if (auto screen = weak.lock()) {
            screen->inteExcAction();
        }
    });
}

double EntityExcViewController::addAddressInfo() {
    const double width = m_scrollView->bounds().size.width;
    auto card = std::make_shared<kit::ui::View>(Rect{0, 12, width, 0});
    card->setBackgroundColor(Color::clear());
    m_scrollView->addSubview(card);
    // The background goes in first so that it lies behind everything else, and with no height,
    // because the card's height is known only after the address has been measured.
    auto paper = std::make_shared<kit::ui::ImageView>(Rect{0, 0, width, 0});
    if (auto image = bundlePicture("address_letter_bg.png")) {
        paper->setImage(image->stretchable(2, 70));
    }
    paper->setAutoresizingMask(kit::ui::Autoresizing::FlexibleWidth | kit::ui::Autoresizing::FlexibleHeight);
    card->addSubview(paper);

    auto heading = UILabel_Utils::defLabelWithFrame({40, 0, width, 40}, Font::system(15));
    heading->setTextColor(Color::black());
    heading->setText("收货人信息");
    card->addSubview(heading);
    auto edit = kit::ui::Button::make(kit::ui::ButtonType::Custom, {width - 70, 0, 60, 40});
    edit->setImage(bundlePicture("address_update.png"));
    card->addSubview(edit);
    auto pin = bundleImageView("address_letter_loca.png");
    Rect pinFrame = pin->frame();
    // Centres the pin on the point (20, 60) whatever the picture's size. A 20 by 30 picture gets
    // the frame (10, 45, 20, 30), so the text column starts at x 40 and on a 320 wide card is 265
    // wide.
    pin->setFrame(
        {20 - pinFrame.size.width / 2, 60 - pinFrame.size.height / 2, pinFrame.size.width, pinFrame.size.height});
    card->addSubview(pin);

    const double x = pin->frame().maxX() + 10;
    const double lineWidth = width - x - 15;
    const Font streetFont = Font::system(13);
    m_lbName = UILabel_Utils::defLabelWithFrame({x, 40, lineWidth, 30}, Font::system(15));
    std::string streetText = "收货地址：" + m_address->strArea + m_address->street;
    // The street line is the only one whose height depends on its text: it is measured with a
    // limit of 120, then given 5 extra. The phone and QQ row hangs from its bottom edge.
    double streetHeight = Utils::sizeWithString(streetText, {lineWidth, 120}, streetFont).height + 5;
    m_lbStreet = UILabel_Utils::defLabelWithFrame({x, m_lbName->frame().maxY(), lineWidth, streetHeight}, streetFont);
    m_lbTelNum = UILabel_Utils::defLabelWithFrame({x, m_lbStreet->frame().maxY(), 130, 30}, streetFont);
    m_lbQQNum = UILabel_Utils::defLabelWithFrame({width - 140, m_lbTelNum->frame().minY(), 125, 30}, streetFont);
    m_lbQQNum->setTextAlignment(kit::ui::TextAlignment::Right);
    for (const auto& line : {m_lbName, m_lbStreet, m_lbTelNum, m_lbQQNum}) {
        line->setTextColor(Color::black());
        card->addSubview(line);
    }
    showAddress();
    card->setFrame({0, 12, width, std::max(pin->frame().maxY(), m_lbQQNum->frame().maxY()) + 10});
    paper->setFrame(card->bounds());

    // This clear control is added last and covers the whole card, so a tap on the edit picture
    // lands here as well; that button has no action of its own. It has to be created after the
    // card gets its final height, since it copies the card's bounds.
    auto tapArea = std::make_shared<kit::ui::Control>(card->bounds());
    tapArea->setBackgroundColor(Color::clear());
    std::weak_ptr<EntityExcViewController> weak = weakSelf<EntityExcViewController>();
    tapArea->addTarget(kit::ui::ControlEvent::TouchUpInside, [weak](kit::ui::Control&) {
        if (auto screen = weak.lock()) {
            screen->modifyAction();
        }
    });
    card->addSubview(tapArea);
    return card->frame().maxY();
}

double EntityExcViewController::addGoodsInfoWithY(double top) {
    const GiftModel& gift = *m_inteModel;
    const double width = m_scrollView->bounds().size.width;
    auto block = std::make_shared<kit::ui::View>(Rect{0, top, width, 0});
    block->setBackgroundColor(Color::white());
    m_scrollView->addSubview(block);
    block->addSubview(UIImageView_SeperateLine::briefSeperateLineWithFrame({0, 0, width, 0.5}));
    const Font font = Font::system(15);
    auto heading = UILabel_Utils::defLabelWithFrame({20, 0, width - 40, 43}, font);
    heading->setText("积分兑换");
    block->addSubview(heading);
    auto headLine = UIImageView_SeperateLine::briefSeperateLineWithFrame({20, 43, width - 40, 0.5});
    block->addSubview(headLine);

    const double rowTop = headLine->frame().maxY() + 5;
    auto picture = std::make_shared<kit::ui::ImageView>(Rect{20, rowTop, 50, 50});
    m_pictureLoad = UIImageView_WebCache::setImageWithURL(picture, gift.inteImage, nullptr);
    block->addSubview(picture);
    // The title runs from 80 to width - 80 and the price takes the next 60, which leaves a margin
    // of 20 on the right. The title may wrap, so its height is measured.
    double titleHeight = Utils::sizeWithString(gift.inteTitle, {width - 160, 100}, font).height + 5;
    auto title = UILabel_Utils::defLabelWithFrame({80, rowTop, width - 160, titleHeight}, font);
    title->setText(gift.inteTitle);
    block->addSubview(title);
    auto price = UILabel_Utils::defLabelWithFrame({title->frame().maxX(), rowTop, 60, 30}, font);
    price->setTextColor(credit_colors::brandRed());
    price->setTextAlignment(kit::ui::TextAlignment::Right);
    price->setText("-" + Utils::stringFromInteger(gift.inteScore) + "分");
    block->addSubview(price);

    // A wrapped title can reach lower than the 50 high picture, so the separator goes under the
    // taller of the two.
    double rowBottom = std::max(title->frame().maxY(), picture->frame().maxY());
    auto rowLine = UIImageView_SeperateLine::briefSeperateLineWithFrame({20, rowBottom + 10, width - 40, 0.5});
    block->addSubview(rowLine);
    auto info = std::make_shared<EntityInfoView>(Rect{0, rowLine->frame().maxY() + 20, width, 1});
    info->setGiftInfo(gift.giftInfo, gift.useRule, gift.useDesc);
    block->addSubview(info);

    // White down to the bottom of the visible area at least.
    double height = std::max(info->frame().maxY(), m_scrollView->bounds().size.height - top);
    // The block was created without a height and gets it here. With a top of 155 and a visible
    // height of 500, short texts still give a block 345 high, so the content ends exactly at the
    // bottom of the visible area.
    block->setFrame({0, top, width, height});
    return top + height;
}

// Used both for the first fill and after a new pick, so the wording of the four lines is kept in
// one place. The labels must exist.
void EntityExcViewController::showAddress() {
    m_lbName->setText("收货人：" + m_address->strName);
    m_lbStreet->setText("收货地址：" + m_address->strArea + m_address->street);
    m_lbTelNum->setText("电话：" + m_address->strTeleNum);
    m_lbQQNum->setText("QQ：" + m_address->strQQNum);
}

// The chooser is given the current address and reports back through selectAddress or
// hasNotAddress, so this screen stays on the stack beneath it.
void EntityExcViewController::modifyAction() {
    auto chooser = std::make_shared<AddressListViewController>();
    chooser->setDelegate(weakSelf<EntityExcViewController>());
    chooser->setDefAddress(m_address);
    if (auto nav = appNav()) {
        nav->pushViewController(chooser, true);
    }
}

// A null pick keeps the current address. The labels are checked because an address may arrive
// before the view has loaded; viewDidLoad then shows it.
void EntityExcViewController::selectAddress(const std::shared_ptr<AddressModel>& address) {
    if (!address) {
        return;
    }
    m_address = address;
    if (m_lbName) {
        showAddress();
    }
}

// The pop removes whatever is on top of the stack, so it closes this screen only if the chooser
// has already left.
void EntityExcViewController::hasNotAddress(bool gone) {
    if (!gone) {
        return;
    }
    if (auto nav = appNav()) {
        nav->popViewController(true);
    }
}

// Taps are ignored while a request is running, so a double tap can't exchange the gift twice. A
// gift with no stock or an address with id 0 is turned down here with a message and nothing is
// sent.
void EntityExcViewController::inteExcAction() {
    if (m_excRequest.isRunning()) {
        return;
    }
    if (m_inteModel->inteNum == 0 || m_address->addID == 0) {
        Utils::showCusRe("商品兑完或地址不正确");
        return;
    }
    auto request = MMHTTPRequest::postFormWithBaseURLString(
        AppConfig::shared()->apiRoot() + DoRewardGiftToGoods,
        {{"gift_id", std::to_string(m_inteModel->inteID)}, {"address_id", std::to_string(m_address->addID)}}, {});
    std::weak_ptr<EntityExcViewController> weak = weakSelf<EntityExcViewController>();
    m_excRequest.start(request, [weak](const MMReplyEnvelope& reply) {
        // The locked pointer also keeps the screen alive while handleExchange runs, which matters
        // because a successful reply pops it off the stack midway.
        if (auto screen = weak.lock()) {
            screen->handleExchange(reply);
        }
    });
}

// Only "errno" 0 with a filled "data" object is an exchange: a refusal that carries data must not
// lower the count or show the success page. A lost request is silent; the button works again.
void EntityExcViewController::handleExchange(const MMReplyEnvelope& reply) {
    if (reply.outcome == MMReplyOutcome::TransportFailure) {
        return;
    }
    const kit::Value& data = reply.data();
    // The type is tested as well as the content: errno 0 with an empty object or an array ends in
    // the message below, and the count stays as it was.
    if (reply.succeeded() && data.is_object() && !data.empty()) {
        dealExcStep();
        Utils::showCusRe(reply.errmsg);
        return;
    }
    Utils::showCusRe(reply.messageOr("兑换失败"));
}

// The count is lowered before anyone is told, so the delegate and the success page both see the
// new number: a gift with 5 left reaches them with 4. Call it once for each confirmed exchange.
void EntityExcViewController::dealExcStep() {
    m_inteModel->inteNum -= 1;
    if (auto delegate = m_delegate.lock()) {
        delegate->entityExcSuccess(m_inteModel);
    }
    auto success = std::make_shared<EntityExcSuccessViewController>();
    success->setInteModel(m_inteModel);
    if (auto nav = appNav()) {
        // The pop isn't animated, so the user sees a single transition. Pushing without it would
        // leave this screen under the success page, and going back would offer the same exchange
        // again.
        nav->popViewController(false);
        nav->pushViewController(success, true);
    }
}
