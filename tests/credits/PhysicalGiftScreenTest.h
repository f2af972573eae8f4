#pragma once
// The fixture of the physical gift screens: the app's own stack against the local server, a user
// with a bound phone and credits (林小满 of the server's address book, who has two addresses), a
// gift to exchange, and the hands that take it from the gift page to the confirmation.

#include "account/address/AddressScreenTest.h"

#include "credits/EntityDelegate.h"
#include "credits/EntityExcViewController.h"
#include "credits/EntityViewController.h"
#include "credits/GiftModel.h"

#include "net/state/MMUserInfoManager.h"

#include "kit/base/AppContext.h"
#include "kit/base/Settings.h"

#include <memory>
#include <string>
#include <vector>

namespace credit_tests {

// What a gift list hears from the gift page.
class GiftListRecorder : public EntityDelegate {
public:
    void excSuccess(const std::shared_ptr<GiftModel>& gift) override { exchanged.push_back(gift); }
    std::vector<std::shared_ptr<GiftModel>> exchanged;
};

class PhysicalGiftScreenTest : public address_tests::AddressScreenTest {
protected:
    static std::shared_ptr<GiftModel> shippedGift(int64_t count = 3, int64_t score = 50) {
        auto gift = GiftModel::initInte();
        gift->inteID = 7002;
        gift->inteLevel = 2;
        gift->inteNum = count;
        gift->inteScore = score;
        gift->inteTitle = "保温杯";
        gift->giftInfo = "304不锈钢内胆，容量450毫升";
        gift->useRule = "每人限兑一次";
        gift->useDesc = "七个工作日内发货";
        gift->marketPrice = "89.00";
        gift->supplier = "露米优选";
        return gift;
    }
    // A logged-in user with a bound phone and `credits` (no earlier user's total kept).
    void logInWithCredits(const std::string& sign, int64_t credits, const std::string& mobile = "13800138000") {
        kit::AppContext::current().settings().removeObjectForKey("UserScore");
        MMUserInfoManager::sharedPaser()->storeUserInfo({{"uid", "10001"},
                                                         {"user_sign", sign},
                                                         {"isActived", true},
                                                         {"mobile_number", mobile},
                                                         {"score", credits}});
    }
    std::shared_ptr<EntityViewController> openGift(std::shared_ptr<GiftModel> gift,
                                                   std::weak_ptr<EntityDelegate> delegate = {}) {
        auto page = std::make_shared<EntityViewController>();
        page->setInteModel(std::move(gift));
        page->setDelegate(std::move(delegate));
        return push(page);
    }
    // "兑换", then "立即兑换" on the overlay.
    void confirmOnGiftPage() {
        ASSERT_TRUE(tapText("兑换"));
        ASSERT_TRUE(tapText("立即兑换"));
    }
    void SetUp() override {
        AddressScreenTest::SetUp();
        logInWithCredits(address_tests::XiaomanSign, 120);
    }
};

} // namespace credit_tests
