/*
 * Shows the stored user record and lets its owner change picture, nickname and introduction, while
 * a phone number is bound in a flow of its own. Edits go into the working copy m_userInfo and the
 * head view, and reach the server when the confirm button calls navRightButtonAction. That can
 * start two requests at once, one for the texts and one for the picture; their replies meet in
 * saveStepEnded, which acts after the last of them. The texts' reply arrives as a notification,
 * the picture's through a callback. Success closes the screen, failure leaves it open with the
 * unsaved edits still marked.
 */
#include "EditInfoViewController.h"

#include "AccountForm.h"
#include "AddressManageViewController.h"
#include "AppColors.h"
#include "AppConfig.h"
#include "AppNavigation.h"
#include "BundlePicture.h"
#include "EditIntroViewController.h"
#include "EditPhotoChooser.h"
#include "FindPwdViewController.h"
#include "MMNetworkNotifcator.h"
#include "MMReplyEnvelope.h"
#include "MMSignedUpload.h"
#include "MMUserInfoManager.h"
#include "UIImageView_SeperateLine.h"
#include "UIImage_Util.h"
#include "UILabel_Utils.h"
#include "UploadWaitView.h"
#include "UserPictures.h"
#include "Utils.h"

#include "kit/base/AppContext.h"
#include "kit/base/Files.h"
#include "kit/base/Text.h"
#include "kit/net/HttpClient.h"
#include "kit/net/ImageLoader.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/ScrollView.h"

#include <algorithm>

using kit::ui::Color;
using kit::ui::Font;
using kit::ui::Rect;

namespace {

constexpr double PanelTop = 20;
constexpr double HeadViewSide = 80;
constexpr double AvatarTop = 15;
constexpr double CaptionX = 26;
constexpr double CaptionWidth = 50;
// 26 + 50 + 7 = 83: the values start 7 points to the right of the captions.
constexpr double ValueTextX = CaptionX + CaptionWidth + 7;
constexpr double MinTextHeight = 25;
constexpr double LowestIntroLine = 162;
const Color Grey52 = Color::fromRGB(52, 52, 52);

std::shared_ptr<kit::ui::Label> infoRowLabel(const Rect& frame, const Color& colour) {
    auto label = UILabel_Utils::defLabelWithFrame(frame, Font::system(18));
    label->setTextColor(colour);
    return label;
}

// What a tap on a button or a view does: calls `member` on the screen while it is alive.
template <class Member> auto onTap(std::weak_ptr<EditInfoViewController> weak, Member member) {
    // The generic parameter lets one lambda serve as a button's handler and as a tap recognizer's,
    // whose arguments differ in type.
    return [action = account_form::onScreen(std::move(weak), member)](auto&) {
        action();
    };
}

// A label that calls `member` when tapped.
template <class Member>
void makeTappable(kit::ui::View& view, std::weak_ptr<EditInfoViewController> weak, Member member) {
    view.setUserInteractionEnabled(true);
    view.addGestureRecognizer(std::make_shared<kit::ui::TapGestureRecognizer>(onTap(std::move(weak), member)));
}

// The text of a record member: nothing for a null.
std::string recordText(const kit::Value& record, const char* key) {
    return kit::readText(record, key);
}

// The avatar's address in the record, when "avatar" is an object holding one.
std::string recordAvatarURL(const kit::Value& record) {
    // The object check comes first because the member may also be missing or of another kind; an
    // empty result means there is no picture to load.
    const kit::Value* avatar = kit::member(record, "avatar");
    return avatar && avatar->is_object() ? kit::readText(*avatar, "avatar_200_200") : std::string();
}

} // namespace

EditInfoViewController::~EditInfoViewController() {
    // Stops work that would outlast the screen. Both handles are emptied when their work is done,
    // so what is cancelled here is still pending.
    if (m_uploadTask) {
        m_uploadTask->cancel();
    }
    if (m_closeTimer) {
        kit::AppContext::current().loop().cancel(*m_closeTimer);
    }
}

