#pragma once
// "填写活动信息": the form on which a seller fills in a red-envelope fan activity (its name, start,
// the WeChat id or QQ number fans add, the QQ group, the amount and the number of envelopes),
// checks it and opens the fee step, which publishes it. Opened new from the get-fans hub and the
// activity page, or to change an activity from the seller's detail.
//
// The form fills its own copy of the record: a changed activity reaches the detail's record only
// once the server has taken it, so a form left half-done changes nothing.

#include "MMRequestSlot.h"
#include "MMViewController.h"

#include "kit/ui/TextField.h"

#include <memory>
#include <optional>
#include <string>

class ActivityModel;
class WeiXinModel;

namespace kit::ui {
class Button;
class DatePicker;
class ImageView;
class Label;
class ScrollView;
} // namespace kit::ui

class PublishActivityController : public MMViewController, public kit::ui::TextFieldDelegate {
public:
    static constexpr const char* TimePath = "WsApp/getAcTime";
    static constexpr const char* ProfilePath = "WsApp/getUserWeixin";
    // The kinds of contact fans add.
    static constexpr int64_t WeChatContact = 1;
    static constexpr int64_t QQContact = 2;
    // What the QQ row shows for a seller who has given no QQ number: no contact to send.
    static constexpr const char* NoQQNumber = "暂无";
    static constexpr size_t NameLimit = 20;

    // Both before the view loads. Edit mode keeps the activity's ids and start; `model` is the
    // detail's record, which gets the published activity once the server has taken it.
    void setIsUpdate(bool isUpdate) { m_isUpdate = isUpdate; }
    bool isUpdate() const { return m_isUpdate; }
    void setActivityModel(std::shared_ptr<ActivityModel> model);
    // The record the form fills (its own copy in edit mode).
    const std::shared_ptr<ActivityModel>& activityModel() const { return m_activityModel; }

    void viewDidLoad() override;

    // The contact rows.
    void setWXSelect();
    void setQQSelect();
    // "修改"/"添加" of a contact row: the seller's profile form, which sends the numbers back.
    void confirmAction(int64_t getfansType);
    // The time section's "修改": opens the date picker.
    void updateTime();
    // The picker's toolbar: Done takes the picked start, Cancel keeps the one before.
    void doneAction();
    void cancelAction();
    // "确认，下一步".
    void nextAction();
    void resignFirstResp();

    int64_t getfansType() const { return m_getfansType; }
    double timeInterval() const { return m_timeInterval; }
    const std::shared_ptr<WeiXinModel>& weiXinModel() const { return m_weiXinModel; }
    const std::shared_ptr<kit::ui::DatePicker>& datePicker() const { return m_datePicker; }

    bool shouldChangeCharacters(kit::ui::TextField& field, kit::ui::TextRange range,
                                const std::string& replacement) override;
    void textFieldDidBeginEditing(kit::ui::TextField& field) override;
    void textFieldDidEndEditing(kit::ui::TextField& field) override;
    bool textFieldShouldReturn(kit::ui::TextField& field) override;

private:
    struct ContactRow;

    void buildScrollView();
    double buildNameSection(double top);
    double buildTimeSection(double top);
    double buildContactSection(double top);
    double buildQunSection(double top);
    double buildCountSection(double top);
    void buildBottomBar();
    void fillFromRecord();
    std::shared_ptr<kit::ui::View> section(double top, double height, const std::string& title, double titleSize);
    std::shared_ptr<kit::ui::TextField> inputField(const kit::ui::Rect& frame, double fontSize);
    std::shared_ptr<kit::ui::View> buildTimeToolbar();
    ContactRow buildContactRow(kit::ui::View& section, double top, const std::string& title, int64_t type);
    void showChosenContact();

    void getAcTime();
    void handleAcTime(const MMReplyEnvelope& reply);
    void getUserWeiXin();
    void handleUserWeiXin(const MMReplyEnvelope& reply);
    void showStart(double start);

    // The contact number of the chosen row ("暂无" is none).
    std::string chosenContact() const;
    void writeRecord();
    bool verifyAction();
    void gotoPayViewController();
    // The published activity replaces the detail's record.
    void applyPublished(const std::shared_ptr<ActivityModel>& published);
    void moveForm(double offsetY, double duration);
    void blankAlert(const std::string& text);

    bool m_isUpdate = false;
    std::shared_ptr<ActivityModel> m_activityModel;
    std::shared_ptr<ActivityModel> m_openerModel;
    std::shared_ptr<WeiXinModel> m_weiXinModel;
    int64_t m_getfansType = WeChatContact;
    double m_timeInterval = 0;
    std::optional<double> m_startTime;
    std::optional<double> m_endTime;
    bool m_timeCancelled = false;
    double m_scrollHeight = 0;

    std::shared_ptr<kit::ui::ScrollView> m_scrollView;
    std::shared_ptr<kit::ui::View> m_nameView;
    std::shared_ptr<kit::ui::View> m_timeView;
    std::shared_ptr<kit::ui::View> m_getFansView;
    std::shared_ptr<kit::ui::View> m_qunView;
    std::shared_ptr<kit::ui::View> m_countView;
    std::shared_ptr<kit::ui::TextField> m_nameText;
    std::shared_ptr<kit::ui::TextField> m_timeText;
    std::shared_ptr<kit::ui::TextField> m_wxText;
    std::shared_ptr<kit::ui::TextField> m_qqText;
    std::shared_ptr<kit::ui::TextField> m_qunText;
    std::shared_ptr<kit::ui::TextField> m_moneyText;
    std::shared_ptr<kit::ui::TextField> m_countText;
    std::shared_ptr<kit::ui::DatePicker> m_datePicker;
    std::shared_ptr<kit::ui::ImageView> m_selectImg1;
    std::shared_ptr<kit::ui::ImageView> m_selectImg2;
    std::shared_ptr<kit::ui::Label> m_wxLabel;
    std::shared_ptr<kit::ui::Label> m_qqLabel;
    std::shared_ptr<kit::ui::Button> m_confirmBtn1;
    std::shared_ptr<kit::ui::Button> m_confirmBtn2;
    std::shared_ptr<kit::ui::Button> m_nextBtn;

    MMRequestSlot m_timeRequest;
    MMRequestSlot m_profileRequest;
};
