#pragma once
// The join area at the bottom of the activity preview. By the activity's status it shows the form
// in which a participant joins with his QQ number (typed twice), the task view, or a strip that says
// the task is done, the activity is full or it has ended; with the task done the group number shows
// in the tip bar with a copy button, and after the end the finished-activity view follows for a
// participant who did the task and for the activity's own seller. The preview feeds it from its
// replies.

#include "kit/base/Value.h"
#include "kit/ui/TextField.h"
#include "kit/ui/View.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class ActivityEndView;
class JoiningAcView;
class WSActivityModel;

namespace kit::ui {
class Button;
class ImageView;
class Label;
} // namespace kit::ui

class JoinActivityView : public kit::ui::View, public kit::ui::TextFieldDelegate {
public:
    static constexpr double TipHeight = 34.5;
    static constexpr double FinishHeight = 46.5;

    static std::shared_ptr<JoinActivityView> initWithFrame(const kit::ui::Rect& frame);
    explicit JoinActivityView(const kit::ui::Rect& frame);
    std::string className() const override { return "JoinActivityView"; }

    // The activity; the first record set builds the area by its status, later ones are ignored.
    void setAcModel(std::shared_ptr<WSActivityModel> record);
    const std::shared_ptr<WSActivityModel>& acModel() const { return m_acModel; }
    // The number of the QQ group (not the user's QQ number).
    void setQq_number(std::string groupNumber);
    const std::string& qq_number() const { return m_qqNumber; }
    void setAdd_ws_count(std::string count);
    void setUserDic(kit::Value userDic);
    // {"my_score", "screen_list"}, for the finished-activity view.
    void setScoreInfo_dic(kit::Value scoreInfo);
    const kit::Value& scoreInfo_dic() const { return m_scoreInfo; }
    // Runs when either QQ field starts editing (the preview scrolls up).
    void setEditingBlock(std::function<void()> block) { m_editingBlock = std::move(block); }

    // The join button and the group row's copy button.
    void joinBtnAction(kit::ui::Button& sender);
    void textFieldDidBeginEditing(kit::ui::TextField& field) override;
    void touchesBegan(const kit::ui::Touches& touches) override;

    const std::shared_ptr<kit::ui::View>& tipView() const { return m_tipView; }
    const std::shared_ptr<kit::ui::View>& notJoinView() const { return m_notJoinView; }
    const std::shared_ptr<JoiningAcView>& joiningView() const { return m_joiningView; }
    const std::shared_ptr<kit::ui::View>& finishView() const { return m_finishView; }
    const std::shared_ptr<ActivityEndView>& endView() const { return m_endView; }
    const std::shared_ptr<kit::ui::Label>& qunLabel() const { return m_qunLabel; }
    const std::shared_ptr<kit::ui::Button>& copyButton() const { return m_copyButton; }
    const std::shared_ptr<kit::ui::Button>& joinButton() const { return m_joinButton; }
    const std::string& lastError() const { return m_lastError; }

private:
    void getTipView();
    void getNotJoinView();
    void buildNotJoinHeader();
    std::shared_ptr<kit::ui::TextField> qqField(double y, const char* placeholder);
    void getJoiningView();
    void getFinishView(int64_t type);
    void createStatusWithDesc(const std::string& desc, const std::string& imageName,
                              const std::shared_ptr<View>& strip);
    void getJoinQunView(const std::string& groupNumber);
    void addEndView();
    bool viewerIsOrganiser() const;
    // Login and a bound phone come first for both buttons; false after the prompt.
    bool userMayJoin();
    void join();
    void copyGroupNumber();
    void joined(const std::string& qqNumber);
    void taskDone(const kit::Value& data);
    void endEditing();

    std::shared_ptr<WSActivityModel> m_acModel;
    std::string m_qqNumber;
    std::string m_addWsCount;
    kit::Value m_userDic;
    kit::Value m_scoreInfo;
    std::function<void()> m_editingBlock;
    std::string m_lastError;
    // The QQ number the user joined with here; the copy note of the task view carries it.
    std::string m_joinedQQ;

    std::shared_ptr<kit::ui::View> m_tipView;
    std::shared_ptr<kit::ui::ImageView> m_infoIcon;
    std::shared_ptr<kit::ui::Label> m_tipHint;
    std::shared_ptr<kit::ui::Label> m_qunLabel;
    std::shared_ptr<kit::ui::Button> m_copyButton;
    std::shared_ptr<kit::ui::View> m_notJoinView;
    std::shared_ptr<kit::ui::TextField> m_qqField;
    std::shared_ptr<kit::ui::TextField> m_againField;
    std::shared_ptr<kit::ui::Button> m_joinButton;
    std::shared_ptr<JoiningAcView> m_joiningView;
    std::shared_ptr<kit::ui::View> m_finishView;
    std::shared_ptr<ActivityEndView> m_endView;
};