void EditInfoViewController::viewDidLoad() {
    MMViewController::viewDidLoad();
    setTitle("个人信息");
    view()->setBackgroundColor(Color::fromRGB(239, 239, 244));
    m_scrollView = std::make_shared<kit::ui::ScrollView>(view()->bounds());
    m_scrollView->setAutoresizingMask(kit::ui::Autoresizing::FlexibleWidth | kit::ui::Autoresizing::FlexibleHeight);
    view()->addSubview(m_scrollView);
    // The order matters: initUserInfo fills and places labels that initUI creates. The night cover
    // follows both so that it lies on top of the scroll view.
    initUI();
    initUserInfo();
    if (Utils::getNightModeStatus()) {
        view()->addSubview(Utils::nightModeImageViewWithFrame(view()->bounds()));
    }
    auto weak = weakSelf<EditInfoViewController>();
    kit::NotificationCenter& notifications = kit::AppContext::current().notifications();
    // Carries the reply to postUserInfoWithUname, which hands no reply to its caller here. The
    // picture upload does not come this way.
    m_uploadSuccessObserver = notifications.addObserver("uploadSuccess", [weak](const kit::Notification& n) {
        if (auto screen = weak.lock()) {
            screen->uploadSuccess(n);
        }
    });
    // Posted by the binding screen at the end of its flow, while this screen is still on the stack
    // below it.
    m_bindingObserver = notifications.addObserver("KBangingNotification", [weak](const kit::Notification& n) {
        if (auto screen = weak.lock()) {
            screen->bangdingTel(n);
        }
    });
}

void EditInfoViewController::initUI() {
    buildUserInfoView();
    buildAddressRow();
    buildLogoutButton();
}

void EditInfoViewController::buildUserInfoView() {
    double width = view()->bounds().width();
    auto weak = weakSelf<EditInfoViewController>();
    // Height 0 is a placeholder, as are the tops of the rows added below: resetLabelFrame sets
    // them once the texts are known.
    m_userInfoView = std::make_shared<kit::ui::View>(Rect{0, PanelTop, width, 0});
    m_userInfoView->setBackgroundColor(Color::white());
    m_scrollView->addSubview(m_userInfoView);
    m_userInfoView->addSubview(UIImageView_SeperateLine::perMaxSeperateLineWithPosition(0));

    m_headView = std::make_shared<kit::ui::ImageView>(Rect{17, AvatarTop, HeadViewSide, HeadViewSide});
    m_headView->setImage(bundlePicture("head_place.png"));
    // Half the side as radius, 40 of 80, together with clipping turns the square picture into a
    // circle.
    m_headView->setCornerRadius(HeadViewSide / 2);
    m_headView->setClipsToBounds(true);
    m_userInfoView->addSubview(m_headView);
    double headTextX = m_headView->frame().maxX() + 17;
    auto headText = UILabel_Utils::defLabelWithFrame(
        {headTextX, m_headView->frame().midY() - 12, width - headTextX, 24}, Font::boldSystem(20));
    headText->setTextColor(Color::grey(85));
    headText->setText("点击修改头像");
    m_userInfoView->addSubview(headText);
    double rowBottom = m_headView->frame().maxY() + 10;
    // A clear button over the whole top row, 105 points high (15 + 80 + 10). It is added after
    // picture and text, so a tap on either lands on it.
    auto headButton = kit::ui::Button::make(kit::ui::ButtonType::Custom, {0, 0, width, rowBottom});
    headButton->addTarget(kit::ui::ControlEvent::TouchUpInside,
                          onTap(weak, &EditInfoViewController::editHeadImageAction));
    m_userInfoView->addSubview(headButton);
    m_userInfoView->addSubview(UIImageView_SeperateLine::perMaxSeperateLineWithPosition(rowBottom));

    auto caption = [&](const char* text) {
        auto label = infoRowLabel({CaptionX, 0, CaptionWidth, MinTextHeight}, Grey52);
        label->setText(text);
        m_userInfoView->addSubview(label);
        return label;
    };
    // The caption is kept in a member because its top follows the rows above it, which grow with
    // their text.
    m_nickTitleLabel = caption("昵称");
    m_nickLabel = infoRowLabel({ValueTextX, 0, 0, MinTextHeight}, Color::grey(85));
    makeTappable(*m_nickLabel, weak, &EditInfoViewController::editNick);
    m_userInfoView->addSubview(m_nickLabel);
    m_nickBottomLine = UIImageView_SeperateLine::perBriefSeperateLineWithPosition({CaptionX, 0});
    m_userInfoView->addSubview(m_nickBottomLine);

    m_introTitleLabel = caption("简介");
    m_introLabel = infoRowLabel({ValueTextX, 0, 0, MinTextHeight}, Color::grey(85));
    makeTappable(*m_introLabel, weak, &EditInfoViewController::editIntro);
    m_userInfoView->addSubview(m_introLabel);
    m_introBottomLine = UIImageView_SeperateLine::perBriefSeperateLineWithPosition({CaptionX, 0});
    m_userInfoView->addSubview(m_introBottomLine);

    // In this row m_telLabel is the caption and m_telTitleLabel holds the number, the other way
    // round from the nickname and introduction rows.
    m_telLabel = caption("手机");
    m_telTitleLabel = infoRowLabel({ValueTextX, 0, width - ValueTextX - 40, MinTextHeight}, Color::grey(85));
    makeTappable(*m_telTitleLabel, weak, &EditInfoViewController::bindingTel);
    m_userInfoView->addSubview(m_telTitleLabel);
    m_telImage = std::make_shared<kit::ui::ImageView>(bundlePicture("arrowPoint.png"));
    m_userInfoView->addSubview(m_telImage);
}

