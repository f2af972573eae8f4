#pragma once
// The preview of one red-envelope activity, for a participant or for the seller who organises it:
// in one scroll view the organiser strip, the activity card with its countdown and the join area
// (join, tasks, group number; rating, screenshots and report once it ended). Below it a participant
// has one share button; the organiser has a share button and a screenshot upload instead.
//
// Opened from an activity list row or its "预览红包活动" button (flag 0), and from the seller's own
// activity detail (flag 1: the record is then replaced by the first one of the list reply).

#include "ActivitySharePanel.h"
#include "MMRequestSlot.h"
#include "MMViewController.h"
#include "ShareViewDelegate.h"

#include "kit/base/NotificationCenter.h"
#include "kit/base/Timer.h"
#include "kit/base/Value.h"
#include "kit/net/HttpClient.h"
#include "kit/services/MultiImagePickerController.h"
#include "kit/ui/Image.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ActivityCellView;
class JoinActivityView;
class PreHeadView;
class UploadWaitView;
class WSActivityModel;

namespace kit::ui {
class Button;
class ScrollView;
} // namespace kit::ui

class ActivityPreController : public MMViewController,
                              public ShareViewDelegate,
                              public kit::ui::MultiImagePickerDelegate {
public:
    static constexpr const char* ScreenTitle = "预览红包活动";
    // Kept free below the scroll view for the share controls.
    static constexpr double ShareAreaHeight = 115;
    static constexpr int64_t MaxScreenshots = 9;

    void setAcModel(std::shared_ptr<WSActivityModel> acModel) { m_acModel = std::move(acModel); }
    const std::shared_ptr<WSActivityModel>& acModel() const { return m_acModel; }
    // 1: the record came from the seller's own detail and is replaced by the list reply's first.
    void setFlag(int64_t flag) { m_flag = flag; }
    int64_t flag() const { return m_flag; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // "kGetActivityInfo": back to the top and the viewer's group information again.
    void getAcInfo();
    void refreshCountDownAction();
    void shareAction();
    void uploadAction();
    // Sends the picked screenshots (delete flag 0), or asks the server to clear them (1).
    void upload(const std::vector<kit::ui::ImagePtr>& images, int64_t isDelete);

    void dissmissShareView() override;
    void presentShareTextViewController(int64_t shareType) override;

    void didFinishPicking(kit::ui::MultiImagePickerController& picker,
                          const std::vector<kit::ui::ImagePtr>& images) override;
    void didCancel(kit::ui::MultiImagePickerController& picker) override;

    // What the screen shows.
    const std::shared_ptr<kit::ui::ScrollView>& scrollView() const { return m_scrollView; }
    const std::shared_ptr<PreHeadView>& headView() const { return m_headView; }
    const std::shared_ptr<ActivityCellView>& cellView() const { return m_cellView; }
    const std::shared_ptr<JoinActivityView>& joinView() const { return m_joinView; }
    const std::shared_ptr<kit::ui::Button>& shareButton() const { return m_shareBtn; }
    const std::shared_ptr<kit::ui::Button>& uploadButton() const { return m_uploadBtn; }
    const std::shared_ptr<UploadWaitView>& uploadWaitView() const { return m_uploadWaitView; }
    const kit::Value& shareDictionary() const { return m_shareDic; }
    bool isRequesting() const { return m_listRequest.isRunning() || m_groupRequest.isRunning(); }

private:
    bool viewerIsOrganiser() const;
    bool isWideScreen() const;
    void buildScrollView();
    void buildCard(double y);
    void buildJoinArea(double y);
    void buildShareButton();
    void buildOrganiserBar();
    std::shared_ptr<kit::ui::Button> makeBarButton(const std::string& title, const std::string& image, double x);
    void scrollForEditing();
    void startCountDown();

    void requestActivityList();
    void requestGroupInfo();
    void handleActivityList(const MMReplyEnvelope& reply);
    void handleGroupInfo(const MMReplyEnvelope& reply);
    void removeIndicator();

    void showUpload();
    void handleUpload(const std::optional<kit::Value>& reply);

    std::shared_ptr<WSActivityModel> m_acModel;
    int64_t m_flag = 0;
    kit::Value m_shareDic = kit::Value::object();
    kit::Value m_score;
    kit::Value m_screenList = kit::Value::array();
    double m_buttonWidth = 0;

    std::shared_ptr<kit::ui::ScrollView> m_scrollView;
    std::shared_ptr<PreHeadView> m_headView;
    std::shared_ptr<ActivityCellView> m_cellView;
    std::shared_ptr<JoinActivityView> m_joinView;
    std::shared_ptr<kit::ui::Button> m_shareBtn;
    std::shared_ptr<kit::ui::View> m_organiserBar;
    std::shared_ptr<kit::ui::Button> m_uploadBtn;
    ActivitySharePanel m_sharePanel;
    std::shared_ptr<UploadWaitView> m_uploadWaitView;
    std::shared_ptr<kit::HttpTask> m_uploadTask;
    kit::Timer m_uploadBoxHide;

    MMRequestSlot m_listRequest;
    MMRequestSlot m_groupRequest;
    kit::ObserverToken m_acInfoObserver;
};
