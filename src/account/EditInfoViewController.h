#pragma once
// The logged-in user's profile screen ("个人信息"): the avatar, nickname, introduction and bound
// phone of the stored user record. The user picks a new avatar from the camera or the album
// (scaled to 200 × 200 and uploaded to the asset host's "/upload.php"), edits the two texts in
// EditIntroViewController and saves them with the profile update, binds a phone when none is
// bound, opens the address management and asks to log out (the Mine page logs out). Edits live in
// a working copy of the record until the server has taken them: only then is the record stored.

#include "EditInfoDelegate.h"
#include "EditIntroDelegate.h"
#include "EditPhotoChooser.h"
#include "MMViewController.h"
#include "widgets/UserPictures.h"

#include "kit/base/NotificationCenter.h"
#include "kit/base/RunLoop.h"
#include "kit/base/Value.h"
#include "kit/services/ImagePickerController.h"
#include "kit/ui/ActionSheet.h"
#include "kit/ui/AlertView.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class UploadWaitView;
struct MMReplyEnvelope;

namespace kit {
class HttpTask;
class ImageLoad;
} // namespace kit

namespace kit::ui {
class BarButtonItem;
class Button;
class ImageView;
class Label;
class ScrollView;
class View;
} // namespace kit::ui

class EditInfoViewController : public MMViewController,
                               public EditPhotoDelegate,
                               public kit::ui::ImagePickerDelegate,
                               public EditIntroDelegate,
                               public kit::ui::AlertViewDelegate,
                               public kit::ui::ActionSheetDelegate {
public:
    static constexpr const char* BindPhoneText = "绑定手机";
    static constexpr const char* AvatarImageKey = UserPictures::AvatarImageKey;
    static constexpr double AvatarPixels = 200;

    ~EditInfoViewController() override;

    void setDelegate(std::weak_ptr<EditInfoDelegate> delegate) { m_delegate = std::move(delegate); }

    void viewDidLoad() override;

    // The phone row's text: "绑定手机" in red without a number, else the number with its 4th to
    // 7th characters masked, in black.
    void dealWithTelString(const std::string& tel);
    // Taps on the rows.
    void bindingTel();
    void editNick();
    void editIntro();
    void editHeadImageAction();
    void handleAddressTapClick();
    void logoutAction();

    void introChangedWithEditResult(const std::string& editResult, int64_t type) override;
    void presentEditPhotoViewWithSelectTag(int64_t selectTag) override;
    void dissmissEditPhotoView() override;
    void didFinishPicking(kit::ui::ImagePickerController& picker, const kit::ui::PickedMedia& media) override;
    void didCancel(kit::ui::ImagePickerController& picker) override;

    // Back: asks "是否保存修改" when something was edited.
    void navLeftButtonAction() override;
    void alertViewClickedButtonAtIndex(kit::ui::AlertView& alert, int buttonIndex) override;
    // The confirm button: saves.
    void navRightButtonAction();
    void actionSheetClickedButtonAtIndex(kit::ui::ActionSheet& sheet, int buttonIndex) override;

    const kit::Value& userInfo() const { return m_userInfo; }
    const std::shared_ptr<kit::ui::ImageView>& headView() const { return m_headView; }
    const std::shared_ptr<kit::ui::Label>& nickLabel() const { return m_nickLabel; }
    const std::shared_ptr<kit::ui::Label>& introLabel() const { return m_introLabel; }
    const std::shared_ptr<kit::ui::Label>& telTitleLabel() const { return m_telTitleLabel; }
    const std::shared_ptr<UploadWaitView>& uploadWaitView() const { return m_uploadWaitView; }
    bool isSaving() const { return m_profilePending || m_uploadPending; }

private:
    void initUI();
    void buildUserInfoView();
    void buildAddressRow();
    void buildLogoutButton();
    void initUserInfo();
    void resetLabelFrame();
    void openEditor(int64_t editType, const char* key);
    void showConfirmBtnItem();
    void setConfirmEnabled(bool enabled);
    void popViewController();

    void postHeadImage();
    void handleHeadImageReply(const std::optional<kit::Value>& json);
    void uploadSuccess(const kit::Notification& notification);
    void handleProfileReply(const MMReplyEnvelope& reply);
    void storeSavedTexts();
    void saveStepEnded();
    void showUpload();
    void uploadFinished();
    void uploadFailed();
    void hideUploadWaitView();
    void bangdingTel(const kit::Notification& notification);

    std::weak_ptr<EditInfoDelegate> m_delegate;
    kit::Value m_userInfo;

    std::shared_ptr<kit::ui::ScrollView> m_scrollView;
    std::shared_ptr<kit::ui::View> m_userInfoView;
    std::shared_ptr<kit::ui::ImageView> m_headView;
    std::shared_ptr<kit::ui::Label> m_nickLabel;
    std::shared_ptr<kit::ui::Label> m_nickTitleLabel;
    std::shared_ptr<kit::ui::ImageView> m_nickBottomLine;
    std::shared_ptr<kit::ui::Label> m_introLabel;
    std::shared_ptr<kit::ui::Label> m_introTitleLabel;
    std::shared_ptr<kit::ui::ImageView> m_introBottomLine;
    std::shared_ptr<kit::ui::Label> m_telLabel;
    std::shared_ptr<kit::ui::Label> m_telTitleLabel;
    std::shared_ptr<kit::ui::ImageView> m_telImage;
    std::shared_ptr<kit::ui::View> m_myAddress;
    std::shared_ptr<kit::ui::Button> m_logoutBtn;
    EditPhotoChooser m_photoChooser;
    std::shared_ptr<UploadWaitView> m_uploadWaitView;
    std::shared_ptr<kit::ui::Button> m_confirmButton;
    std::shared_ptr<kit::ui::BarButtonItem> m_rightBtnItem;

    bool m_yetSetHeadImage = false;
    bool m_intro = false;
    bool m_isEdited = false;
    // The parts of the running save that have not answered yet, and whether one failed.
    bool m_profilePending = false;
    bool m_uploadPending = false;
    bool m_uploadedThisSave = false;
    // The server took a new avatar in this save: the stored record is fetched anew once the save
    // has ended, so that it holds the new picture's address and not the old one.
    bool m_avatarChanged = false;
    bool m_saveFailed = false;
    // What the profile update sent, stored once the server has taken it.
    std::string m_sentNick;
    std::string m_sentIntro;

    std::shared_ptr<kit::HttpTask> m_uploadTask;
    // The stored avatar while it downloads.
    std::shared_ptr<kit::ImageLoad> m_avatarLoad;
    std::optional<kit::LoopTaskId> m_closeTimer;
    kit::ObserverToken m_uploadSuccessObserver;
    kit::ObserverToken m_bindingObserver;
};