void EditInfoViewController::buildAddressRow() {
    double width = view()->bounds().width();
    m_myAddress = std::make_shared<kit::ui::View>(Rect{0, 0, width, 50});
    m_myAddress->setBackgroundColor(Color::white());
    auto label = infoRowLabel({CaptionX, 12, width - CaptionX - 40, MinTextHeight}, Color::grey(85));
    label->setText("管理我的收货地址");
    m_myAddress->addSubview(label);
    auto arrow = std::make_shared<kit::ui::ImageView>(bundlePicture("arrowPoint.png"));
    // Puts the arrow's left edge 30 points from the right side whatever the picture's width, and
    // centres it in the 50-point row.
    arrow->setCenter({width - 30 + arrow->frame().width() / 2, 25});
    m_myAddress->addSubview(arrow);
    m_myAddress->addSubview(UIImageView_SeperateLine::perMaxSeperateLineWithPosition(0));
    m_myAddress->addSubview(UIImageView_SeperateLine::perMaxSeperateLineWithPosition(49.5));
    // Added last and as large as the row, so that it takes the taps over the label and the arrow.
    auto button = kit::ui::Button::make(kit::ui::ButtonType::Custom, m_myAddress->bounds());
    auto weak = weakSelf<EditInfoViewController>();
    button->addTarget(kit::ui::ControlEvent::TouchUpInside,
                      onTap(weak, &EditInfoViewController::handleAddressTapClick));
    m_myAddress->addSubview(button);
    m_scrollView->addSubview(m_myAddress);
}

void EditInfoViewController::buildLogoutButton() {
    double width = view()->bounds().width();
    m_logoutBtn = kit::ui::Button::make(kit::ui::ButtonType::Custom, {0, 0, width, 44});
    m_logoutBtn->setBackgroundColor(Color::white());
    m_logoutBtn->setTitle("退出当前账号");
    m_logoutBtn->setTitleColor(app_colors::brandRed());
    m_logoutBtn->setCornerRadius(3);
    m_logoutBtn->setBorderWidth(0.5);
    m_logoutBtn->setBorderColor(Color::fromRGB(216, 216, 216));
    auto weak = weakSelf<EditInfoViewController>();
    m_logoutBtn->addTarget(kit::ui::ControlEvent::TouchUpInside, onTap(weak, &EditInfoViewController::logoutAction));
    m_scrollView->addSubview(m_logoutBtn);
}

