#pragma once
// Today's flash-sale hour slots, one table section each: the slot's header (time, title, alarm and
// its goods count, countdown or "即将开始" mark) and, under the one open slot, a row with the
// shops selling in it. By the clock each slot is past, current, next or later; the current slot
// opens and shows at the top, the next counts down and at its end the server is asked again. The
// Mine page's advance-notice row opens it.

#include "NoticeSectionDelegate.h"

#include "MMViewController.h"
#include "net/MMHTTPRequestDelegate.h"
#include "widgets/DreloBaseView.h"

#include "kit/base/NotificationCenter.h"
#include "kit/ui/TableView.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class AdvanceNoticeSection;
class DreloHeaderView;
class MMHTTPRequest;
class NoticeModel;

class NoticeViewController : public MMViewController,
                             public NoticeSectionDelegate,
                             public MMHTTPRequestDelegate,
                             public DreloBaseViewDelegate,
                             public kit::ui::TableViewDataSource,
                             public kit::ui::TableViewDelegate {
public:
    using NoticeList = std::vector<std::shared_ptr<NoticeModel>>;

    static constexpr const char* Title = "今日";
    static constexpr const char* PvID = "C00";
    static constexpr const char* NoticePath = "Basis/getPredictionList/";
    static constexpr const char* NetTip = "哎呀，网络不给力，稍后试试吧";
    // The confirmation box of an alarm tap; its tag.
    static constexpr int64_t PromViewTag = -1;

    ~NoticeViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void requestAdvanceNoticeInfo();
    void requestDidFinishLoading(MMHTTPRequest& request) override;
    void requestDidFailWithError(MMHTTPRequest& request, const kit::HttpError& error) override;

    // Gives every slot its status by the clock and opens the current one.
    void sortNotice();
    void tableViewReloadData();
    void refreshCountDownAction();
    void refreshNotice();
    void statPV();
    void showNetView();
    void showPromViewWithTitle(const std::string& title);

    void openOrCloseSectionWithNotice(const std::shared_ptr<NoticeModel>& notice, int64_t sectionIndex) override;
    void feedListOfNotice(const std::shared_ptr<NoticeModel>& notice) override;
    void reRequestNoticeWithNearestNotice(const std::shared_ptr<NoticeModel>& notice) override;
    void addLocationNotificationStatus(bool status, const std::shared_ptr<NoticeModel>& notice) override;

    void refreshViewBeginRefreshing(DreloBaseView& refreshView) override;

    int numberOfSections(kit::ui::TableView& tableView) override;
    int numberOfRows(kit::ui::TableView& tableView, int section) override;
    std::shared_ptr<kit::ui::TableViewCell> cellForRow(kit::ui::TableView& tableView,
                                                       const kit::ui::IndexPath& indexPath) override;
    double heightForRow(kit::ui::TableView& tableView, const kit::ui::IndexPath& indexPath) override;
    double heightForHeader(kit::ui::TableView& tableView, int section) override;
    double heightForFooter(kit::ui::TableView& tableView, int section) override;
    std::shared_ptr<kit::ui::View> viewForHeader(kit::ui::TableView& tableView, int section) override;
    void scrollViewWillBeginDragging(kit::ui::ScrollView& scrollView) override;

    const NoticeList& noticeArray() const { return m_noticeArray; }
    const std::shared_ptr<kit::ui::TableView>& tableView() const { return m_tableView; }
    const std::shared_ptr<DreloHeaderView>& header() const { return m_header; }
    const std::shared_ptr<NoticeModel>& curOpenNotice() const { return m_curOpenNotice; }
    const std::shared_ptr<AdvanceNoticeSection>& countDownSection() const { return m_countDownSection; }
    int64_t rightSection() const { return m_rightSection; }
    // The hour of the slot whose countdown just ended, until the next reload.
    std::optional<int64_t> markHour() const { return m_markHour; }
    bool isRequesting() const { return m_request != nullptr; }

private:
    void scrollToOpenSlot(int section);
    void buildTable();
    void observeNotifications();
    void handleNotice(const kit::Value& reply);
    void startCountDown();
    // The section of the first slot of `hour`; the list's count when none has it.
    int sectionOfHour(int64_t hour) const;
    bool showsShopsOf(const std::shared_ptr<NoticeModel>& notice) const;

    NoticeList m_noticeArray;
    std::shared_ptr<kit::ui::TableView> m_tableView;
    std::shared_ptr<DreloHeaderView> m_header;
    std::shared_ptr<MMHTTPRequest> m_request;
    std::shared_ptr<AdvanceNoticeSection> m_countDownSection;
    int64_t m_rightSection = 0;
    std::shared_ptr<NoticeModel> m_curOpenNotice;
    std::optional<int64_t> m_markHour;
    kit::ObserverToken m_refreshObserver;
    kit::ObserverToken m_statObserver;
};
