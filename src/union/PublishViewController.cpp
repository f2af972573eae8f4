/*
 * Lays out a scrolling form for a seller profile, fills it from the stored profile and uploads a
 * newly picked avatar or QR picture as soon as it is chosen. viewDidLoad builds the form block by
 * block and ends in prefill(), so the type and the model have to be set before the view loads. A
 * tap on a picture leads through addPicture, the chooser and didFinishPicking to postHeadImage,
 * and the id that reaches handleUpload replaces the one taken from the model. Both pictures share
 * one upload task, one remembered previous picture and one current picture kind.
 */
#include "PublishViewController.h"

#include "MicroBusinessViewController.h"
#include "WsImageUpload.h"
#include "WsUnionInfo.h"

#include "app/AppNavigation.h"
#include "net/AppConfig.h"
#include "net/MMHTTPRequest.h"
#include "net/MMReplyEnvelope.h"
#include "store/WeiXinModel.h"
#include "widgets/BundlePicture.h"
#include "widgets/UIImage_Util.h"
#include "widgets/UILabel_Utils.h"
#include "widgets/UploadWaitView.h"
#include "widgets/UserPictures.h"
#include "widgets/Utils.h"

#include "kit/base/AppContext.h"
#include "kit/net/HttpClient.h"
#include "kit/ui/Button.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"

#include <nlohmann/json.hpp>

using namespace kit::ui;

namespace {

constexpr double PictureButtonSide = 51;
constexpr double UploadedSide = 200;
const Color Grey155 = Color::fromRGB(155, 155, 155);
const Color Grey204 = Color::fromRGB(204, 204, 204);

} // namespace

PublishViewController::~PublishViewController() {
    if (m_uploadTask) {
        m_uploadTask->cancel();
    }
    // Either load may be null: a form for a new profile starts none, and a fresh pick drops the
    // one it replaces.
    for (const auto& load : {m_avatarLoad, m_qrcodeLoad}) {
        if (load) {
            load->cancel();
        }
    }
    // The loop belongs to the application and outlives this screen, so a timer left in it would
    // still fire after the screen is gone.
    if (m_hideTimer) {
        kit::AppContext::current().loop().cancel(*m_hideTimer);
    }
}

// Takes over the stored picture ids, so a picture the user leaves alone keeps its id; without a
// model both are 0. A call after an upload would overwrite the id that upload brought.
void PublishViewController::setWeixinModel(std::shared_ptr<WeiXinModel> model) {
    m_weixinModel = std::move(model);
    m_avatarId = m_weixinModel ? m_weixinModel->wx_avatar_img_id : 0;
    m_qrcodeId = m_weixinModel ? m_weixinModel->qr_code_img_id : 0;
}

void PublishViewController::viewDidLoad() {
    MMViewController::viewDidLoad();
    setTitle("完善微商信息");
    m_scrollView = std::make_shared<ScrollView>(view()->bounds());
    m_scrollView->setBackgroundColor(Color::clear());
    m_scrollView->setPagingEnabled(false);
    m_scrollView->setDelegate(weakSelf<PublishViewController>());
    // The screen owns the scroll view, which owns the recognizer, so a strong pointer in the
    // handler would close a cycle and keep the screen alive.
    auto weak = weakSelf<PublishViewController>();
    auto tap = std::make_shared<TapGestureRecognizer>([weak](auto&) {
        if (auto screen = weak.lock()) {
            screen->keyboardHide();
        }
    });
    // The recognizer covers the whole form; this lets the same tap still reach the button or field
    // beneath it.
    tap->setCancelsTouchesInView(false);
    m_scrollView->addGestureRecognizer(tap);
    view()->addSubview(m_scrollView);
    createUI();
}

std::shared_ptr<Label> PublishViewController::addLabel(const Rect& frame, const std::string& text) {
    auto label = UILabel_Utils::defLabelWithFrame(frame, Font::system(14));
    label->setTextColor(Grey155);
    label->setText(text);
    m_scrollView->addSubview(label);
    return label;
}

std::shared_ptr<TextField> PublishViewController::addTextField(const Rect& frame) {
    auto field = std::make_shared<TextField>(frame);
    field->setBorderStyle(TextBorderStyle::RoundedRect);
    field->setFont(Font::system(14));
    field->setTextColor(Color::grey(85));
    field->setDelegate(weakSelf<PublishViewController>());
    m_scrollView->addSubview(field);
    return field;
}

