// The address form as a person fills it in against the local server: its checks, a new address
// with its area from the picker (reaching the server as typed), an edit, making an address the
// default, and the replies that refuse or never come.
#include "account/address/AddressScreenTest.h"

#include "AddressCalls.h"

#include "kit/ui/ActionSheet.h"
#include "kit/ui/Window.h"

namespace address_form_test {

namespace {

using address_tests::AddressScreenTest;
using Row = AddressFormViewController::Row;

// Fills the address form on screen, saves it and checks both ends of the save: the request the
// local server received and the address handed to the form's delegate. These texts satisfy the
// form's checks, apart from the empty fifth entry: that is the area, which is picked and not
// typed, so tests use fillForm() together with pickArea(). From a good form the tests then spoil a
// single value, hold a reply back or take the server away, and see whether the form stays, closes
// or can save again.
const std::vector<std::string> GoodTexts{"林小满", "13800138000", "20261212", "200040", "", "南京西路1266号恒隆广场"};

class AddressFormTest : public AddressScreenTest {
protected:
    // The form gets a weak pointer, so the caller has to keep the delegate alive for as long as a
    // save may report to it. With the empty default the form still saves, and nobody is told.
    std::shared_ptr<AddressFormViewController> openNewForm(std::weak_ptr<AddressFormDelegate> delegate = {}) {
        auto form = std::make_shared<AddressFormViewController>();
        form->setDelegate(delegate);
        return push(form);
    }
};

// Keeps the reported addresses in order. A list that is no longer empty is how the tests know that
// a save was accepted and its reply read.
class Recorder : public AddressFormDelegate {
public:
    void resetAddress(const std::shared_ptr<AddressModel>& address) override { stored.push_back(address); }
    std::vector<std::shared_ptr<AddressModel>> stored;
};

TEST_F(AddressFormTest, EachCheckStopsTheSaveWithItsOwnWords) {
    struct Case {
        int row;
        std::string text;
        std::string toast; // a blank field's toast, or
        std::string sheet; // the sheet of a failed check
    };
    // Each case breaks one rule: a name of blanks counts as empty, 12800138000 has 11 digits but
    // begins with 128, 1380013800 has 10 digits, 20004 has 5, and 南京西路1266 is 8 characters long
    // where 9 pass.
    const std::vector<Case> cases{
        {Row::NameRow, "   ", "收货人姓名不能为空", ""},
        {Row::QQRow, "", "QQ号码不能为空", ""},
        {Row::MobileRow, "12800138000", "", "手机号码为11位数字"},
        {Row::MobileRow, "1380013800", "", "手机号码为11位数字"},
        {Row::PostcodeRow, "20004", "", "内地邮编必须为6位数字"},
        {Row::StreetRow, "南京西路1266", "", "请填写详细地址"},
    };
    auto form = openNewForm();
    ASSERT_TRUE(tapText("保存"));
    EXPECT_TRUE(toastShown("收货人姓名不能为空")) << "every field blank: the first row's toast only";
    EXPECT_FALSE(toastShown("手机号码不能为空"));
    // The first case below expects the same words, so this toast must be gone or it would be taken
    // for that one.
    toastGone();

    // Once is enough for all the cases: the empty area entry in GoodTexts leaves the picked area
    // in place when the form is refilled.
    pickArea(*form, 0, 0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Puts the previous case's field right again, so that only this case's text can stop the
        // save.
        fillForm(*form, GoodTexts);
        typeInto(*form, c.row, c.text);
        expectSaveStopsAt(c.toast, c.sheet);
        if (c.toast.empty()) {
            EXPECT_EQ(host().window()->firstResponder(), form->fields()[size_t(c.row)])
                << "the failing field takes the keyboard";
        }
    }
    EXPECT_TRUE(received(address_calls::AddAddress).empty());

    // One character more than the refused street, 9 in place of 8. It also shows that the refusals
    // above came from the checks and not from a form that could no longer save.
    typeInto(*form, Row::StreetRow, "南京西路1266号");
    ASSERT_TRUE(tapText("保存"));
    EXPECT_TRUE(waitForRequests(address_calls::AddAddress)) << "a street of 9 characters passes";
}

TEST_F(AddressFormTest, ANewAddressReachesTheServerAsTypedAndKeepsItsNewId) {
    logIn(address_tests::NewUserSign);
    auto recorder = std::make_shared<Recorder>();
    auto form = openNewForm(recorder);
    EXPECT_FALSE(isShowing("设为默认收货地址"));
    // Quotes, ampersands, slashes, plus, equals and percent signs have a meaning of their own in
    // addresses or quoted text; they have to arrive as plain characters.
    const std::string name = "O'Neil \"小满\" & 林";
    const std::string street = "南京路/100号 A&B=C+D 50% _a";
    fillForm(*form, {name, "13800138000", "20261212", "200040", "", street});

    pickArea(*form, 0, 0, 1);
    EXPECT_EQ(fieldText(*form, Row::AreaRow), "北京市北京市西城区");
    ASSERT_TRUE(host().tap(form->fields()[Row::AreaRow]));
    ASSERT_TRUE(host().pickRow(*form->areaView()->pickView(), 1, 0));
    ASSERT_TRUE(tapText("取消"));
    EXPECT_EQ(fieldText(*form, Row::AreaRow), "北京市北京市西城区") << "取消 leaves the area as it was";
    EXPECT_FALSE(form->areaView()->pickView()->window()) << "the picker closed";

    devserver::Reply stored = devserver::replyOf(200, devserver::envelope(0, "", R"({"address_id": "777"})"));
    // Keeps the reply back until releaseReplies(), so the form is sure to be waiting still when
    // the second tap comes.
    stored.hold = true;
    setReply(address_calls::AddAddress, stored);
    ASSERT_TRUE(tapText("保存"));
    ASSERT_TRUE(waitForRequests(address_calls::AddAddress));
    ASSERT_TRUE(tapText("保存"));
    releaseReplies();
    ASSERT_TRUE(waitUntil([&] { return !recorder->stored.empty(); }));
    EXPECT_EQ(received(address_calls::AddAddress).size(), 1u) << "a second tap while waiting sends nothing";
    EXPECT_TRUE(toastShown("添加成功"));

    const auto sent = received(address_calls::AddAddress).front();
    // Checked with these characters in the fields because a text encoded one way for signing and
    // another for sending would make the signature fail.
    EXPECT_TRUE(sent.signatureValid);
    EXPECT_EQ(sent.pair("name"), name);
    EXPECT_EQ(sent.pair("street"), street);
    EXPECT_EQ(sent.pair("area"), "北京市北京市西城区");
    EXPECT_EQ(sent.pair("postmail"), "200040");
    // The reply carries the id as the text "777", and the model holds it as a number.
    EXPECT_EQ(recorder->stored.front()->addID, 777) << "the server's new id is kept";
    transition();
    EXPECT_NE(top<AddressFormViewController>(), form) << "the form closed";
}

TEST_F(AddressFormTest, AnAddressWithoutAnIdIsAddedAndReadAsAnAddition) {
    auto recorder = std::make_shared<Recorder>();
    // Every field gets a value but the id is left unset. The form therefore opens filled in, as
    // for an edit, and the missing id is what turns the save into an addition.
    auto exchanged = AddressModel::initAddress();
    exchanged->strName = "兑换记录";
    exchanged->strTeleNum = "13800138000";
    exchanged->strQQNum = "1234567";
    exchanged->strPostcode = "523000";
    exchanged->strArea = "广东省东莞市";
    exchanged->street = "东城大道8号东城万达广场";
    auto form = std::make_shared<AddressFormViewController>();
    form->setAddress(exchanged);
    form->setDelegate(recorder);
    push(form);
    EXPECT_EQ(fieldText(*form, Row::StreetRow), exchanged->street);

    ASSERT_TRUE(tapText("保存"));
    ASSERT_TRUE(waitUntil([&] { return !recorder->stored.empty(); }));
    EXPECT_TRUE(received(address_calls::UpdateAddress).empty());
    EXPECT_EQ(received(address_calls::AddAddress).size(), 1u);
    EXPECT_TRUE(toastShown("添加成功"));
    // No reply was prepared in this test, so the id is the server's own choice and only its being
    // positive can be checked.
    EXPECT_GT(recorder->stored.front()->addID, 0);
}

TEST_F(AddressFormTest, RefusedAndLostSavesKeepTheFormForAnotherTry) {
    auto form = openNewForm();
    fillForm(*form, GoodTexts);
    pickArea(*form, 0, 0, 0);

    // The envelope reports success with its 0, but an address_id of 0 is no usable id, so the form
    // has to treat the save as failed.
    setApiReply(address_calls::AddAddress, devserver::envelope(0, "", R"({"address_id": 0})"));
    ASSERT_TRUE(tapText("保存"));
    ASSERT_TRUE(waitForToast("添加失败"));
    // The same words must be absent after the lost save, so this toast has to be gone first.
    toastGone();

    stopServer();
    ASSERT_TRUE(tapText("保存"));
    // A lost save shows no message, so the end of the waiting state is the one sign that it is
    // over.
    ASSERT_TRUE(waitUntil([&] { return !form->isWaiting(); }));
    EXPECT_FALSE(toastShown("添加失败")) << "a save that never reached the server is silent";
    restartServer();
    ASSERT_TRUE(tapText("保存"));
    ASSERT_TRUE(waitForToast("添加成功")) << "after a lost save the form saves again";
}

} // namespace

} // namespace address_form_test
