// The first shipping address form, opened in the middle of a physical gift's exchange: its checks
// in row order, the replies that store nothing, and a stored address that brings up the exchange
// confirmation in the form's place.
#include "credits/PhysicalGiftScreenTest.h"

#include "AddressCalls.h"
#include "credits/AddressFirstFormViewController.h"

namespace address_first_form_test {

namespace {

using credit_tests::PhysicalGiftScreenTest;
using Row = AddressFormViewController::Row;

// One text per row, in row order, because the Row values index this list. The empty entry stands
// for the area, which pickArea sets; fillForm leaves an area already picked as it is.
const std::vector<std::string> GoodTexts{"周末", "13900139000", "88886666", "310006", "", "文三路398号东信大厦5楼"};

class AddressFirstFormTest : public PhysicalGiftScreenTest {
protected:
    // The gift is set before the push, so the form has it by the time it comes on screen.
    std::shared_ptr<AddressFirstFormViewController> openForm(std::shared_ptr<GiftModel> gift) {
        auto form = std::make_shared<AddressFirstFormViewController>();
        form->setInteModel(std::move(gift));
        return push(form);
    }
};

TEST_F(AddressFirstFormTest, TheChecksRunInRowOrderAndOnlyTheFirstFaultShows) {
    struct Case {
        // Fields to overwrite after the good texts are filled in; in each case one of toast and
        // sheet is set and the other is empty.
        std::vector<std::pair<int, std::string>> typed; // over the good texts
        std::string toast;                              // a blank field's toast, or
        std::string sheet;                              // the sheet of the first failed check
    };
    // The mobile numbers starting 128 and 168 have 11 digits and are still refused, so length
    // alone does not pass. The street with spaces around it is 10 characters as typed but 8 once
    // trimmed, and it is the trimmed length that fails. The last two cases list their faults in
    // reverse, to show that the row order decides and not the typing order.
    const std::vector<Case> cases{
        {{{Row::NameRow, "   "}}, "收货人姓名不能为空", ""},
        {{{Row::StreetRow, ""}, {Row::QQRow, ""}}, "QQ号码不能为空", ""},
        {{{Row::MobileRow, "12800138000"}}, "", "手机号码为11位数字"},
        {{{Row::MobileRow, "16800138000"}}, "", "手机号码为11位数字"},
        {{{Row::MobileRow, "1380013800"}}, "", "手机号码为11位数字"},
        {{{Row::MobileRow, "138001380001"}}, "", "手机号码为11位数字"},
        {{{Row::PostcodeRow, "31000"}}, "", "内地邮编必须为6位数字"},
        {{{Row::PostcodeRow, "3100061"}}, "", "内地邮编必须为6位数字"},
        {{{Row::PostcodeRow, "31000a"}}, "", "内地邮编必须为6位数字"},
        {{{Row::StreetRow, " 文三路398号东 "}}, "", "请填写详细地址"},
        {{{Row::StreetRow, "abc"}, {Row::PostcodeRow, "1"}, {Row::MobileRow, "1"}}, "", "手机号码为11位数字"},
        {{{Row::StreetRow, "abc"}, {Row::PostcodeRow, "1"}}, "", "内地邮编必须为6位数字"},
    };
    auto form = openForm(shippedGift());
    ASSERT_TRUE(tapText("保存"));
    EXPECT_TRUE(toastShown("收货人姓名不能为空")) << "every field blank: the first row's toast only";
    EXPECT_FALSE(toastShown("手机号码不能为空"));
    toastGone();

    // Picked once for the whole loop: without an area the later cases could stop at that row
    // instead of the one they test.
    pickArea(*form, 10, 0, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.toast + c.sheet);
        // The form is shared by the cases, so every field is put back first; otherwise the fault
        // of the last case would still be there.
        fillForm(*form, GoodTexts);
        for (const auto& [row, text] : c.typed) {
            typeInto(*form, row, text);
        }
        expectSaveStopsAt(c.toast, c.sheet);
    }
    // Checked before the good save below, which does send a request.
    EXPECT_TRUE(received(address_calls::AddAddress).empty());

