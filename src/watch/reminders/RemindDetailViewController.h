#pragma once
// The reminder detail of one goods item: its picture, shop, title and price block, and either the
// reminder strip with the countdown to the sale or, once the sale has started, the time left; a
// bottom bar to watch the goods, open its shop page and share it. A tapped sale reminder opens it
// with the goods id of its payload (the goods come from the server); the browse history opens it
// with the goods item itself. Each opening tells the server the user looked at the goods; leaving
// hands the goods item back to the opener.

#include "GoodsDetailScreen.h"
#include "RemindDetailVCDelegate.h"

#include "kit/base/Value.h"

#include <cstdint>
#include <memory>
#include <string>

class DetailTimeSet;
struct MMReplyEnvelope;

class RemindDetailViewController : public GoodsDetailScreen {
public:
    static constexpr const char* DetailPath = "Goods/getGoodsDetail/";
    static constexpr int64_t DetailTag = 10;
    static constexpr double PictureSide = 170;
    static constexpr const char* TimeLeftPrefix = "仅剩 ";

    RemindDetailViewController();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    // The goods id to ask the server for (a tapped reminder).
    void setGoodsID(int64_t goodsID) { m_goodsID = goodsID; }
    int64_t goodsID() const { return m_goodsID; }
    void setDelegate(std::weak_ptr<RemindDetailVCDelegate> delegate) { m_delegate = std::move(delegate); }
    std::shared_ptr<RemindDetailVCDelegate> delegate() const { return m_delegate.lock(); }

    void requestGoodsDetail();
    void handleGoodsDetail(const kit::Value& data);
    void refreshData();
    void resetGoodsImage() override;
    // The shared timer's tick: the strip's countdown, then the time left once the sale started.
    void refreshCountDownAction();
    // Watches or unwatches the goods; a change the server does not take is put back and said.
    void handleCollectionbutton() override;
    // The navigation bar's right button: the share panel.
    void navRightButtonAction();
    void addLookGoodsNote();

    const std::shared_ptr<DetailTimeSet>& timeSet() const { return m_timeSet; }

protected:
    void buildInfoView() override;
    void handBackGoods() override;

private:
    // The strip while the sale has not started, else the time left.
    void buildSaleState();
    void createCountdownLabel();
    // The time left of a running sale; false (and hidden) once it has ended.
    bool showTimeLeft();
    void layoutInfoView();
    bool saleStarted() const;
    void showFailure(const MMReplyEnvelope& reply);

    int64_t m_goodsID = 0;
    std::weak_ptr<RemindDetailVCDelegate> m_delegate;
    std::shared_ptr<DetailTimeSet> m_timeSet;
    MMRequestSlot m_detailRequest;
};