std::shared_ptr<ImageView> PublishViewController::addPictureView(const Rect& frame, int64_t imageType) {
    auto picture = std::make_shared<ImageView>(frame);
    picture->setImage(bundlePicture("add_picture.png"));
    picture->setCornerRadius(5);
    picture->setClipsToBounds(true);
    picture->setBorderWidth(0.5);
    picture->setBorderColor(Grey204);
    // The tap recognizer added below depends on the picture accepting touches.
    picture->setUserInteractionEnabled(true);
    auto weak = weakSelf<PublishViewController>();
    // Both pictures use this handler; the captured imageType tells addPicture which one was
    // tapped.
    picture->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak, imageType](auto&) {
        if (auto screen = weak.lock()) {
            screen->addPicture(imageType);
        }
    }));
    m_scrollView->addSubview(picture);
    return picture;
}

void PublishViewController::createUI() {
    double width = Screen::current().applicationFrame().width();
    // Each build step returns the bottom edge of its last view, and the next one starts from
    // there, so a change of height in one block moves everything below it.
    double top = buildTextFields(width);
    top = buildPictures(width, top);
    top = buildNameAndDescription(width, top);
    m_scrollHeight = buildPublishButton(width, top) + 64;
    // A content width of 0 leaves nothing to scroll sideways.
    m_scrollView->setContentSize({0, m_scrollHeight});
    // Runs after all the build steps, since it writes to their fields without a null test.
    prefill();
    if (Utils::getNightModeStatus()) {
        // Added to the view and not to the scroll view, so the night picture lies over the form
        // and stays put while the form scrolls.
        view()->addSubview(Utils::nightModeImageViewWithFrame(view()->bounds()));
    }
}

// The offsets add up to a bottom edge of 206.5: the heading ends at 55, the line at 60.5, the
// first field at 133.5, the second label at 163.5 and the second field 43 points later.
double PublishViewController::buildTextFields(double width) {
    m_setLabel =
        addLabel({20, 15, width - 40, 40}, "完善微商信息后，你的微信号才可以在露米购物助手平台展示，被百万用户访问!");
    m_setLabel->setNumberOfLines(2);
    m_setLabel->setTextAlignment(TextAlignment::Center);
    m_topLine = UILabel_Utils::defLabelWithFrame({0, m_setLabel->frame().maxY() + 5, width, 0.5}, std::nullopt);
    m_topLine->setBackgroundColor(Grey204);
    m_scrollView->addSubview(m_topLine);
    auto idLabel = addLabel({20, m_topLine->frame().maxY() + 10, 90, 20}, "你的微信号:");
    m_weixinIdText = addTextField({20, idLabel->frame().maxY() + 5, width - 40, 38});
    auto qqLabel = addLabel({20, m_weixinIdText->frame().maxY() + 10, 90, 20}, "你的QQ号:");
    m_qqIdText = addTextField({20, qqLabel->frame().maxY() + 5, width - 40, 38});
    m_qqIdText->setKeyboardType(KeyboardType::NumberPad);
    return m_qqIdText->frame().maxY();
}

double PublishViewController::buildPictures(double width, double top) {
    auto avatarLabel = addLabel({width / 2 - 81, top + 15, 60, 20}, "微信头像");
    // The offset 81 is the picture's side of 51 plus 30, so the two pictures keep 30 points each
    // from the middle. At a width of 320 they cover 79 to 130 and 190 to 241.
    m_avatarImg = addPictureView(
        {width / 2 - 81, avatarLabel->frame().maxY() + 5, PictureButtonSide, PictureButtonSide}, AvatarImage);
    auto qrLabel = addLabel({width / 2 + 30, top + 15, 60, 20}, "二维码");
    m_qrcodeImg = addPictureView({width / 2 + 30, qrLabel->frame().maxY() + 5, PictureButtonSide, PictureButtonSide},
                                 QRCodeImage);
    auto note = addLabel({20, m_avatarImg->frame().maxY() + 21.5, 20, 20}, "注:");
    note->setTextColor(Color::fromRGB(44, 44, 44));
    auto hint =
        addLabel({note->frame().maxX() + 5, m_avatarImg->frame().maxY() + 22, 200, 20}, "图片小于200K, JPG/PNG均可");
    return hint->frame().maxY();
}

