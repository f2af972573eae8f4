#pragma once
// "微商详情页": one seller's profile, with the seller's WeChat QR code to scan and a button that
// saves the code to the photo album once it has loaded. Opened with a profile from the seller list
// or a web page; the server's newer copy of the profile brings the QR code shown.

#include "app/MMRequestSlot.h"
#include "app/MMViewController.h"

#include "kit/net/ImageLoader.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/ScrollView.h"

#include <memory>
#include <optional>
#include <string>

class WeiXinModel;
struct MMReplyEnvelope;

class BusinessInfoViewController : public MMViewController {
public:
    // An accepted reply that holds no readable profile: the screen keeps what it shows.
    static constexpr const char* LoadFailedToast = "微商信息获取失败，请稍后再试";

    ~BusinessInfoViewController() override;

    // Builds the screen from the profile and asks the server for it again. Called once, before
    // the screen is pushed.
    void setWeixinModel(std::shared_ptr<WeiXinModel> model);
    const std::shared_ptr<WeiXinModel>& weixinModel() const { return m_weixinModel; }

    void viewDidLoad() override;
    void getWeiXInInfo(const std::string& id);
    // "下载二维码": the QR code shown goes to the photo album.
    void downQrcode();

    const std::shared_ptr<kit::ui::ScrollView>& scrollView() const { return m_scrollView; }
    const std::shared_ptr<kit::ui::ImageView>& avatarImg() const { return m_avatarImg; }
    const std::shared_ptr<kit::ui::Label>& weixinNameLabel() const { return m_weixinName; }
    const std::shared_ptr<kit::ui::Label>& weixinIdLabel() const { return m_weixinId; }
    const std::shared_ptr<kit::ui::Label>& descLabel() const { return m_descLabel; }
    const std::shared_ptr<kit::ui::ImageView>& qrcodeImg() const { return m_qrcodeImg; }
    const std::shared_ptr<kit::ui::Button>& downQrcodeButton() const { return m_downQrcode; }

private:
    void createUI();
    void fillFromProfile();
    void layout();
    void loadQrcode(const std::string& url);
    void handleWeiXinInfo(const MMReplyEnvelope& reply);
    void imageSavedToPhotosAlbum(const std::optional<std::string>& error);

    std::shared_ptr<kit::ui::ScrollView> m_scrollView;
    std::shared_ptr<kit::ui::ImageView> m_avatarImg;
    std::shared_ptr<kit::ui::Label> m_weixinName;
    std::shared_ptr<kit::ui::Label> m_weixinId;
    std::shared_ptr<kit::ui::Label> m_topLine;
    std::shared_ptr<kit::ui::Label> m_descLabel;
    std::shared_ptr<kit::ui::Label> m_bottomLine;
    std::shared_ptr<kit::ui::ImageView> m_qrcodeImg;
    std::shared_ptr<kit::ui::Label> m_joinLabel;
    std::shared_ptr<kit::ui::Button> m_downQrcode;
    std::shared_ptr<WeiXinModel> m_weixinModel;
    std::shared_ptr<kit::ImageLoad> m_avatarLoad;
    std::shared_ptr<kit::ImageLoad> m_qrcodeLoad;
    // The code's address, and its reading for the album, which runs on when the screen closes.
    std::string m_qrcodeURL;
    std::shared_ptr<kit::ImageLoad> m_saveLoad;
    MMRequestSlot m_infoRequest;
};
