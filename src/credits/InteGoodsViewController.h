#pragma once
// The page of a virtual gift: its picture, name, cost, the count left and its exchange rules, with
// the exchange button. An exchange passes the login, bound-phone and credit checks and the
// confirmation overlay, then asks the server for an exchange code; with a code the count drops by
// one, the list that opened the page hears of it and the exchange code page opens. One exchange
// runs at a time: while it is on its way the button reads "兑换中…" and takes no taps, and a
// failure says so, so credits are never spent twice by repeated taps.

#include "GiftModel.h"
#include "InteGoodsDelegate.h"
#include "MMRequestSlot.h"
#include "MMViewController.h"

#include <memory>

class GiftExchangeAlert;
namespace kit::ui {
class Button;
class Label;
class ScrollView;
} // namespace kit::ui

class InteGoodsViewController : public MMViewController {
public:
    static constexpr const char* ExchangePath = "ScoreTask/doRewardGiftToMobileCard";
    static constexpr const char* FailureToast = "网络不给力，兑换没有成功";

    void setInteModel(std::shared_ptr<GiftModel> gift) { m_inteModel = std::move(gift); }
    const std::shared_ptr<GiftModel>& inteModel() const { return m_inteModel; }
    void setDelegate(std::weak_ptr<InteGoodsDelegate> delegate) { m_delegate = std::move(delegate); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // The exchange button.
    void inteExcAction();
    // An overlay button: "立即兑换" sends the exchange; every button closes the overlay.
    void btnAction(int64_t tag);
    void postExcInfo();
    bool isExchanging() const { return m_excRequest.isRunning(); }

    const std::shared_ptr<kit::ui::Button>& excBtn() const { return m_excBtn; }
    const std::shared_ptr<kit::ui::Label>& numLabel() const { return m_numLabel; }
    const std::shared_ptr<GiftExchangeAlert>& alertView() const { return m_alertView; }
    const std::shared_ptr<kit::ui::ScrollView>& contentView() const { return m_contentView; }

private:
    // Each builder takes the top of its block and answers its bottom.
    double buildGift(double width);
    double buildRules(double width, double top);
    void showButtonState();
    void handleExchange(const MMReplyEnvelope& reply);
    void exchangeDone(const std::string& code, const kit::Value& reply);
    static void showAlert(const std::string& message);

    std::shared_ptr<GiftModel> m_inteModel;
    std::weak_ptr<InteGoodsDelegate> m_delegate;
    std::shared_ptr<kit::ui::ScrollView> m_contentView;
    std::shared_ptr<kit::ui::Label> m_numLabel;
    std::shared_ptr<kit::ui::Button> m_excBtn;
    std::shared_ptr<GiftExchangeAlert> m_alertView;
    MMRequestSlot m_excRequest;
};