double PublishViewController::buildNameAndDescription(double width, double top) {
    auto nameLabel = addLabel({20, top + 15, 200, 20}, "请输入微信名称");
    m_weixinNameText = addTextField({20, nameLabel->frame().maxY() + 5, width - 40, 42});
    auto descLabel = addLabel({20, m_weixinNameText->frame().maxY() + 15, 200, 20}, "微信号描述");
    m_descText = std::make_shared<TextView>(Rect{20, descLabel->frame().maxY() + 5, width - 40, 78});
    m_descText->setCornerRadius(2.5);
    m_descText->setBorderWidth(0.5);
    m_descText->setBorderColor(Grey204);
    m_descText->setFont(Font::system(14));
    m_descText->setTextColor(Color::fromRGB(130, 130, 130));
    m_descText->setDelegate(weakSelf<PublishViewController>());
    m_scrollView->addSubview(m_descText);
    auto limit = addLabel({width - 80, m_descText->frame().maxY() + 5, 60, 20}, "最多300字");
    limit->setFont(Font::system(12));

    // The 25 points leave room for the limit label, which starts 5 below the text box and is 20
    // high.
    auto shotsLabel = addLabel({20, m_descText->frame().maxY() + 25, 200, 20}, "上传商品截图:");
    auto shots = Button::make(ButtonType::Custom, {20, shotsLabel->frame().maxY() + 5, width - 40, 40});
    shots->setTitle("立即上传");
    shots->setCornerRadius(3);
    shots->setBackgroundColor(Color::fromRGB(231, 231, 231));
    // The button has no handler and stays disabled; the note beneath it tells the user why.
    shots->setEnabled(false);
    m_scrollView->addSubview(shots);
    auto icon = std::make_shared<ImageView>(Rect{width / 4, shots->frame().maxY() + 7, 16.5, 16.5});
    icon->setImage(bundlePicture("develop_small_icon.png"));
    m_scrollView->addSubview(icon);
    auto developing = addLabel({icon->frame().maxX() + 8, shots->frame().maxY() + 6, 200, 20}, "正在开发中, 敬请期待!");
    return developing->frame().maxY();
}

double PublishViewController::buildPublishButton(double width, double top) {
    m_publishButton = Button::make(ButtonType::Custom, {0, top + 15, width, 47});
    m_publishButton->setTitle("免费发布微信号");
    m_publishButton->setImage(bundlePicture("publish_icon.png"));
    m_publishButton->setImageEdgeInsets({0, 0, 0, 10});
    m_publishButton->titleLabel()->setFont(Font::system(18));
    m_publishButton->setTitleColor(Color::white());
    m_publishButton->setTintColor(Color::white());
    m_publishButton->setBackgroundColor(Color::fromRGB(255, 56, 61));
    auto weak = weakSelf<PublishViewController>();
    m_publishButton->addTarget(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto screen = weak.lock()) {
            screen->publishAction();
        }
    });
    m_scrollView->addSubview(m_publishButton);
    return m_publishButton->frame().maxY();
}

// Fills the fields in layers: the union info gives the QQ number first, an existing profile then
// replaces it with its own, and the WeChat id falls back to the union info last.
void PublishViewController::prefill() {
    m_weixinIdText->setText(m_weixinModel ? m_weixinModel->weixin_id : std::string());
    m_weixinId = WsUnionInfo::text("weixin_id");
    m_qqIdText->setText(WsUnionInfo::text("qq_number"));
    if (m_type == ExistingProfile) {
        m_weixinNameText->setText(m_weixinModel ? m_weixinModel->weixin_name : std::string());
        m_qqIdText->setText(m_weixinModel ? m_weixinModel->qq_number : std::string());
        m_descText->setText(m_weixinModel ? m_weixinModel->desc : std::string());
        if (m_weixinModel) {
            ImagePtr placeholder = bundlePicture("add_picture.png");
            // The user's own seller pictures.
            auto pictures = UserPictures::shared();
            // The loads are kept so that a new pick or the destructor can cancel them.
            m_avatarLoad = pictures->setImageWithURL(m_avatarImg, m_weixinModel->wx_avatar_img, placeholder);
            m_qrcodeLoad = pictures->setImageWithURL(m_qrcodeImg, m_weixinModel->qr_code_img, placeholder);
        }
    }
    // The text "(null)" counts as no id as well, so it is replaced like an empty field instead of
    // being shown to the user.
    if (m_weixinIdText->text().empty() || m_weixinIdText->text() == "(null)") {
        m_weixinIdText->setText(m_weixinId);
    }
}

// Asks all four inputs, because the form doesn't track which of them has the keyboard.
void PublishViewController::keyboardHide() {
    m_weixinIdText->resignFirstResponder();
    m_qqIdText->resignFirstResponder();
    m_weixinNameText->resignFirstResponder();
    m_descText->resignFirstResponder();
}