void EditInfoViewController::initUserInfo() {
    std::optional<kit::Value> stored = MMUserInfoManager::sharedPaser()->curUserInfo();
    // An empty object stands in for a missing or malformed record: texts then read as empty, and
    // later writes by member name still work.
    m_userInfo = stored && stored->is_object() ? *stored : kit::Value::object();
    resetLabelFrame();
    std::string url = recordAvatarURL(m_userInfo);
    if (url.empty()) {
        return;
    }
    auto loader = kit::ImageLoader::shared();
    // The kept download may be a camera photo: it is read at the head view's own pixels.
    std::optional<std::string> kept = kit::readFile(loader->diskPath(url));
    // Null covers both no kept file and data that gives no image; either way the picture is loaded
    // by its address below.
    if (kit::ui::ImagePtr cached = kept ? kit::ui::Image::fromData(*kept, 1, m_headView->decodeBound()) : nullptr) {
        m_headView->setImage(cached);
        return;
    }
    // The handle is kept so that picking a new picture can cancel this load.
    m_avatarLoad = UserPictures::shared()->setAvatarWithURL(m_headView, url, bundlePicture("head_place.png"));
}

// Places the rows from the top down, since a taller nickname or introduction pushes the rest. With
// both texts at the minimum height the nickname starts at 115, its line is at 150, the
// introduction starts at 160 with its line at 195, and the phone row starts at 205. The panel is
// then 239 high, the address row starts at 279 and the logout button at 349. Call it after each
// change to either text.
void EditInfoViewController::resetLabelFrame() {
    double width = view()->bounds().width();
    Font font = Font::system(18);
    auto fit = [&](kit::ui::Label& label, const std::string& text, double top) {
        label.setText(text);
        // The text is measured in 60% of the width, 192 points on a screen 320 wide, and at most
        // 150 high. The label gets that same width, so it wraps as measured.
        double height = Utils::sizeWithString(text, {width * 0.6, 150}, font).height;
        label.setFrame({ValueTextX, top, width * 0.6, std::max(height, MinTextHeight)});
    };
    double nickTop = m_headView->frame().maxY() + 10 + 10;
    fit(*m_nickLabel, recordText(m_userInfo, "user_name"), nickTop);
    m_nickTitleLabel->setFrame({CaptionX, nickTop, CaptionWidth, MinTextHeight});
    double nickLine = m_nickLabel->frame().maxY() + 10;
    m_nickBottomLine->setFrame({CaptionX, nickLine, width - CaptionX, m_nickBottomLine->frame().height()});

    // The same top as the caption on the next line: the label's bottom plus 20 equals the
    // separator at plus 10 and 10 more.
    fit(*m_introLabel, recordText(m_userInfo, "intro"), m_nickLabel->frame().maxY() + 20);
    m_introTitleLabel->setFrame({CaptionX, nickLine + 10, CaptionWidth, MinTextHeight});
    double introLine = std::max(m_introLabel->frame().maxY() + 10, LowestIntroLine);
    m_introBottomLine->setFrame({CaptionX, introLine, width - CaptionX, m_introBottomLine->frame().height()});

    double telTop = introLine + 10;
    m_telLabel->setFrame({CaptionX, telTop, CaptionWidth, MinTextHeight});
    m_telTitleLabel->setFrame({ValueTextX, telTop, width - ValueTextX - 40, MinTextHeight});
    m_telImage->setCenter({width - 30 + m_telImage->frame().width() / 2, telTop + MinTextHeight / 2});
    dealWithTelString(recordText(m_userInfo, "mobile_number"));

    m_userInfoView->setFrame({0, PanelTop, width, introLine + 44});
    m_myAddress->setFrame({0, m_userInfoView->frame().maxY() + 20, width, 50});
    m_logoutBtn->setFrame({0, m_myAddress->frame().maxY() + 20, width, 44});
    // Ends 20 points below the logout button, so long texts can be scrolled until the button is in
    // view.
    m_scrollView->setContentSize({width, m_logoutBtn->frame().maxY() + 20});
}

