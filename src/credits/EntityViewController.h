#pragma once
// The page of a gift that is shipped to the user: its picture, cost in credits, count left, the
// struck-through market price, its texts and supplier, and "兑换". The exchange checks the login,
// the bound phone and the credits, asks in an overlay, then fetches the user's addresses and opens
// the confirmation with the first one, or the first address form when there is none. The gift
// record is the list's own, so a count lowered by an exchange shows everywhere.

#include "EntityDelegate.h"
#include "EntityExcDelegate.h"
#include "MMRequestSlot.h"
#include "MMViewController.h"

#include "kit/net/ImageLoader.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/ScrollView.h"

#include <cstdint>
#include <memory>

class GiftModel;

class EntityViewController : public MMViewController, public EntityExcDelegate {
public:
    // Set by the opener before the page shows.
    void setInteModel(std::shared_ptr<GiftModel> gift) { m_inteModel = std::move(gift); }
    const std::shared_ptr<GiftModel>& inteModel() const { return m_inteModel; }
    void setDelegate(std::weak_ptr<EntityDelegate> delegate) { m_delegate = std::move(delegate); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // "兑换": the checks of the gift pages, then the overlay that asks.
    void inteExcAction();
    // Every overlay button: "立即兑换" fetches the addresses; each takes the overlay away.
    void btnAction(int64_t tag);
    void getShipAddress();
    void entityExcSuccess(const std::shared_ptr<GiftModel>& gift) override;

    // The overlay now shown, or null.
    const std::shared_ptr<kit::ui::View>& alertView() const { return m_alertView; }
    bool isGettingAddress() const { return m_addressRequest.isRunning(); }
    const std::shared_ptr<kit::ui::Button>& excButton() const { return m_excBtn; }
    const std::shared_ptr<kit::ui::ScrollView>& contentView() const { return m_contentView; }

private:
    // The picture, title, price and count lines; returns the bottom of the market-price line.
    double buildGiftHead(double width);
    // The texts, the supplier and the hint below `top`; returns the content's height.
    double buildGiftTexts(double width, double top);
    void refreshExcButton(bool soldOut);
    void handleAddresses(const MMReplyEnvelope& reply);
    void gotoAddressFormViewController();

    std::shared_ptr<GiftModel> m_inteModel;
    std::weak_ptr<EntityDelegate> m_delegate;
    std::shared_ptr<kit::ui::ScrollView> m_contentView;
    std::shared_ptr<kit::ui::Label> m_numLabel;
    std::shared_ptr<kit::ui::Button> m_excBtn;
    std::shared_ptr<kit::ui::View> m_alertView;
    std::shared_ptr<kit::ImageLoad> m_pictureLoad;
    MMRequestSlot m_addressRequest;
};
