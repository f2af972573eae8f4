#pragma once
// The footprint sift screen ("筛选"): one table whose header holds a search field, the user's
// footprint grid and the mall row (SiftHeadView), over the foldable channel table. The index bar
// at the bottom jumps between the four stretches and follows the user's scrolling. The footprint
// grid's pin and delete modes put an edit bar in its place; confirming sends the changed
// subscriptions to the server in one batch, and a batch the server did not take puts the
// footprints back as they were before the edit. The footprint guide shows over it once.

#include "MMRequestSlot.h"
#include "MMViewController.h"
#include "feeds/footprints/ChannelSiftTable.h"
#include "feeds/footprints/SiftHeadCellDelegate.h"
#include "store/FootprintsModel.h"

#include "kit/base/NotificationCenter.h"
#include "kit/base/Value.h"
#include "kit/ui/TableView.h"

#include <cstdint>
#include <memory>
#include <vector>

class ShopModel;
class SiftHeadView;
class SiftIndexView;
namespace kit::ui {
class Button;
}

class SiftNewViewController : public MMViewController,
                              public kit::ui::TableViewDataSource,
                              public kit::ui::TableViewDelegate,
                              public SiftHeadCellDelegate {
public:
    static constexpr const char* Title = "筛选";
    static constexpr const char* PinTitle = "编辑足迹";
    static constexpr const char* DeleteTitle = "删除足迹";
    static constexpr const char* NoNetworkToast = "网络不给力";
    static constexpr const char* GuideSetting = "GuideLayer3";
    static constexpr const char* BatchPath = "Subscribe/batchDealSubscribe";
    // The header's commands.
    static constexpr int64_t CatPin = 100;
    static constexpr int64_t CatDelete = 101;
    static constexpr int64_t CatCancel = 102;
    static constexpr int64_t CatRefresh = 103;
    static constexpr double GuideDelay = 0.4;
    static constexpr double EditBarHeight = 50;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    // The channel tree and the shop table again, the header refilled, the table reloaded.
    void reload();
    void editWithCat(int64_t cat);
    // The index bar's stop: the table scrolls to that stretch.
    void scrollNewIndex(int64_t index);
    // The edit bar's buttons: tag 0 cancels, tag 1 confirms.
    void endEditAction(kit::ui::Button& button);
    // Cancels an edit mode: the footprints go back to the copy taken when it began.
    void navRightButtonAction();
    void navLeftButtonAction() override;
    void postSetResult();
    void postDeleteResult();
    void postEditArray(const kit::Value& changes);

    int numberOfSections(kit::ui::TableView& tableView) override;
    int numberOfRows(kit::ui::TableView& tableView, int section) override;
    std::shared_ptr<kit::ui::TableViewCell> cellForRow(kit::ui::TableView& tableView,
                                                       const kit::ui::IndexPath& indexPath) override;
    double heightForRow(kit::ui::TableView& tableView, const kit::ui::IndexPath& indexPath) override;
    double heightForHeader(kit::ui::TableView& tableView, int section) override;
    double heightForFooter(kit::ui::TableView& tableView, int section) override;
    void didSelectRow(kit::ui::TableView& tableView, const kit::ui::IndexPath& indexPath) override;
    void scrollViewWillBeginDragging(kit::ui::ScrollView& scrollView) override;
    void scrollViewDidScroll(kit::ui::ScrollView& scrollView) override;
    void selectedAction(SiftHeadCell& cell) override;
    bool foldActtion(SiftHeadCell& cell) override;

    const std::shared_ptr<kit::ui::TableView>& tableView() const { return m_tableView; }
    const std::shared_ptr<SiftHeadView>& tableHeaderView() const { return m_tableHeaderView; }
    const std::shared_ptr<SiftIndexView>& siftIndexView() const { return m_siftIndexView; }
    const std::shared_ptr<kit::ui::View>& btmEditView() const { return m_btmEditView; }
    bool editFootmark() const { return m_editFootmark; }
    int64_t siftBlockCat() const { return m_siftBlockCat; }
    int64_t openChannelID() const { return m_channelTable.openChannelID(); }
    const ChannelSiftTable::Channels& channelArray() const { return m_channelTable.channelArray(); }
    const std::vector<std::shared_ptr<ShopModel>>& shopArray() const { return m_shopArray; }

private:
    void buildTable();
    void buildIndexBar();
    // Sets the header again so that the table takes its new height, and reloads.
    void refreshHeader();
    void enterEditMode(int64_t cat);
    void confirmEdit();
    void showChrome(bool shown);
    void buildEditBar();
    void showEditBar();
    void dismissEditBar();
    void showGuide();
    void handleBatch(const MMReplyEnvelope& reply);
    void restoreFootprints(const FootprintsModel::List& footprints);

    std::shared_ptr<kit::ui::TableView> m_tableView;
    std::shared_ptr<SiftHeadView> m_tableHeaderView;
    std::shared_ptr<SiftIndexView> m_siftIndexView;
    // The channel tree and the unfolded channel.
    ChannelSiftTable m_channelTable;
    std::vector<std::shared_ptr<ShopModel>> m_shopArray;
    bool m_autoScrollIndex = false;
    bool m_editFootmark = false;
    std::shared_ptr<kit::ui::View> m_btmEditView;
    int64_t m_siftBlockCat = 0;
    // The footprints as they were when the edit began: what a refused batch goes back to.
    FootprintsModel::List m_beforeEdit;
    MMRequestSlot m_batchRequest;
    kit::ObserverToken m_refreshObserver;
};
