#pragma once
// "我的微商信息": the seller's own WeChat profile as one row with its audit state. "修改" opens
// the profile form on it; a seller without a profile sees the prompt that leads to the form for a
// new one; users outside the seller union get a footer that leads to joining it. Opened from the
// micro-business page's head.

#include "app/MMRequestSlot.h"
#include "app/MMViewController.h"
#include "widgets/MMCustomAlertView.h"

#include "kit/base/NotificationCenter.h"
#include "kit/ui/TableView.h"

#include <memory>

class PublishInfoView;
class WeiXinModel;
struct MMReplyEnvelope;

class MicroBusinessViewController : public MMViewController,
                                    public kit::ui::TableViewDataSource,
                                    public kit::ui::TableViewDelegate,
                                    public MMCustomAlertViewDelegate {
public:
    void viewDidLoad() override;

    // Asks the server for the user's profile; only the first request shows the loading view.
    void getUserWeiXin();
    // "addWeiXin": a new profile was published from the prompt.
    void addWeiXin();

    void setIsFirst(bool isFirst) { m_isFirst = isFirst; }
    bool isFirst() const { return m_isFirst; }
    const std::shared_ptr<WeiXinModel>& weixinModel() const { return m_weixinModel; }
    void setWeixinModel(std::shared_ptr<WeiXinModel> model) { m_weixinModel = std::move(model); }

    int numberOfRows(kit::ui::TableView& tableView, int section) override;
    std::shared_ptr<kit::ui::TableViewCell> cellForRow(kit::ui::TableView& tableView,
                                                       const kit::ui::IndexPath& indexPath) override;
    double heightForRow(kit::ui::TableView& tableView, const kit::ui::IndexPath& indexPath) override;
    // The row's height for the user's union status at the application frame's width.
    static double rowHeight();

    void gotoPublishAction();
    void checkbuttonAction();
    void rightBtnAction();
    void navLeftButtonAction() override;

    const std::shared_ptr<kit::ui::TableView>& tableView() const { return m_tableView; }
    // The prompt last laid over the screen, while it is there.
    std::shared_ptr<PublishInfoView> publishView() const;

private:
    std::shared_ptr<kit::ui::TableView> createTable();
    std::shared_ptr<kit::ui::View> createCerView();
    void buildNavigationButtons();
    void showIndicator();
    void handleUserWeiXin(const MMReplyEnvelope& reply);
    void showPublishView();

    std::shared_ptr<kit::ui::TableView> m_tableView;
    std::weak_ptr<PublishInfoView> m_publishView;
    std::shared_ptr<kit::ui::View> m_cerView;
    std::shared_ptr<WeiXinModel> m_weixinModel;
    bool m_isFirst = false;
    MMRequestSlot m_userWeiXinRequest;
    kit::ObserverToken m_addWeiXinObserver;
};
