#pragma once
// "恭喜你，兑换成功！": the page that takes the exchange confirmation's place once a physical gift
// is exchanged, showing the gift, the credits it cost and its texts. Opening it asks for the
// user's record again and tells the credit screens to reload, so the new balance shows; back
// returns to the gift page.

#include "MMViewController.h"

#include "kit/net/ImageLoader.h"
#include "kit/ui/ScrollView.h"

#include <memory>

class GiftModel;

class EntityExcSuccessViewController : public MMViewController {
public:
    void setInteModel(std::shared_ptr<GiftModel> gift) { m_inteModel = std::move(gift); }
    const std::shared_ptr<GiftModel>& inteModel() const { return m_inteModel; }

    void viewDidLoad() override;

    const std::shared_ptr<kit::ui::ScrollView>& contentView() const { return m_contentView; }

private:
    // The success mark and its two lines; returns the bottom of the separator under them.
    double buildSuccessHead();
    // The gift row and its texts from `top`; returns the content's height.
    double buildGift(double top);

    std::shared_ptr<GiftModel> m_inteModel;
    std::shared_ptr<kit::ui::ScrollView> m_contentView;
    std::shared_ptr<kit::ImageLoad> m_pictureLoad;
};