void EditInfoViewController::dealWithTelString(const std::string& tel) {
    if (tel.empty()) {
        m_telTitleLabel->setText(BindPhoneText);
        m_telTitleLabel->setTextColor(Color::fromRGB(255, 0, 0));
        return;
    }
    // Hides the digits at index 3 to 6: "12345678901" is shown as "123****8901".
    m_telTitleLabel->setText(kit::utf16Substring(tel, 0, 3) + "****" + kit::utf16SubstringFrom(tel, 7));
    m_telTitleLabel->setTextColor(Color::black());
}

void EditInfoViewController::bindingTel() {
    // The label's text serves as the state: a tap opens the binding flow while it shows the
    // invitation, and does nothing once a number is there.
    if (m_telTitleLabel->text() == BindPhoneText) {
        account_form::pushPhoneStep("请输入手机号码", FindPwdViewController::BindCode);
    }
}

void EditInfoViewController::bangdingTel(const kit::Notification& notification) {
    const std::string* tel = notification.objectAs<std::string>();
    if (!tel) {
        return;
    }
    // The working copy learns the number too, so that a later edit neither shows "绑定手机" again
    // nor puts the old number back.
    m_userInfo["mobile_number"] = *tel;
    dealWithTelString(*tel);
}

void EditInfoViewController::editNick() {
    openEditor(EditIntroViewController::NickType, "user_name");
}

void EditInfoViewController::editIntro() {
    openEditor(EditIntroViewController::IntroType, "intro");
}

// The editor starts from the working copy, so opening it a second time shows the edit not yet
// saved. It answers through introChangedWithEditResult.
void EditInfoViewController::openEditor(int64_t editType, const char* key) {
    auto editor = std::make_shared<EditIntroViewController>();
    editor->setDelegate(weakSelf<EditInfoViewController>());
    editor->setEditType(editType);
    editor->setEditResult(recordText(m_userInfo, key));
    if (auto nav = appNav()) {
        nav->pushViewController(editor, true);
    }
}

void EditInfoViewController::introChangedWithEditResult(const std::string& editResult, int64_t type) {
    // Set for the nickname as well as the introduction: it means that some text has to be sent,
    // and a save then sends both.
    m_intro = true;
    m_userInfo[type == EditIntroViewController::IntroType ? "intro" : "user_name"] = editResult;
    // A new text can have another height, so all rows are placed again.
    resetLabelFrame();
    showConfirmBtnItem();
}

void EditInfoViewController::showConfirmBtnItem() {
    // The item is made at the first edit and reused after that. navLeftButtonAction takes its
    // existence as the sign that there may be something to save.
    if (!m_rightBtnItem) {
        m_confirmButton = kit::ui::Button::make(kit::ui::ButtonType::Custom, {0, 0, 30, 30});
        m_confirmButton->setImage(bundlePicture("confirm.png"));
        auto weak = weakSelf<EditInfoViewController>();
        m_confirmButton->addTarget(kit::ui::ControlEvent::TouchUpInside,
                                   onTap(weak, &EditInfoViewController::navRightButtonAction));
        m_rightBtnItem = kit::ui::BarButtonItem::withCustomView(m_confirmButton);
    }
    navigationItem().setRightBarButtonItem(m_rightBtnItem);
}

void EditInfoViewController::setConfirmEnabled(bool enabled) {
    // Button and bar item are created together, so this one test covers both; before the first
    // edit there is nothing to switch.
    if (m_confirmButton) {
        m_confirmButton->setEnabled(enabled);
        m_rightBtnItem->setEnabled(enabled);
    }
}

void EditInfoViewController::editHeadImageAction() {
    m_photoChooser.show(*view(), weakSelf<EditInfoViewController>());
}

void EditInfoViewController::dissmissEditPhotoView() {
    m_photoChooser.dismiss();
}

