#pragma once
// The fixture of the physical gift screens: the app's own stack against the local server, a user
// with a bound phone and credits (林小满 of the server's address book, who has two addresses) and
// a gift to exchange.

#include "account/address/AddressScreenTest.h"

#include "credits/EntityExcViewController.h"
#include "credits/GiftModel.h"

#include "net/state/MMUserInfoManager.h"

#include <memory>
#include <string>
#include <vector>

namespace credit_tests {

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
    // A logged-in user with a bound phone and `credits`.
    void logInWithCredits(const std::string& sign, int64_t credits, const std::string& mobile = "13800138000") {
        MMUserInfoManager::sharedPaser()->storeUserInfo(
            {{"uid", "10001"}, {"user_sign", sign}, {"isActived", true}, {"mobile_number", mobile}, {"score", credits}});
    }
    void SetUp() override {
        AddressScreenTest::SetUp();
        logInWithCredits(address_tests::XiaomanSign, 120);
    }
};

} // namespace credit_tests
