// The SMS codes of the local server as a person meets them: each text message is told in a line that
// names the number and its code, a new code for each message, and a code opens registering,
// resetting a password or binding a phone only for the number it was last sent to, once; a wrong,
// superseded or other number's code is refused with errno 1116.
#include "ShopUser.h"
#include "ToldCodes.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <string>

namespace sms_codes_test {

namespace {

using devserver_tests::ShopUser;

constexpr const char* NoPhoneUser = "c0ffee12d4e5f607"; // 苏禾, without a bound number
constexpr const char* KnownNumber = "13800138000";      // 林小满's
constexpr int WrongCode = 1116;

class SmsCodesTest : public ::testing::Test {
protected:
    // Asks the server to send a code to the number, as the phone step does, and reads it from the
    // line the server told.
    std::string sendCode(const std::string& number, const std::string& type = "1") {
        nlohmann::json reply =
            m_person.post("MobileMessage/sendMobileMessage", "type=" + type + "&mobile_number=" + number);
        EXPECT_EQ(reply["errno"], 0) << reply.dump();
        return testing_support::codeToldFor(m_person.server().told(), number).value_or("");
    }
    // Another six digits than `code`.
    static std::string otherThan(const std::string& code) { return code == "000000" ? "000001" : "000000"; }

    ShopUser m_person;
};

TEST_F(SmsCodesTest, EachMessageIsToldWithItsNumberAndANewCode) {
    std::string first = sendCode("13600136000");
    ASSERT_EQ(first.size(), 6u);
    EXPECT_EQ(m_person.server().told().back(), "text message to 13600136000: 【露米】验证码 " + first +
                                                   "，您正在用此手机号注册或绑定账号，请勿告诉他人。");
    for (int again = 0; again < 20; ++again) {
        std::string next = sendCode("13600136000");
        EXPECT_NE(next, first) << "a new message brings a new code";
        first = next;
    }
    sendCode(KnownNumber, "2");
    EXPECT_NE(m_person.server().told().back().find("您正在找回密码"), std::string::npos)
        << m_person.server().told().back();

    // Nothing but a phone number reaches the message.
    for (const char* number : {"1360013600", "136001360000", "1360013600a", "13600\x1b[2J12"}) {
        SCOPED_TRACE(number);
        size_t toldBefore = m_person.server().told().size();
        EXPECT_NE(
            m_person.post("MobileMessage/sendMobileMessage", std::string("type=1&mobile_number=") + number)["errno"],
            0);
        EXPECT_EQ(m_person.server().told().size(), toldBefore);
    }
}

// Each flow that takes a code: the number it is for and how the flow sends it.
struct CodeFlow {
    const char* name;
    const char* number;
    const char* smsType;
    std::function<nlohmann::json(ShopUser&, const std::string& number, const std::string& code)> submit;
};

nlohmann::json registerWith(ShopUser& person, const std::string& number, const std::string& code) {
    return person.post("User/mobileRegister", "mobile_number=" + number + "&code=" + code +
                                                  "&password=secret99&repeat_password=secret99&device_id=d"
                                                  "&app_id=1&device_type=ios");
}

nlohmann::json resetWith(ShopUser& person, const std::string& number, const std::string& code) {
    return person.post("User/forgetPassword",
                       "mobile_number=" + number + "&code=" + code + "&password=secret99&repeat_password=secret99");
}

nlohmann::json bindWith(ShopUser& person, const std::string& number, const std::string& code) {
    return person.postAs(NoPhoneUser, "User/bangMobileNumber", "mobile_number=" + number + "&code=" + code);
}

TEST_F(SmsCodesTest, ACodeIsGoodOnlyForItsNumberUntilANewerOneIsSentAndOnlyOnce) {
    const CodeFlow flows[] = {
        {"register", "13600136000", "1", registerWith},
        {"reset", KnownNumber, "2", resetWith},
        {"bind", "13700137000", "1", bindWith},
    };
    const std::string otherNumber = "15900159000";
    for (const CodeFlow& flow : flows) {
        SCOPED_TRACE(flow.name);
        std::string superseded = sendCode(flow.number, flow.smsType);
        std::string code = sendCode(flow.number, flow.smsType);
        std::string othersCode = sendCode(otherNumber);
        if (othersCode == code) {
            // A new message never repeats the number's own code.
            othersCode = sendCode(otherNumber);
        }
        for (const std::string& refused : {otherThan(code), superseded, othersCode, std::string()}) {
            SCOPED_TRACE("code \"" + refused + "\"");
            EXPECT_EQ(flow.submit(m_person, flow.number, refused)["errno"], WrongCode);
        }
        nlohmann::json done = flow.submit(m_person, flow.number, code);
        EXPECT_EQ(done["errno"], 0) << done.dump();
    }
    EXPECT_EQ(resetWith(m_person, KnownNumber,
                        testing_support::codeToldFor(m_person.server().told(), KnownNumber).value())["errno"],
              WrongCode)
        << "a code is used once";
    EXPECT_EQ(m_person.post("User/mobileLogin", "mobile_number=13600136000&password=secret99")["errno"], 0);
    EXPECT_EQ(
        m_person.post("User/mobileLogin", std::string("mobile_number=") + KnownNumber + "&password=secret99")["errno"],
        0);
    EXPECT_EQ(m_person.getAs(NoPhoneUser, "User/getUserInfo")["data"]["mobile_number"], "13700137000");
}

} // namespace

} // namespace sms_codes_test