void EditInfoViewController::presentEditPhotoViewWithSelectTag(int64_t selectTag) {
    // The chooser lies on this screen's view and is taken away before the picker comes up over it.
    dissmissEditPhotoView();
    if (auto nav = appNav()) {
        EditPhotoChooser::presentPicker(selectTag, true, *nav, weakSelf<EditInfoViewController>());
    }
}

void EditInfoViewController::didFinishPicking(kit::ui::ImagePickerController& picker,
                                              const kit::ui::PickedMedia& media) {
    // The cropped picture wins over the original; with neither, the picker closes and nothing is
    // marked as changed.
    kit::ui::ImagePtr picked = media.editedImage ? media.editedImage : media.originalImage;
    if (picked) {
        // A stored avatar that arrives late must not replace the picture the user just chose.
        if (m_avatarLoad) {
            m_avatarLoad->cancel();
            m_avatarLoad.reset();
        }
        showConfirmBtnItem();
        // The head view holds the chosen picture until the save: postHeadImage encodes whatever it
        // shows, so the upload has these scaled pixels.
        m_headView->setImage(UIImage_Util::scaledToSize(*picked, {AvatarPixels, AvatarPixels}));
        m_yetSetHeadImage = true;
    }
    picker.dismissViewController(true);
}

void EditInfoViewController::didCancel(kit::ui::ImagePickerController& picker) {
    picker.dismissViewController(true);
}

void EditInfoViewController::navLeftButtonAction() {
    if (!m_rightBtnItem) {
        popViewController();
        return;
    }
    auto alert = std::make_shared<kit::ui::AlertView>("温馨提示", "是否保存修改", weakSelf<EditInfoViewController>(),
                                                      "取消", std::vector<std::string>{"确定"});
    // "取消" leaves without saving: the window's back gives no answer, and the edits wait for the
    // user's own.
    alert->setBackButtonIndex(-1);
    alert->show();
}

void EditInfoViewController::alertViewClickedButtonAtIndex(kit::ui::AlertView&, int buttonIndex) {
    // 0 is "取消" and leaves with the edits dropped, 1 is "确定" and saves; with another index the
    // screen stays as it is.
    if (buttonIndex == 0) {
        popViewController();
    } else if (buttonIndex == 1) {
        navRightButtonAction();
    }
}

// Starts a save. With neither edit flag set it simply closes the screen. Texts are checked before
// anything is sent, so a refused nickname or introduction also holds back a new picture. Otherwise
// the text request goes first and the upload follows without waiting for its reply.
void EditInfoViewController::navRightButtonAction() {
    if (!m_yetSetHeadImage && !m_intro) {
        popViewController();
        return;
    }
    auto loader = kit::ImageLoader::shared();
    loader->clearMemory();
    loader->clearDisk();
    // A press while a save is running is ignored, because a second one would reset the flags by
    // which the first is judged.
    if (!MMNetworkNotifcator::sharedNotifcator()->networkConnection() || isSaving()) {
        return;
    }
    setConfirmEnabled(false);
    // Both flags describe one save, so what an earlier attempt left is cleared here.
    m_saveFailed = false;
    m_uploadedThisSave = false;
    if (m_intro) {
        // The trimmed nickname is both checked and sent, so spaces alone count as an empty name.
        // The introduction goes out as typed.
        std::string nick = Utils::removeBothEndsSpacesAndEnter(recordText(m_userInfo, "user_name"));
        std::string intro = recordText(m_userInfo, "intro");
        std::optional<std::string> refusal =
            EditIntroViewController::refusalOf(nick, EditIntroViewController::NickType);
        if (!refusal) {
            refusal = EditIntroViewController::refusalOf(intro, EditIntroViewController::IntroType);
        }
        if (refusal) {
            EditIntroViewController::showRefusal(*refusal, view());
            setConfirmEnabled(true);
            return;
        }
        // Kept apart from the working copy so that storeSavedTexts records exactly what the server
        // accepted.
        m_sentNick = nick;
        m_sentIntro = intro;
        // Raised before the request starts, because uploadSuccess drops replies while it is down.
        m_profilePending = true;
        MMUserInfoManager::sharedPaser()->postUserInfoWithUname(nick, intro, "");
        showUpload();
    }
    if (m_yetSetHeadImage) {
        postHeadImage();
    }
}

