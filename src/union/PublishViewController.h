#pragma once
// "完善微商信息": the form in which a seller enters or edits the WeChat profile the server shows
// after its audit: avatar and QR-code pictures (each uploaded right after it is chosen, the form
// keeps the image ids the server answers), WeChat id, QQ number, WeChat name and description.
// Type 1 makes a new profile (the my-micro-business screen hears "addWeiXin"), type 2 edits the
// profile it was given and hands the result to its block. The form edits its own copy of the
// texts: the opener's profile record takes them only once the server has accepted the profile.

#include "app/MMRequestSlot.h"
#include "app/MMViewController.h"
#include "widgets/EditPhotoChooser.h"

#include "kit/base/RunLoop.h"
#include "kit/net/ImageLoader.h"
#include "kit/services/ImagePickerController.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TextField.h"
#include "kit/ui/TextView.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class UploadWaitView;
class WeiXinModel;
struct MMReplyEnvelope;

namespace kit {
class HttpTask;
}

class PublishViewController : public MMViewController,
                              public kit::ui::TextFieldDelegate,
                              public kit::ui::TextViewDelegate,
                              public EditPhotoDelegate,
                              public kit::ui::ImagePickerDelegate {
public:
    static constexpr int64_t NewProfile = 1;
    static constexpr int64_t ExistingProfile = 2;
    static constexpr int64_t AvatarImage = 1;
    static constexpr int64_t QRCodeImage = 2;
    // The only seller channel profiles are published in.
    static constexpr int64_t ChannelId = 5;
    static constexpr size_t TextLimit = 20;
    static constexpr size_t DescLimit = 300;

    using Block = std::function<void(const std::shared_ptr<WeiXinModel>&)>;

    ~PublishViewController() override;

    void setType(int64_t type) { m_type = type; }
    int64_t type() const { return m_type; }
    void setFromController(int64_t fromController) { m_fromController = fromController; }
    int64_t fromController() const { return m_fromController; }
    void setIsFirst(bool isFirst) { m_isFirst = isFirst; }
    bool isFirst() const { return m_isFirst; }
    // The profile to edit; its picture ids become the form's, so it can be published again
    // without choosing new pictures.
    void setWeixinModel(std::shared_ptr<WeiXinModel> model);
    const std::shared_ptr<WeiXinModel>& weixinModel() const { return m_weixinModel; }
    void setBlock(Block block) { m_block = std::move(block); }
    const Block& block() const { return m_block; }

    void viewDidLoad() override;

    // A tap on a picture: 1 the avatar, 2 the QR code.
    void addPicture(int64_t imageType);
    void editHeadImageAction();
    void dissmissEditPhotoView() override;
    void presentEditPhotoViewWithSelectTag(int64_t selectTag) override;
    void didFinishPicking(kit::ui::ImagePickerController& picker, const kit::ui::PickedMedia& media) override;
    void didCancel(kit::ui::ImagePickerController& picker) override;
    // Uploads the picture of that type shown in the form now.
    void postHeadImage(int64_t imageType);

    // The first failing check shows its message; false then.
    bool checkAction();
    void publishAction();
    void keyboardHide();

    bool shouldChangeCharacters(kit::ui::TextField& field, kit::ui::TextRange range,
                                const std::string& replacement) override;
    bool textFieldShouldReturn(kit::ui::TextField& field) override;
    bool shouldChangeText(kit::ui::TextView& view, kit::ui::TextRange range, const std::string& replacement) override;
    void textViewDidBeginEditing(kit::ui::TextView& view) override;
    void textViewDidEndEditing(kit::ui::TextView& view) override;

    const std::shared_ptr<kit::ui::ScrollView>& scrollView() const { return m_scrollView; }
    const std::shared_ptr<kit::ui::TextField>& weixinIdText() const { return m_weixinIdText; }
    const std::shared_ptr<kit::ui::TextField>& qqIdText() const { return m_qqIdText; }
    const std::shared_ptr<kit::ui::TextField>& weixinNameText() const { return m_weixinNameText; }
    const std::shared_ptr<kit::ui::TextView>& descText() const { return m_descText; }
    const std::shared_ptr<kit::ui::ImageView>& avatarImg() const { return m_avatarImg; }
    const std::shared_ptr<kit::ui::ImageView>& qrcodeImg() const { return m_qrcodeImg; }
    const std::shared_ptr<kit::ui::Button>& publishButton() const { return m_publishButton; }
    const std::shared_ptr<UploadWaitView>& uploadWaitView() const { return m_uploadWaitView; }
    int64_t avatarId() const { return m_avatarId; }
    int64_t qrcodeId() const { return m_qrcodeId; }
    double scrollHeight() const { return m_scrollHeight; }

private:
    void createUI();
    double buildTextFields(double width);
    double buildPictures(double width, double top);
    double buildNameAndDescription(double width, double top);
    double buildPublishButton(double width, double top);
    std::shared_ptr<kit::ui::TextField> addTextField(const kit::ui::Rect& frame);
    std::shared_ptr<kit::ui::Label> addLabel(const kit::ui::Rect& frame, const std::string& text);
    std::shared_ptr<kit::ui::ImageView> addPictureView(const kit::ui::Rect& frame, int64_t imageType);
    void prefill();

    std::shared_ptr<kit::ui::ImageView>& pictureView(int64_t imageType);
    void handleUpload(int64_t imageType, std::optional<int64_t> imgId);
    void requestPublish();
    void handlePublish(const MMReplyEnvelope& reply);
    void applyPublishedTexts();

    void showUpload();
    void uploadFailed();
    void uploadFinished();
    void hideUploadWaitView();
    void finishPublish();
    void gotoBusinessAction();

    std::shared_ptr<kit::ui::ScrollView> m_scrollView;
    std::shared_ptr<kit::ui::Label> m_setLabel;
    std::shared_ptr<kit::ui::Label> m_topLine;
    std::shared_ptr<kit::ui::TextField> m_weixinIdText;
    std::shared_ptr<kit::ui::TextField> m_qqIdText;
    std::shared_ptr<kit::ui::ImageView> m_avatarImg;
    std::shared_ptr<kit::ui::ImageView> m_qrcodeImg;
    std::shared_ptr<kit::ui::TextField> m_weixinNameText;
    std::shared_ptr<kit::ui::TextView> m_descText;
    std::shared_ptr<kit::ui::Button> m_publishButton;
    std::shared_ptr<UploadWaitView> m_uploadWaitView;
    EditPhotoChooser m_photoChooser;

    // "weixin_id" of the user's union data: the WeChat id when the profile names none.
    std::string m_weixinId;
    int64_t m_avatarId = 0;
    int64_t m_qrcodeId = 0;
    int64_t m_channelId = 0;
    int64_t m_imageType = AvatarImage;
    double m_scrollHeight = 0;
    bool m_isFirst = false;
    int64_t m_type = 0;
    int64_t m_fromController = 0;
    std::shared_ptr<WeiXinModel> m_weixinModel;
    Block m_block;

    // The texts of the running publish, which the profile takes once the server accepts them.
    std::string m_sentWeixinId;
    std::string m_sentQQ;
    std::string m_sentName;
    std::string m_sentDesc;

    std::shared_ptr<kit::HttpTask> m_uploadTask;
    // What the uploading picture's view showed before, shown again when the upload fails.
    kit::ui::ImagePtr m_uploadPrevious;
    std::shared_ptr<kit::ImageLoad> m_avatarLoad;
    std::shared_ptr<kit::ImageLoad> m_qrcodeLoad;
    std::optional<kit::LoopTaskId> m_hideTimer;
    MMRequestSlot m_publishRequest;
};
