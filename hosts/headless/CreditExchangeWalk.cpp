#include "CreditExchangeWalk.h"

#include "ActivityWalkSteps.h"
#include "Host.h"
#include "WalkPictures.h"
#include "WalkSteps.h"
#include "WalkTimes.h"

#include "account/address/AddressFormViewController.h"
#include "account/address/AddressListViewController.h"
#include "account/address/AddressManageViewController.h"
#include "account/address/AreaPickView.h"
#include "credits/AddressFirstFormViewController.h"
#include "credits/CreditMallView.h"
#include "credits/EntityExcSuccessViewController.h"
#include "credits/EntityExcViewController.h"
#include "credits/EntityViewController.h"
#include "credits/ExchRecodViewController.h"
#include "credits/GiftModel.h"

#include "kit/ui/Button.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TextField.h"

#include <memory>
#include <string>

namespace headless {

namespace {

// The code exchange the local server's user made before.
constexpr const char* CodeGiftRecord = "10元话费充值卡";
// A local account with no address yet, and credits for the cheapest goods gift; and the walks' user.
constexpr const char* NoAddressAccount = "13900139000";
constexpr const char* NoAddressPassword = "pass1234";
constexpr const char* WalkAccount = "xiaoman@example.com";
constexpr const char* WalkPassword = "secret88";

// The cheapest gift of the kind, which the user's credits are most likely to cover.
std::shared_ptr<GiftModel> cheapestGift(const CreditMallView& mall, bool isVirtual) {
    std::shared_ptr<GiftModel> cheapest;
    for (const auto& gift : mall.integralArray()) {
        if (gift->isVirtual() == isVirtual && (!cheapest || gift->inteScore < cheapest->inteScore)) {
            cheapest = gift;
        }
    }
    return cheapest;
}

// The mall's row of `gift`, scrolled into view and tapped.
bool openGift(Host& host, CreditMallView& mall, const GiftModel& gift) {
    return stepDone(host, host.scrollUntilTextShows(*mall.tableView(), gift.inteTitle),
                    "credit mall: no row shows " + gift.inteTitle) &&
           tapShown(host, gift.inteTitle);
}

// On the new-address form: its picture, and the area picker its area row opens.
void pictureAddressForm(Host& host, WalkPictures& pictures, AddressFormViewController& form) {
    pictures.take("address_form_new");
    const auto& fields = form.fields();
    if (!stepDone(host, fields.size() > AddressFormViewController::AreaRow, "address form: its rows are missing") ||
        !stepDone(host, host.tap(fields[AddressFormViewController::AreaRow]),
                  "address form: the area row took no tap")) {
        return;
    }
    host.settleScreen(SettleSeconds);
    if (stepDone(host, form.areaView() && host.isVisible(*form.areaView()),
                 "address form: the area row did not open the area picker")) {
        pictures.take("address_area_picker");
    }
}

// From the exchange confirmation: the consignee card opens the address list, its "管理" the
// management list, whose "添加新地址" opens the form.
void pictureAddressScreens(Host& host, WalkPictures& pictures, const EntityExcViewController& confirmation) {
    auto depth = stackDepth();
    if (!stepDone(host, confirmation.address() != nullptr, "exchange: the confirmation shows no consignee")) {
        return;
    }
    // The card's own tap area lies over its labels and takes the finger.
    host.tapText("收货人：" + confirmation.address()->strName);
    host.settleScreen(TransitionSeconds);
    auto list = expectScreen<AddressListViewController>(host, "exchange: the consignee card's address list");
    if (!list) {
        return;
    }
    pictures.take("address_list");
    if (tapShown(host, "管理") && expectScreen<AddressManageViewController>(host, "address list: the management")) {
        pictures.take("address_manage");
        if (tapButton(host, "添加新地址")) {
            if (auto form = expectScreen<AddressFormViewController>(host, "address management: the new address form")) {
                pictureAddressForm(host, pictures, *form);
            }
        }
    }
    popTo(host, depth);
}

// A goods gift: its page, the confirmation its "兑换" opens, the address screens, and the success.
std::shared_ptr<GiftModel> pictureGoodsExchange(Host& host, WalkPictures& pictures, CreditMallView& mall) {
    auto root = stackDepth();
    auto gift = cheapestGift(mall, false);
    if (!stepDone(host, gift != nullptr, "credit mall: no goods gift") || !openGift(host, mall, *gift)) {
        return nullptr;
    }
    auto page = expectScreen<EntityViewController>(host, "credit mall: the goods gift's page");
    if (!page) {
        return nullptr;
    }
    pictures.take("credit_goods_gift");
    if (!stepDone(host, host.tap(page->excButton()), "goods gift: \"兑换\" took no tap") ||
        !tapButton(host, "立即兑换")) {
        popTo(host, root);
        return nullptr;
    }
    waitFor(host, [] { return topScreenAs<EntityExcViewController>() != nullptr; });
    auto confirmation = expectScreen<EntityExcViewController>(host, "goods gift: the exchange confirmation");
    if (confirmation) {
        pictures.take("credit_exchange_confirm");
        pictureAddressScreens(host, pictures, *confirmation);
        if (tapButton(host, "确认兑换")) {
            waitFor(host, [] { return topScreenAs<EntityExcSuccessViewController>() != nullptr; });
            if (expectScreen<EntityExcSuccessViewController>(host, "exchange: the success page")) {
                pictures.take("credit_exchange_success");
            }
        }
    }
    popTo(host, root);
    return gift;
}

// The exchange records the credit tasks' bar button opens: the goods exchange just made opens its
// shipping record, a code exchange its code page.
void pictureExchangeRecords(Host& host, WalkPictures& pictures, const std::string& goodsGift) {
    auto root = stackDepth();
    auto records = std::make_shared<ExchRecodViewController>();
    pushScreen(host, records);
    host.settleScreen(SettleSeconds);
    auto depth = stackDepth();
    struct Row {
        std::string shows;
        const char* picture;
    };
    for (const Row& row : {Row{goodsGift, "credit_record_goods"}, Row{CodeGiftRecord, "credit_record_code"}}) {
        if (stepDone(host, host.scrollUntilTextShows(*records->tableView(), row.shows),
                     "exchange records: no row shows " + row.shows) &&
            tapShown(host, row.shows) && stepDone(host, stackDepth() > depth, row.shows + " opened no record")) {
            pictures.take(row.picture);
        }
        popTo(host, depth);
    }
    popTo(host, root);
}

// The credit mall page once its gifts have come.
std::shared_ptr<CreditMallView> showCreditMall(Host& host) {
    auto mall = std::dynamic_pointer_cast<CreditMallView>(showRootPage(host, CreditMallPage));
    if (!stepDone(host, mall != nullptr, "the credit mall page did not show") ||
        !waitUntil(host, [&] { return !mall->isRequesting() && !mall->integralArray().empty(); })) {
        return nullptr;
    }
    return mall;
}

// A user with no address who exchanges a goods gift is asked for the first one; the form is only
// looked at, and the walks' user comes back.
void pictureFirstAddressForm(Host& host, WalkPictures& pictures) {
    if (!logInAs(host, NoAddressAccount, NoAddressPassword)) {
        return;
    }
    auto mall = showCreditMall(host);
    auto gift = mall ? cheapestGift(*mall, false) : nullptr;
    auto root = stackDepth();
    if (stepDone(host, gift != nullptr, "credit mall: no goods gift") && openGift(host, *mall, *gift)) {
        auto page = expectScreen<EntityViewController>(host, "credit mall: the goods gift's page");
        if (page && stepDone(host, host.tap(page->excButton()), "goods gift: \"兑换\" took no tap") &&
            tapButton(host, "立即兑换")) {
            waitFor(host, [] { return topScreenAs<AddressFirstFormViewController>() != nullptr; });
            if (expectScreen<AddressFirstFormViewController>(host, "goods gift: the first address form")) {
                pictures.take("address_first_form");
            }
        }
    }
    popTo(host, root);
    logInAs(host, WalkAccount, WalkPassword);
}

} // namespace

std::vector<std::filesystem::path> walkCreditExchange(Host& host, const std::filesystem::path& folder) {
    WalkPictures pictures(host, folder);
    pictureFirstAddressForm(host, pictures);
    auto mall = showCreditMall(host);
    if (!mall) {
        return pictures.written();
    }
    if (auto exchanged = pictureGoodsExchange(host, pictures, *mall)) {
        pictureExchangeRecords(host, pictures, exchanged->inteTitle);
    }
    showRootPage(host, 0);
    return pictures.written();
}

} // namespace headless