void EditInfoViewController::postHeadImage() {
    std::optional<std::string> jpeg = m_headView->image() ? m_headView->image()->jpegData(0) : std::nullopt;
    if (!jpeg || jpeg->empty()) {
        return;
    }
    showUpload();
    auto weak = weakSelf<EditInfoViewController>();
    // Marks this step as running before the request starts, so that a reply to the texts does not
    // end the save while the picture is under way.
    m_uploadPending = true;
    m_uploadedThisSave = true;
    m_uploadTask =
        MMSignedUpload::post(AppConfig::shared()->assetBase() + "/upload.php", {},
                             {{"avatar", "tmp.jpg", "image/jpeg", *jpeg}}, [weak](std::optional<kit::Value> json) {
                                 if (auto screen = weak.lock()) {
                                     screen->handleHeadImageReply(json);
                                 }
                             });
}

void EditInfoViewController::handleHeadImageReply(const std::optional<kit::Value>& json) {
    m_uploadTask.reset();
    m_uploadPending = false;
    // Needs an object that has "errno" with the value 0. No reply, another kind of JSON or a
    // missing "errno" counts as a failure, so an empty object is not taken for success.
    bool accepted =
        json && json->is_object() && kit::hasMember(*json, "errno") && kit::readInteger(*json, "errno") == 0;
    std::optional<std::string> jpeg = m_headView->image() ? m_headView->image()->jpegData(0) : std::nullopt;
    if (accepted) {
        auto loader = kit::ImageLoader::shared();
        // The kept downloads go because initUserInfo prefers a file on disk, which could still be
        // the old picture under the same address.
        loader->clearMemory();
        loader->clearDisk();
        std::shared_ptr<const kit::DecodedImage> picture;
        // A picture that cannot be encoded or decoded leaves `picture` null, and the acceptance is
        // still passed on.
        if (auto decoded = jpeg ? kit::ImageLoader::decode(*jpeg) : std::nullopt) {
            picture = std::make_shared<const kit::DecodedImage>(std::move(*decoded));
        }
        UserPictures::shared()->keepAcceptedAvatar(std::move(picture));
        // Cleared on acceptance alone: after a failure the flag stays up and the next confirm
        // uploads the picture again.
        m_yetSetHeadImage = false;
        m_avatarChanged = true;
    } else {
        m_saveFailed = true;
    }
    setConfirmEnabled(true);
    saveStepEnded();
}

void EditInfoViewController::uploadSuccess(const kit::Notification& notification) {
    const MMReplyEnvelope* reply = notification.objectAs<MMReplyEnvelope>();
    // The notification is shared, so a reply that comes while this screen awaits none is not its
    // own.
    if (!m_profilePending || !reply) {
        return;
    }
    handleProfileReply(*reply);
}

void EditInfoViewController::handleProfileReply(const MMReplyEnvelope& reply) {
    m_profilePending = false;
    if (reply.succeeded()) {
        storeSavedTexts();
        // Stays set after a failure, so that the next confirm sends the texts again.
        m_intro = false;
    } else {
        m_saveFailed = true;
        // The server's reason is shown when it gives one; other failures show just the failed
        // state of the wait view.
        if (reply.outcome == MMReplyOutcome::ServerError && !reply.errmsg.empty()) {
            showMessage(reply.errmsg);
        }
    }
    saveStepEnded();
}

void EditInfoViewController::storeSavedTexts() {
    // Into the stored record as it is now, which may hold a number bound since the screen opened.
    auto manager = MMUserInfoManager::sharedPaser();
    std::optional<kit::Value> stored = manager->curUserInfo();
    // The working copy is the fallback when no usable record is stored.
    kit::Value record = stored && stored->is_object() ? *stored : m_userInfo;
    record["user_name"] = m_sentNick;
    record["intro"] = m_sentIntro;
    manager->storeUserInfo(record);
}

