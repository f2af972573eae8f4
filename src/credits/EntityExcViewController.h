#pragma once
// The last step of a physical gift's exchange: the card with the consignee and the address the
// gift ships to (a tap opens the address chooser, whose pick replaces the four lines; going back
// from it after the shown address was deleted there closes this screen too), the gift with its
// cost and texts, and "确认兑换". The server's confirmation lowers the gift's count, tells the
// delegate, and the success page takes this screen's place on the stack.

#include "AddressListDelegate.h"
#include "EntityExcDelegate.h"
#include "MMRequestSlot.h"
#include "MMViewController.h"

#include "kit/net/ImageLoader.h"
#include "kit/ui/Label.h"
#include "kit/ui/ScrollView.h"

#include <memory>

class AddressModel;
class GiftModel;

class EntityExcViewController : public MMViewController, public AddressListDelegate {
public:
    static constexpr const char* DoRewardGiftToGoods = "ScoreTask/doRewardGiftToGoods";

    // Set by the opener before the screen shows; the delegate may stay unset.
    void setInteModel(std::shared_ptr<GiftModel> gift) { m_inteModel = std::move(gift); }
    const std::shared_ptr<GiftModel>& inteModel() const { return m_inteModel; }
    void setAddress(std::shared_ptr<AddressModel> address) { m_address = std::move(address); }
    const std::shared_ptr<AddressModel>& address() const { return m_address; }
    void setDelegate(std::weak_ptr<EntityExcDelegate> delegate) { m_delegate = std::move(delegate); }

    void viewDidLoad() override;

    // A tap on the consignee card.
    void modifyAction();
    void selectAddress(const std::shared_ptr<AddressModel>& address) override;
    void hasNotAddress(bool gone) override;
    // "确认兑换".
    void inteExcAction();

    bool isExchanging() const { return m_excRequest.isRunning(); }
    const std::shared_ptr<kit::ui::ScrollView>& scrollView() const { return m_scrollView; }

private:
    // Builds the consignee card 12 below the top; returns its bottom edge.
    double addAddressInfo();
    // Builds the gift block at `top`; returns its bottom edge.
    double addGoodsInfoWithY(double top);
    void showAddress();
    void handleExchange(const MMReplyEnvelope& reply);
    void dealExcStep();

    std::shared_ptr<GiftModel> m_inteModel;
    std::shared_ptr<AddressModel> m_address;
    std::weak_ptr<EntityExcDelegate> m_delegate;
    std::shared_ptr<kit::ui::ScrollView> m_scrollView;
    std::shared_ptr<kit::ui::Label> m_lbName;
    std::shared_ptr<kit::ui::Label> m_lbStreet;
    std::shared_ptr<kit::ui::Label> m_lbTelNum;
    std::shared_ptr<kit::ui::Label> m_lbQQNum;
    std::shared_ptr<kit::ImageLoad> m_pictureLoad;
    MMRequestSlot m_excRequest;
};