// Any type other than QRCodeImage means the avatar, the same rule that addPicture applies.
std::shared_ptr<ImageView>& PublishViewController::pictureView(int64_t imageType) {
    return imageType == QRCodeImage ? m_qrcodeImg : m_avatarImg;
}

void PublishViewController::addPicture(int64_t imageType) {
    // Set before the chooser opens, because the picker's callback doesn't say which picture the
    // choice is for.
    m_imageType = imageType == QRCodeImage ? QRCodeImage : AvatarImage;
    keyboardHide();
    editHeadImageAction();
}

void PublishViewController::editHeadImageAction() {
    m_photoChooser.show(*view(), weakSelf<PublishViewController>());
}

void PublishViewController::dissmissEditPhotoView() {
    m_photoChooser.dismiss();
}

void PublishViewController::presentEditPhotoViewWithSelectTag(int64_t selectTag) {
    // A choice that comes in when the chooser no longer exists is ignored, so it can't open a
    // picker.
    if (!m_photoChooser.exists()) {
        return;
    }
    dissmissEditPhotoView();
    if (auto nav = appNav()) {
        EditPhotoChooser::presentPicker(selectTag, m_imageType == AvatarImage, *nav, weakSelf<PublishViewController>());
    }
}

void PublishViewController::didFinishPicking(ImagePickerController& picker, const PickedMedia& media) {
    // The edited picture wins over the original. With neither, the picker closes and the form
    // stays as it was.
    ImagePtr picked = media.editedImage ? media.editedImage : media.originalImage;
    if (picked) {
        // A stored picture that arrives late must not replace the one just chosen.
        std::shared_ptr<kit::ImageLoad>& load = m_imageType == QRCodeImage ? m_qrcodeLoad : m_avatarLoad;
        if (load) {
            load->cancel();
            load.reset();
        }
        std::shared_ptr<ImageView>& target = pictureView(m_imageType);
        // Must be read before setImage below overwrites it; it is what handleUpload puts back when
        // the upload fails.
        ImagePtr previous = target->image();
        // The scaled picture has to be in the view before postHeadImage runs, since that method
        // reads it from there and not from the picker.
        target->setImage(UIImage_Util::scaledToSize(*picked, {UploadedSide, UploadedSide}));
        postHeadImage(m_imageType);
        // Stored after the call because postHeadImage clears m_uploadPrevious when it starts an
        // upload.
        if (m_uploadTask) {
            m_uploadPrevious = previous;
        }
    }
    picker.dismissViewController(true);
}

void PublishViewController::didCancel(ImagePickerController& picker) {
    picker.dismissViewController(true);
}

void PublishViewController::postHeadImage(int64_t imageType) {
    ImagePtr picture = pictureView(imageType)->image();
    std::optional<std::string> data = picture ? WsImageUpload::pictureData(*picture, imageType) : std::nullopt;
    // Leaves before showUpload(), so the waiting state isn't entered for an upload that won't
    // start.
    if (!data || data->empty()) {
        return;
    }
    showUpload();
    // Holds the address of the stored picture that the new one replaces, and stays empty when
    // there is no model.
    std::string replaced;
    if (m_weixinModel) {
        replaced = imageType == QRCodeImage ? m_weixinModel->qr_code_img : m_weixinModel->wx_avatar_img;
    }
    // The answer may come when the screen is gone; the weak pointer then makes the handler do
    // nothing.
    auto weak = weakSelf<PublishViewController>();
    m_uploadPrevious.reset();
    m_uploadTask =
        WsImageUpload::postHeadImage(std::move(*data), replaced, [weak, imageType](std::optional<int64_t> imgId) {
            if (auto screen = weak.lock()) {
                screen->handleUpload(imageType, imgId);
            }
        });
}

void PublishViewController::handleUpload(int64_t imageType, std::optional<int64_t> imgId) {
    // Cleared first on both paths, so the destructor doesn't cancel a task that has already
    // answered.
    m_uploadTask.reset();
    ImagePtr previous = std::move(m_uploadPrevious);
    m_uploadPrevious.reset();
    if (!imgId) {
        // The picture goes back to what its id stands for, so the form never shows a picture
        // that publishing would not send.
        if (previous) {
            pictureView(imageType)->setImage(previous);
        }
        uploadFailed();
        return;
    }
    (imageType == QRCodeImage ? m_qrcodeId : m_avatarId) = *imgId;
    // Reached only with an id: the form takes touches again here, while the failure path has
    // already left through uploadFailed().
    m_uploadWaitView->setHidden(true);
    view()->setUserInteractionEnabled(true);
}