    fillForm(*form, GoodTexts);
    typeInto(*form, Row::QQRow, "qq小满");
    // Trimmed, this street has 9 characters, one more than the refused one above.
    typeInto(*form, Row::StreetRow, " 文三路398号东信 ");
    ASSERT_TRUE(tapText("保存"));
    ASSERT_TRUE(waitForRequests(address_calls::AddAddress)) << "any QQ text and a street of 9 characters pass";
}

TEST_F(AddressFirstFormTest, AReplyWithoutANewIdStoresNothingAndKeepsTheTypedValues) {
    // The first four replies carry the success code 0 but no usable id: zero, negative, null, or
    // under another key. The last is a refusal. All five must end in the same toast, so the code
    // alone does not count as stored.
    const std::vector<std::string> replies{
        devserver::envelope(0, "", R"({"address_id": 0})"),
        devserver::envelope(0, "", R"({"address_id": -4})"),
        devserver::envelope(0, "", R"({"address_id": null})"),
        devserver::envelope(0, "", R"({"id": 12})"),
        devserver::envelope(2, "缺少street"),
    };
    auto form = openForm(shippedGift());
    fillForm(*form, GoodTexts);
    pickArea(*form, 10, 0, 2);
    for (const std::string& reply : replies) {
        SCOPED_TRACE(reply);
        setApiReply(address_calls::AddAddress, reply);
        ASSERT_TRUE(tapText("保存"));
        ASSERT_TRUE(waitForToast("添加失败"));
        // The toast has to go before the next round, or waitForToast could be satisfied by the one
        // from the previous reply.
        toastGone();
        EXPECT_EQ(appNav()->topViewController(), form);
        EXPECT_EQ(fieldText(*form, Row::StreetRow), GoodTexts[Row::StreetRow]);
    }
}

TEST_F(AddressFirstFormTest, AStoredAddressBringsUpTheConfirmationInTheFormsPlace) {
    logInWithCredits(address_tests::NewUserSign, 120);
    auto gift = shippedGift();
    auto form = openForm(gift);
    // The quote, ampersand, slash, plus, equals and percent signs have a meaning in encoded form
    // data, so the values only match below if they are escaped on the way out and read back whole.
    const std::string name = "O'Neil & 周/末";
    fillForm(*form, {name, "13900139000", "88886666", "310006", "", "文三路398号 A&B=C+D 50%"});
    pickArea(*form, 10, 0, 2);
    // Read now, while the form is still on the stack, to compare with the request and the
    // confirmation later.
    const std::string area = fieldText(*form, Row::AreaRow);
    ASSERT_TRUE(tapText("保存"));
    auto confirmation = waitForScreen<EntityExcViewController>();
    ASSERT_TRUE(confirmation);
    EXPECT_TRUE(toastShown("添加成功"));
    // With the form still under the confirmation there would be 3 screens.
    EXPECT_EQ(appNav()->viewControllers().size(), 2u) << "the form left the stack";
    EXPECT_EQ(confirmation->inteModel(), gift);

    const auto added = received(address_calls::AddAddress).front();
    EXPECT_EQ(added.pair("name"), name);
    EXPECT_EQ(added.pair("street"), "文三路398号 A&B=C+D 50%");
    EXPECT_EQ(added.pair("area"), area);
    EXPECT_TRUE(isShowing("收货人：" + name));
    // Area and street are joined with nothing between them.
    EXPECT_TRUE(isShowing("收货地址：" + area + "文三路398号 A&B=C+D 50%"));
    EXPECT_TRUE(isShowing("电话：13900139000"));
    EXPECT_TRUE(isShowing("QQ：88886666"));

    setApiReply(EntityExcViewController::DoRewardGiftToGoods, devserver::envelope(0, "", R"({"ok": 1})"));
    ASSERT_TRUE(tapText("确认兑换"));
    ASSERT_TRUE(waitForRequests(EntityExcViewController::DoRewardGiftToGoods));
    const auto exchanged = received(EntityExcViewController::DoRewardGiftToGoods).front();
    EXPECT_EQ(exchanged.pair("address_id"), std::to_string(confirmation->address()->addID))
        << "the exchange names the id the server gave the new address";
    // Without this, an id of 0 on both sides would satisfy the comparison above.
    EXPECT_GT(confirmation->address()->addID, 0);
}

} // namespace

} // namespace address_first_form_test
