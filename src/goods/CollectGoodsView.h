#pragma once
// The small action overlay that a goods cell's bottom-right button slides in over the cell's lower
// right corner: watch or unwatch the goods item, "not of interest" and related goods. The cell
// owns it, opens and closes it and runs the watch itself through `likeBlock`. A dislike goes to
// the server with a reason from the list the server supplies (fetched once per run, kept in the
// setting "DislikeList"); once the server accepts it the goods item joins the local dislike table
// and "removeDislikeGoods" tells the open lists to drop it.

#include "DislikeAlertView.h"

#include "net/MMHTTPRequestDelegate.h"

#include "kit/base/Value.h"
#include "kit/ui/Button.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/View.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class GoodsModel;
class MMHTTPRequest;

class CollectGoodsView : public kit::ui::View, public DislikeAlertViewDelegate, public MMHTTPRequestDelegate {
public:
    static constexpr const char* DislikeListSetting = "DislikeList";
    // Posted with the disliked goods item once the server took the dislike.
    static constexpr const char* RemoveDislikeGoodsNotification = "removeDislikeGoods";
    static constexpr const char* DislikeMessage = "请告诉我们不喜欢的原因,帮助我们改进。采纳后会有积分奖励咩QAQ";
    static constexpr const char* DislikeAcceptedToast = "意见反馈成功";
    static constexpr const char* DislikeRefusedToast = "意见反馈失败";
    static constexpr int32_t ReasonListRequest = 100;
    static constexpr int32_t DislikeRequest = 101;
    static constexpr int64_t WatchTag = 10000;
    static constexpr int64_t DislikeTag = 10001;
    static constexpr int64_t RelatedTag = 10002;
    static constexpr double Width = 115;
    static constexpr double Height = 110;

    // Built with its rows (a view gets its subviews only once it is owned).
    static std::shared_ptr<CollectGoodsView> make(const kit::ui::Rect& frame);
    explicit CollectGoodsView(const kit::ui::Rect& frame) : View(frame) {}
    ~CollectGoodsView() override;

    // Keeps the goods item and shows its watch state.
    void setGoods(std::shared_ptr<GoodsModel> goods);
    const std::shared_ptr<GoodsModel>& goods() const { return m_goods; }
    // Called with the item's `collection_status` when the watch row is tapped.
    void setLikeBlock(std::function<void(int64_t status)> block) { m_likeBlock = std::move(block); }

    // The watch row: asks for a login first (the overlay stays open when the prompt shows), then
    // closes every open overlay and hands the watch to the cell.
    void collect();
    // The watch title (tag 10000) watches, the dislike title asks for a reason.
    void btnClicked(const kit::ui::Button& button);
    // Opens the reason chooser on the key window; nothing while no reasons are known.
    void disCollect();
    // Opens the goods related to the item.
    void relevantAction();
    // Asks the server for the dislike reasons, once per run of the app.
    void getDislikeReason();
    void getDislikeList();
    // The chooser's answer: a reason (100 + i) sends the dislike; any answer closes the chooser.
    void clickedButtonAtIndex(int64_t index) override;
    void dislikeAction(int64_t index);
    // Remembers the dislike in the local table (once per goods item).
    void insertDislikeGoods();
    void requestDidFinishLoading(MMHTTPRequest& request) override;
    void requestDidFailWithError(MMHTTPRequest& request, const kit::HttpError& error) override;
    // Day or night look of the row titles (the cell sets the background picture).
    void setTitleColorForNight(bool night);

    const std::shared_ptr<kit::ui::ImageView>& bg_image() const { return m_bgImage; }
    const std::shared_ptr<kit::ui::ImageView>& likeImage() const { return m_likeImage; }
    const std::shared_ptr<kit::ui::Button>& likeBtn() const { return m_likeBtn; }
    const std::shared_ptr<kit::ui::Button>& dislikeBtn() const { return m_dislikeBtn; }
    const std::shared_ptr<kit::ui::Button>& relevantRec() const { return m_relevantRec; }
    const std::shared_ptr<DislikeAlertView>& dislike() const { return m_dislike; }
    const std::string& reason() const { return m_reason; }

private:
    void buildRows();
    std::shared_ptr<kit::ui::Button> makeTitle(const kit::ui::Rect& frame, const std::string& title, int64_t tag);
    std::shared_ptr<kit::ui::ImageView> makeIcon(kit::ui::Point origin, const std::string& picture);
    void showWatchState();
    void wireRow(const std::shared_ptr<kit::ui::ImageView>& icon, std::function<void()> action);
    void handleReasonList(const MMHTTPRequest& request);
    void handleDislike(const MMHTTPRequest& request);

    std::shared_ptr<kit::ui::ImageView> m_bgImage;
    std::shared_ptr<kit::ui::ImageView> m_likeImage;
    std::shared_ptr<kit::ui::Button> m_likeBtn;
    std::shared_ptr<kit::ui::ImageView> m_dislikeImage;
    std::shared_ptr<kit::ui::Button> m_dislikeBtn;
    std::shared_ptr<kit::ui::ImageView> m_relevantImage;
    std::shared_ptr<kit::ui::Button> m_relevantRec;
    std::shared_ptr<GoodsModel> m_goods;
    std::function<void(int64_t)> m_likeBlock;
    std::vector<std::shared_ptr<kit::ui::TapGestureRecognizer>> m_iconTaps;
    std::shared_ptr<MMHTTPRequest> m_request;
    int32_t m_requestSecton = 0;
    kit::Value m_array = kit::Value::array();
    std::shared_ptr<DislikeAlertView> m_dislike;
    std::string m_reason;
    bool m_night = false;
};
