#pragma once
// The union's identity guide "如何快速通过身份认证": the server's page on passing the seller
// identity check. The page asks the app to copy texts and WeChat ids, to save its QR picture to the
// photo album, to open WeChat, the help page and the join page.

#include "UnionBridgePage.h"

#include "kit/net/ImageLoader.h"
#include "kit/ui/ImageView.h"

#include <memory>
#include <string>

class WeiXinModel;

class VisibleViewController : public UnionBridgePage {
public:
    static constexpr const char* PagePath = "WsWap/pubToIndex";
    static constexpr const char* SavedToast = "二维码已成功保存到相册";

    // The seller's record, kept for the screen; the page shows nothing of it.
    void setWeixinModel(std::shared_ptr<WeiXinModel> weixinModel) { m_weixinModel = std::move(weixinModel); }
    const std::shared_ptr<WeiXinModel>& weixinModel() const { return m_weixinModel; }

    void viewDidLoad() override;

    // Pushes the join page for a user outside the union.
    void goCheckVC();
    // Loads the picture at `url` and writes it to the photo album once it is there.
    void downQrcode(const std::string& url);
    void imageSavedToPhotosAlbum(const std::optional<std::string>& error);

    const std::shared_ptr<kit::ui::ImageView>& pictureHolder() const { return m_qrcode_img; }

protected:
    void handleTypedMessage(const std::string& type, const kit::Value& message) override;
    // The guide carries the panel too, though no message of its page opens it.
    UnionSharePanel::Layout sharePanelLayout() const override { return UnionSharePanel::identityGuideLayout(); }

private:
    std::shared_ptr<WeiXinModel> m_weixinModel;
    std::shared_ptr<kit::ui::ImageView> m_qrcode_img;
    std::shared_ptr<kit::ImageLoad> m_qrcodeLoad;
};
