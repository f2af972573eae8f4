#pragma once
// "Open on computer": the screen that lets the user continue with a goods item on a computer. It
// asks the server for a short receive code, shows it with the countdown of its validity and the two
// steps (the web site's address, then the code); an expired or failed code can be fetched anew.
// Opened by the goods router from the buy-link page, the in-app detail and the reminder detail.

#include "MMRequestSlot.h"
#include "MMViewController.h"

#include <cstdint>
#include <memory>
#include <string>

namespace kit {
class ImageLoad;
}

namespace kit::ui {
class ActivityIndicator;
class Button;
class ImageView;
class Label;
class PanGestureRecognizer;
class ScrollView;
} // namespace kit::ui

class GoodsModel;

class AcroScreenViewController : public MMViewController {
public:
    static constexpr const char* CodePath = "Goods/getAcrossScreenCode";
    // Seconds a code stays valid after the server made it.
    static constexpr int64_t CodeLifetime = 299;
    // The product's web site, where the code is typed.
    static constexpr const char* WebSiteHost = "www.zorva.com";
    static constexpr const char* ExpiredText = "剩余：0分0秒，接收码已失效";
    static constexpr const char* NoCodeText = "暂无";
    static constexpr const char* FailedText = "获取接收码失败，请点击刷新重新获取";

    void setCurGoods(std::shared_ptr<GoodsModel> goods) { m_curGoods = std::move(goods); }
    const std::shared_ptr<GoodsModel>& curGoods() const { return m_curGoods; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    // Asks the server for a code of the goods item.
    void getAccessCode();
    // One step of the countdown: the time left, or the expired state.
    void refreshCountDownAction();
    // Shows the button that fetches a new code (made on first use).
    void showRefreshBtn();
    // Back on a rightward swipe of more than 20 points.
    void panGestureRecognizer(kit::ui::PanGestureRecognizer& recognizer);
    void navRightButtonAction() {}

    // The remaining time as the time label shows it: "接收码有效期  剩余：4分59秒".
    static std::string remainingText(int64_t seconds);

    const std::shared_ptr<kit::ui::ScrollView>& contentView() const { return m_contentView; }
    const std::shared_ptr<kit::ui::Label>& codeLabel() const { return m_codeLabel; }
    const std::shared_ptr<kit::ui::Label>& timeLabel() const { return m_timeLabel; }
    const std::shared_ptr<kit::ui::Label>& introLabel() const { return m_introLabel; }
    const std::shared_ptr<kit::ui::Button>& refreshBtn() const { return m_refreshBtn; }
    const std::shared_ptr<kit::ui::ActivityIndicator>& indicator() const { return m_indicator; }
    // The code as the server sent it (leading zeros kept); empty before a code arrived.
    const std::string& acrossCode() const { return m_acrossCode; }
    int64_t acrossTime() const { return m_acrossTime; }
    // When the code expires, on this device's clock.
    double endAcrTime() const { return m_endAcrTime; }

private:
    double buildGoodsHeader(double width);
    double buildCodeBlock(double top, double width);
    double buildSteps(double top, double width);
    void handleAccessCode(const MMReplyEnvelope& reply);
    void showFailure(const MMReplyEnvelope& reply);
    void showIntroWithCode(const std::string& code);
    void startCountDown();
    bool isCounting() const;

    std::shared_ptr<GoodsModel> m_curGoods;
    MMRequestSlot m_request;
    std::shared_ptr<kit::ui::ScrollView> m_contentView;
    std::shared_ptr<kit::ui::ImageView> m_goodsImage;
    std::shared_ptr<kit::ui::Label> m_codeLabel;
    std::shared_ptr<kit::ui::Button> m_refreshBtn;
    std::shared_ptr<kit::ui::Label> m_timeLabel;
    std::shared_ptr<kit::ui::Label> m_introLabel;
    std::shared_ptr<kit::ui::ActivityIndicator> m_indicator;
    std::shared_ptr<kit::ImageLoad> m_pictureLoad;
    std::string m_acrossCode;
    int64_t m_acrossTime = 0;
    double m_endAcrTime = 0;
    // When the running request was sent, on this device's clock.
    double m_requestTime = 0;
};
