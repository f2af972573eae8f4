#pragma once
// The full-screen panel with the day's figures on the goods the service watches: when they were
// taken, how many goods are watched, the total count, and four shares of it (price up, price down,
// cheaper when ordered, at their lowest) as filling rings. "分享" offers the figures as a link to
// WeChat, QQ or Weibo through the share sheet; the skip button runs the owner's
// `closeStatisGoodsCountView`.

#include "MMHTTPRequestDelegate.h"
#include "PercentDataView.h"
#include "ShareViewDelegate.h"

#include "kit/ui/Button.h"
#include "kit/ui/ScrollView.h"

#include <array>
#include <functional>
#include <memory>

class MMIndicatorView;
class ShareView;

class StatisGoodsCountView : public kit::ui::View, public MMHTTPRequestDelegate, public ShareViewDelegate {
public:
    static constexpr int64_t StatisRequestTag = 2;

    struct Counts {
        int64_t totalCount = 0;
        int64_t checkCount = 0;
        int64_t upCount = 0;
        int64_t downCount = 0;
        int64_t orderCount = 0;
        int64_t lowestCount = 0;
    };

    static std::shared_ptr<StatisGoodsCountView> initWithFrame(const kit::ui::Rect& frame);
    explicit StatisGoodsCountView(const kit::ui::Rect& frame) : View(frame) {}
    std::string className() const override { return "StatisGoodsCountView"; }

    void setCloseStatisGoodsCountView(std::function<void()> block) { m_closeStatisGoodsCountView = std::move(block); }
    void getStatisGoods();
    void initData();
    // 1234567 → "1,234,567".
    static std::string formatNumber(int64_t number);
    // The link the figures are shared as, with the time of `now` ("HH:mm").
    std::string shareLink(double now) const;

    void shareAction();
    void closeAction();
    void dissmissShareView() override;
    void presentShareTextViewController(int64_t shareType) override;

    void requestDidFinishLoading(MMHTTPRequest& request) override;
    void requestDidFailWithError(MMHTTPRequest& request, const kit::HttpError& error) override;

    const Counts& counts() const { return m_counts; }
    const std::array<std::shared_ptr<PercentDataView>, 4>& percentViews() const { return m_percentViews; }
    const std::shared_ptr<kit::ui::Label>& hourLabel() const { return m_hourLabel; }
    const std::shared_ptr<kit::ui::Label>& checkLabel() const { return m_checkLabel; }
    const std::shared_ptr<kit::ui::Label>& totalLabel() const { return m_totalLabel; }
    const std::shared_ptr<MMIndicatorView>& loadingView() const { return m_loadingView; }
    const std::shared_ptr<ShareView>& shareView() const { return m_shareView; }
    const std::shared_ptr<kit::ui::Button>& shareButton() const { return m_shareButton; }
    const std::shared_ptr<kit::ui::Button>& skipButton() const { return m_skipButton; }

private:
    void build();
    double buildCheckView(double margin, double innerWidth);
    void buildTotalView(double margin, double top, double innerWidth);
    void buildPercentViews(double top);
    void buildButtons();
    void readCounts(const kit::Value& reply);
    void layoutCheckRow();

    std::function<void()> m_closeStatisGoodsCountView;
    Counts m_counts;
    bool m_tallScreen = false;
    std::shared_ptr<kit::ui::ScrollView> m_scrollView;
    std::shared_ptr<kit::ui::View> m_checkView;
    std::shared_ptr<kit::ui::View> m_totalView;
    std::shared_ptr<kit::ui::Label> m_hourLabel;
    std::shared_ptr<kit::ui::Label> m_checkLabel;
    std::shared_ptr<kit::ui::Label> m_totalLabel;
    std::shared_ptr<kit::ui::View> m_checkTitle;
    std::shared_ptr<kit::ui::View> m_checkTimes;
    std::array<std::shared_ptr<PercentDataView>, 4> m_percentViews;
    std::shared_ptr<kit::ui::Button> m_shareButton;
    std::shared_ptr<kit::ui::Button> m_skipButton;
    std::shared_ptr<MMIndicatorView> m_loadingView;
    std::shared_ptr<kit::ui::View> m_shareBackground;
    std::shared_ptr<ShareView> m_shareView;
};