// Both replies end here, and the first of two returns at once because the other is still pending.
// A failure in either decides the result: if the texts are accepted and the picture is not, the
// failed state is shown, m_intro is already down, and the next confirm sends the picture alone.
void EditInfoViewController::saveStepEnded() {
    if (isSaving()) {
        return;
    }
    // After the profile update's reply, which carries a record of its own that must not come last.
    if (m_avatarChanged) {
        m_avatarChanged = false;
        MMUserInfoManager::sharedPaser()->getUserInfo();
    }
    if (m_saveFailed) {
        uploadFailed();
    } else if (m_uploadedThisSave) {
        uploadFinished();
    } else {
        // A save of texts alone closes the screen at once; one with a picture shows the done state
        // for a moment first.
        hideUploadWaitView();
    }
}

void EditInfoViewController::showUpload() {
    // A save of texts and picture calls this twice with the same pointer. The three endings below
    // each give the view its touches back.
    UploadWaitView::showRunning(m_uploadWaitView, *view());
}

void EditInfoViewController::uploadFinished() {
    m_uploadWaitView->setUpState(1);
    view()->setUserInteractionEnabled(true);
    // Lets the closing timer be scheduled once.
    if (m_isEdited) {
        return;
    }
    m_isEdited = true;
    auto weak = weakSelf<EditInfoViewController>();
    m_closeTimer = kit::AppContext::current().loop().schedule(0.5, [weak] {
        if (auto screen = weak.lock()) {
            // The handle is emptied first: the timer has fired, and the call after it can take the
            // screen off the stack, so the destructor should find nothing to cancel.
            screen->m_closeTimer.reset();
            screen->hideUploadWaitView();
        }
    });
}

void EditInfoViewController::uploadFailed() {
    if (m_uploadWaitView) {
        m_uploadWaitView->setUpState(2);
    }
    view()->setUserInteractionEnabled(true);
    // The screen stays open, and confirm works again for another try.
    setConfirmEnabled(true);
}

void EditInfoViewController::hideUploadWaitView() {
    if (m_uploadWaitView) {
        m_uploadWaitView->setHidden(true);
    }
    view()->setUserInteractionEnabled(true);
    setConfirmEnabled(true);
    // The delegate hears of the end before the pop, so it can show the new record by the time its
    // page is back in view.
    if (auto delegate = m_delegate.lock()) {
        delegate->editInfoEnd();
    }
    popViewController();
}

// The management list without a delegate: going back simply closes it.
void EditInfoViewController::handleAddressTapClick() {
    if (auto nav = appNav()) {
        nav->pushViewController(std::make_shared<AddressManageViewController>(), true);
    }
}

void EditInfoViewController::logoutAction() {
    auto sheet = std::make_shared<kit::ui::ActionSheet>("", weakSelf<EditInfoViewController>(), "取消", "退出登录");
    sheet->showInView(view());
}

void EditInfoViewController::actionSheetClickedButtonAtIndex(kit::ui::ActionSheet& sheet, int buttonIndex) {
    // Anything but the red "退出登录" button leaves the user logged in.
    if (buttonIndex != sheet.destructiveButtonIndex()) {
        return;
    }
    if (auto delegate = m_delegate.lock()) {
        delegate->logout();
    }
    auto weak = weakSelf<EditInfoViewController>();
    // The pop comes 0.2 seconds after the delegate was told to log out. It shares m_closeTimer
    // with the end of a save, so the destructor covers both.
    m_closeTimer = kit::AppContext::current().loop().schedule(0.2, [weak] {
        if (auto screen = weak.lock()) {
            screen->m_closeTimer.reset();
            screen->popViewController();
        }
    });
}

void EditInfoViewController::popViewController() {
    auto nav = appNav();
    // Pops when this screen is on top and not otherwise. A close that comes from a timer may
    // arrive after another screen was pushed or this one was already popped, and would then take
    // the wrong one away.
    if (nav && nav->topViewController().get() == this) {
        nav->popViewController(true);
    }
}
