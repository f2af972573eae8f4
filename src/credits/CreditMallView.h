#pragma once
// The gift list of the credit mall, a plain view: the root screen's credit-mall page and the body
// of the credit mall screen. It shows the cached gifts ("InteCacheData" in Library) at once, then
// the server's list, refreshes when pulled down, slides rows in while the list moves down, and
// opens a tapped gift's page (the virtual gift page for level 1, the physical gift page otherwise),
// asking for the list again when that page reports an exchange. The older gift mall screen shows
// the same list with its own options: day colours only, rows shown in place, any touch on the list
// hides the tip bar, and an exchange is told to the screen first.

#include "GiftModel.h"
#include "InteGoodsDelegate.h"

#include "MMRequestSlot.h"
#include "widgets/DreloHeaderView.h"
#include "widgets/TouchTableView.h"

#include "kit/base/NotificationCenter.h"
#include "kit/ui/TableView.h"
#include "kit/ui/View.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kit::ui {
class ViewController;
}

class CreditMallView : public kit::ui::View,
                       public kit::ui::TableViewDataSource,
                       public kit::ui::TableViewDelegate,
                       public DreloBaseViewDelegate,
                       public TouchTableViewDelegate,
                       public InteGoodsDelegate {
public:
    static constexpr const char* GiftListPath = "ScoreTask/getRewardGiftList";
    static constexpr const char* CacheFile = "InteCacheData";
    static constexpr double SlideInDuration = 0.2;

    using Gifts = std::vector<std::shared_ptr<GiftModel>>;

    struct Options {
        // Night colours when night mode is on as the list is made.
        bool nightColours = true;
        // Rows slide in while the list moves down, except during a pull-down refresh.
        bool entranceAnimation = true;
        // Any touch on the list hides the tip bar, not only a drag.
        bool touchesHideTip = false;
        // Told of an exchange before the list asks for the gifts again.
        std::function<void(const std::shared_ptr<GiftModel>&)> exchanged;
    };
    // The older gift mall screen's list.
    static Options olderMallOptions();

    // Builds the list and asks for the server's gifts.
    static std::shared_ptr<CreditMallView> initWithFrame(const kit::ui::Rect& frame);
    static std::shared_ptr<CreditMallView> initWithFrame(const kit::ui::Rect& frame, Options options);
    CreditMallView(const kit::ui::Rect& frame, Options options);
    ~CreditMallView() override;

    void getRewardList();
    // The cached list; nothing when there is no readable cache.
    static std::optional<Gifts> getInteArray();
    static void keyedArchiverInteArray(const Gifts& gifts);
    void excSuccess(const std::shared_ptr<GiftModel>& gift) override;
    void refreshover();
    void showNetView();
    void initColorWithStatus(bool night);
    void gotoCreditTaskViewController();

    void refreshViewBeginRefreshing(DreloBaseView& refreshView) override;
    int numberOfRows(kit::ui::TableView& tableView, int section) override;
    std::shared_ptr<kit::ui::TableViewCell> cellForRow(kit::ui::TableView& tableView,
                                                       const kit::ui::IndexPath& indexPath) override;
    double heightForRow(kit::ui::TableView& tableView, const kit::ui::IndexPath& indexPath) override;
    void didSelectRow(kit::ui::TableView& tableView, const kit::ui::IndexPath& indexPath) override;
    void willDisplayCell(kit::ui::TableView& tableView, kit::ui::TableViewCell& cell,
                         const kit::ui::IndexPath& indexPath) override;
    void scrollViewWillBeginDragging(kit::ui::ScrollView& scrollView) override;
    void scrollViewDidScroll(kit::ui::ScrollView& scrollView) override;
    void tableViewTouchesBeganWithEvent(TouchTableView& tableView, const kit::ui::Touches& touches) override;

    const Gifts& integralArray() const { return m_integralArray; }
    const std::shared_ptr<TouchTableView>& tableView() const { return m_tableView; }
    const std::shared_ptr<DreloHeaderView>& header() const { return m_header; }
    // Whether rows coming into view slide in.
    bool slidesRowsIn() const { return m_slideIn; }
    bool status() const { return m_status; }
    bool isRequesting() const { return m_request.isRunning(); }

private:
    void build();
    void buildTable();
    void handleRewardList(const MMReplyEnvelope& reply);
    // The page of a gift by its level, with this list as its delegate.
    std::shared_ptr<kit::ui::ViewController> pageOfGift(const std::shared_ptr<GiftModel>& gift);

    Options m_options;
    std::shared_ptr<DreloHeaderView> m_header;
    MMRequestSlot m_request;
    std::shared_ptr<TouchTableView> m_tableView;
    Gifts m_integralArray;
    double m_oldOffset = 0;
    bool m_status = false;
    bool m_slideIn = false;
    kit::ObserverToken m_refreshoverObserver;
};
