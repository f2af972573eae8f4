#pragma once
// The task of a participant who has joined an activity, inside the join area: the task text with
// today's greeting code, the seller to add (avatar, name, half of the id), "获取露米码" (copies the
// seller's id and tells how to get the seller's code) and "输入露米码", which opens the code field;
// a typed code goes out on "提交" only, and a correct one reveals the group number.

#include "kit/base/Value.h"
#include "kit/ui/View.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>

namespace kit {
class ImageLoad;
}

namespace kit::ui {
class Button;
class ImageView;
class Label;
class TextField;
} // namespace kit::ui

class JoiningAcView : public kit::ui::View {
public:
    // Runs with the code reply's data ("qun_number") once the user has closed the confirmation.
    using SumbitBlock = std::function<void(const kit::Value& data)>;

    static constexpr const char* GetCodeTitle = "获取露米码";
    static constexpr const char* InputCodeTitle = "输入露米码";
    static constexpr const char* SubmitTitle = "提交";
    static constexpr const char* CancelInputTitle = "取消输入";

    static std::shared_ptr<JoiningAcView> initWithFrame(const kit::ui::Rect& frame);
    explicit JoiningAcView(const kit::ui::Rect& frame);
    ~JoiningAcView() override;
    std::string className() const override { return "JoiningAcView"; }

    // The activity, sent as "ac_id" with the code and the copy note.
    void setActivity_id(std::string activityId) { m_activityId = std::move(activityId); }
    const std::string& activity_id() const { return m_activityId; }
    // The QQ number the user joined with, sent with the copy note.
    void setQq_number(std::string qqNumber) { m_qqNumber = std::move(qqNumber); }
    const std::string& qq_number() const { return m_qqNumber; }
    // The seller to add: "wx_avatar_img", "account_nick_name", "account_id", "account_type" (1 WeChat).
    void setUserDic(kit::Value userDic);
    const kit::Value& userDic() const { return m_userDic; }
    // How many seller codes the task needs; empty means one.
    void setAdd_ws_count(std::string count);
    void setSumbitBlock(SumbitBlock block) { m_sumbitBlock = std::move(block); }

    void btnAction(kit::ui::Button& sender);
    void textFieldDidChange();
    void sumbitCode();
    void cancelInput();
    // Today's greeting code: month and day of "MM-dd" without the month's leading zero (5 March is 305).
    static std::string getDateString();
    void touchesBegan(const kit::ui::Touches& touches) override;

    const std::shared_ptr<kit::ui::Label>& taskLabel() const { return m_taskLabel; }
    const std::shared_ptr<kit::ui::Label>& nameLabel() const { return m_nameLabel; }
    const std::shared_ptr<kit::ui::Label>& idLabel() const { return m_idLabel; }
    const std::shared_ptr<kit::ui::ImageView>& avatar() const { return m_avatar; }
    const std::shared_ptr<kit::ui::Button>& getCodeButton() const { return m_getCodeButton; }
    const std::shared_ptr<kit::ui::Button>& inputCodeButton() const { return m_inputCodeButton; }
    const std::shared_ptr<kit::ui::TextField>& codeField() const { return m_codeField; }

private:
    void buildTaskStrip();
    void buildSellerRow();
    void buildCodeButtons();
    std::shared_ptr<kit::ui::Button> codeButton(const char* title, const kit::ui::Color& titleColor, double x);
    void setLabelWithstring(const std::string& text);
    void getSellerCode();
    void showCodeField();
    void makeCodeField();
    void setInputTitle(const std::string& title);

    std::string m_activityId;
    std::string m_qqNumber;
    kit::Value m_userDic;
    SumbitBlock m_sumbitBlock;
    std::shared_ptr<kit::ui::Label> m_taskLabel;
    std::shared_ptr<kit::ui::View> m_sellerRow;
    std::shared_ptr<kit::ui::ImageView> m_avatar;
    std::shared_ptr<kit::ImageLoad> m_avatarLoad;
    std::shared_ptr<kit::ui::Label> m_nameLabel;
    std::shared_ptr<kit::ui::Label> m_idLabel;
    std::shared_ptr<kit::ui::Button> m_getCodeButton;
    std::shared_ptr<kit::ui::Button> m_inputCodeButton;
    std::shared_ptr<kit::ui::TextField> m_codeField;
};
