/*
 * Shows one seller's profile in a scrolling column and lets the user save the seller's QR code.
 * The profile handed in fills the labels and pictures at once, then a request asks the server for
 * the same seller. An accepted reply replaces the stored profile and reloads the QR code alone,
 * while the texts and avatar stay those of the first profile. Loads, request and save reach the
 * screen through weak pointers, so an answer that arrives after it is gone touches nothing here.
 * The save button follows the QR load: off while it runs, on once it has succeeded.
 */
#include "BusinessInfoViewController.h"

#include "UnionWideScreen.h"
#include "net/AppConfig.h"
#include "net/MMHTTPRequest.h"
#include "net/MMReplyEnvelope.h"
#include "net/state/MMNetworkNotifcator.h"
#include "store/WeiXinModel.h"
#include "widgets/BundlePicture.h"
#include "widgets/MMCustomAlertView.h"
#include "widgets/UIImageView_WebCache.h"
#include "widgets/UILabel_Utils.h"
#include "widgets/Utils.h"

#include "kit/services/LoadedImage.h"
#include "kit/services/PhotoLibrary.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TextLayout.h"

#include <nlohmann/json.hpp>

using namespace kit::ui;

namespace {

constexpr double DescMeasureHeight = 200;
const Color Pink = Color::fromRGB(252, 92, 98);

// A divider is an empty label with a grey background; its thickness comes only from the frame
// layout() gives it, 0.5 high.
std::shared_ptr<Label> lineLabel() {
    auto line = std::make_shared<Label>();
    line->setBackgroundColor(Color::grey(228));
    return line;
}

} // namespace

// Cancels the two loads that serve only this screen's views. m_saveLoad is not in the list, so a
// save begun before closing can still reach the album.
BusinessInfoViewController::~BusinessInfoViewController() {
    for (const auto& load : {m_avatarLoad, m_qrcodeLoad}) {
        // Both are null when no profile was ever filled in.
        if (load) {
            load->cancel();
        }
    }
}

void BusinessInfoViewController::viewDidLoad() {
    MMViewController::viewDidLoad();
    setTitle("微商详情页");
    // Also covers a screen whose view loads before it has a profile: it gets its views here, still
    // without text or frames.
    if (!m_scrollView) {
        createUI();
    }
}

// The order matters: the views must exist before fillFromProfile() writes to them, and the
// description must be set before layout(), which measures it and places everything below by its
// height. The request comes last, so its reply meets a finished screen.
void BusinessInfoViewController::setWeixinModel(std::shared_ptr<WeiXinModel> model) {
    m_weixinModel = std::move(model);
    // A null model is stored but goes no further, because the steps below read through the
    // pointer.
    if (!m_weixinModel) {
        return;
    }
    createUI();
    fillFromProfile();
    layout();
    getWeiXInInfo(m_weixinModel->object_id);
}

void BusinessInfoViewController::createUI() {
    // The profile usually comes before the view exists: making the view runs viewDidLoad, which
    // builds the screen, so that happens before the check and the screen is built only once.
    auto page = view();
    if (m_scrollView) {
        return;
    }
    bool wide = union_wide::isWideScreen();
    m_scrollView = std::make_shared<ScrollView>(page->bounds());
    m_scrollView->setBackgroundColor(Color::clear());
    m_scrollView->setShowsVerticalScrollIndicator(false);
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    m_scrollView->setPagingEnabled(false);
    page->addSubview(m_scrollView);

    m_avatarImg = std::make_shared<ImageView>();
    m_avatarImg->setContentMode(ContentMode::ScaleAspectFit);
    m_avatarImg->setClipsToBounds(true);
    m_avatarImg->setCornerRadius(5);
    m_avatarImg->setBackgroundColor(Color::grey(242));
    // Wide-screen font sizes are divided by ProfileScale, here and for the two labels below; the
    // narrow ones are used as they stand.
    m_weixinName = UILabel_Utils::defLabelWithFrame({}, Font::system(wide ? 23 / union_wide::ProfileScale : 15));
    m_weixinName->setTextColor(Color::grey(52));
    m_weixinId = UILabel_Utils::defLabelWithFrame({}, Font::system(wide ? 18 / union_wide::ProfileScale : 13));
    m_weixinId->setTextColor(Color::grey(123));
    m_topLine = lineLabel();
    m_descLabel = UILabel_Utils::defLabelWithFrame({}, Font::system(wide ? 17 / union_wide::ProfileScale : 12));
    m_descLabel->setTextColor(Color::grey(123));
    m_descLabel->setNumberOfLines(0);
    m_bottomLine = lineLabel();

    m_qrcodeImg = std::make_shared<ImageView>();
    m_qrcodeImg->setContentMode(ContentMode::ScaleAspectFit);
    m_qrcodeImg->setBorderWidth(1);
    m_qrcodeImg->setBorderColor(Color::grey(194));
    m_qrcodeImg->setBackgroundColor(Color::grey(242));
    m_joinLabel = UILabel_Utils::defLabelWithFrame({}, Font::system(12));
    m_joinLabel->setTextAlignment(TextAlignment::Center);
    m_joinLabel->setTextColor(Color::grey(162));
    m_joinLabel->setText("扫一扫上面的二维码，加我微信");

    m_downQrcode = Button::make(ButtonType::Custom);
    m_downQrcode->setTitle("下载二维码");
    m_downQrcode->titleLabel()->setFont(Font::system(14));
    m_downQrcode->setTitleColor(Pink);
    m_downQrcode->setBorderWidth(0.5);
    m_downQrcode->setBorderColor(Pink);
    m_downQrcode->setCornerRadius(15);
    // Until the seller's code has loaded there is nothing worth saving.
    m_downQrcode->setEnabled(false);
    // The screen owns the button and the button owns this handler, so a strong pointer here would
    // form a cycle and the destructor would never run.
    auto weak = weakSelf<BusinessInfoViewController>();
    m_downQrcode->addTarget(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto screen = weak.lock()) {
            screen->downQrcode();
        }
    });
    // The parts have no frames yet; layout() places them in the scroll view's coordinates.
    for (const auto& part :
         std::initializer_list<std::shared_ptr<View>>{m_avatarImg, m_weixinName, m_weixinId, m_topLine, m_descLabel,
                                                      m_bottomLine, m_qrcodeImg, m_joinLabel, m_downQrcode}) {
        m_scrollView->addSubview(part);
    }
    // The night-mode picture goes on the page, after the scroll view, so it lies over the content
    // and does not scroll with it.
    if (Utils::getNightModeStatus()) {
        page->addSubview(Utils::nightModeImageViewWithFrame(page->bounds()));
    }
}

// Needs a profile that is not null and views already built. The QR code goes through loadQrcode(),
// because that also governs the save button and the address used for saving.
void BusinessInfoViewController::fillFromProfile() {
    m_avatarLoad = UIImageView_WebCache::setImageWithURL(m_avatarImg, m_weixinModel->wx_avatar_img,
                                                         bundlePicture("goods_cell_place.png"));
    loadQrcode(m_weixinModel->qr_code_img);
    m_weixinName->setText(m_weixinModel->weixin_name);
    m_weixinId->setText("微信号:" + m_weixinModel->weixin_id);
    // A seller without a description gets the heading alone, not an empty line under it.
    const std::string& desc = m_weixinModel->desc;
    m_descLabel->setText(desc.empty() ? std::string("简介") : "简介\n" + desc);
}

// Runs for the first profile and again for the server's copy. Cancelling the earlier load keeps an
// older code from replacing a newer one.
void BusinessInfoViewController::loadQrcode(const std::string& url) {
    if (m_qrcodeLoad) {
        m_qrcodeLoad->cancel();
    }
    // Switched off before the load starts: if this came afterwards, it would undo a completion
    // reported during the call itself.
    m_downQrcode->setEnabled(false);
    // downQrcode() reads the code again from this address, so it has to change together with the
    // picture.
    m_qrcodeURL = url;
    auto weak = weakSelf<BusinessInfoViewController>();
    m_qrcodeLoad = UIImageView_WebCache::setImageWithURL(m_qrcodeImg, url, bundlePicture("goods_cell_place.png"),
                                                         [weak](bool loaded) {
                                                             if (auto screen = weak.lock()) {
                                                                 // A failed load leaves the button off, so the
                                                                 // placeholder cannot be saved as if it were the
                                                                 // code.
                                                                 screen->m_downQrcode->setEnabled(loaded);
                                                             }
                                                         });
}

// Stacks the parts from top to bottom, each placed by the lower edge of the one before, so the
// statements cannot be reordered. On a narrow screen with a description 40 high, the text runs
// from 105.5 to 145.5, the lower line sits at 163.5, the QR code at 194, the button at 448, and
// the content ends at 562.
void BusinessInfoViewController::layout() {
    double width = Screen::current().applicationFrame().width();
    bool wide = union_wide::isWideScreen();
    if (wide) {
        double side = 115 / union_wide::ProfileScale;
        m_avatarImg->setFrame({15 / union_wide::ProfileScale, 15 / union_wide::ProfileScale, side, side});
        m_weixinName->setFrame({95, 18.9 / union_wide::ProfileScale, width - 100, 15});
        m_weixinId->setFrame({95, m_weixinName->frame().maxY() + 10, width - 100, 12});
        m_topLine->setFrame({0, m_avatarImg->frame().maxY() + 15, width, 0.5});
    } else {
        m_avatarImg->setFrame({15, 15, 65, 65});
        m_weixinName->setFrame({95, 20, width - 100, 15});
        m_weixinId->setFrame({95, 40, width - 100, 15});
        m_topLine->setFrame({0, 95, width, 0.5});
    }
    Font measureFont = Font::system(wide ? 19 / union_wide::ProfileScale : 12);
    double descWidth = wide ? width - 30 / union_wide::ProfileScale : width - 30;
    double descHeight =
        TextLayout::measure(m_descLabel->text(), measureFont, {width - 30, DescMeasureHeight}, LineBreakMode::CharWrap)
            .height;
    m_descLabel->setFrame(
        {wide ? 20 / union_wide::ProfileScale : 15, m_topLine->frame().maxY() + 10, descWidth, descHeight});
    m_bottomLine->setFrame({0, m_descLabel->frame().maxY() + 18, width, 0.5});
    m_qrcodeImg->setFrame({(width - 210) / 2, m_bottomLine->frame().maxY() + 30, 209, 209});
    m_joinLabel->setFrame({0, m_qrcodeImg->frame().maxY() + 15, width, 15});
    m_downQrcode->setFrame({(width - 160) / 2, m_joinLabel->frame().maxY() + 15, 160, 30});
    // A content width of 0 leaves nothing to scroll sideways; the 84 is free space below the
    // button.
    m_scrollView->setContentSize({0, m_downQrcode->frame().maxY() + 84});
}

// The wxid parameter carries the profile's object_id, not the weixin_id shown on the screen.
void BusinessInfoViewController::getWeiXInInfo(const std::string& id) {
    auto weak = weakSelf<BusinessInfoViewController>();
    m_infoRequest.start(MMHTTPRequest::getWithBaseURLString(AppConfig::shared()->apiRoot() + "WsApp/getWeixinInfo",
                                                            MMHTTPRequest::pathForm({{"wxid", id}}), {}),
                        [weak](const MMReplyEnvelope& reply) {
                            if (auto screen = weak.lock()) {
                                screen->handleWeiXinInfo(reply);
                            }
                        });
}

// A transport failure shows the network notice, a refused reply passes silently, and an accepted
// one without a readable profile shows a toast. In these three cases the stored profile and the QR
// code stay as they were.
void BusinessInfoViewController::handleWeiXinInfo(const MMReplyEnvelope& reply) {
    if (reply.outcome == MMReplyOutcome::TransportFailure) {
        MMNetworkNotifcator::sharedNotifcator()->showNotNetLabel();
        return;
    }
    // Only an accepted reply with a profile replaces the one the screen shows.
    if (!reply.succeeded()) {
        return;
    }
    auto profile = WeiXinModel::jsonPaserOneWeiXinWithDictionary(reply.data());
    if (!profile) {
        Utils::showCusRe(LoadFailedToast);
        return;
    }
    // From here weixinModel() returns the server's copy, though the labels keep the earlier texts.
    // The QR view has a fixed size, so a new code needs no new layout.
    m_weixinModel = std::move(profile);
    loadQrcode(m_weixinModel->qr_code_img);
}

// The view shows the code read at its own pixels; the album gets the code as the loader reads it
// at its general bound (from memory or the disk copy), as sharp as the server drew it.
void BusinessInfoViewController::downQrcode() {
    // The callback below keeps its own reference to this picture, so it is still there as a
    // fallback if the screen closes meanwhile.
    ImagePtr shown = m_qrcodeImg->image();
    // The button's state is checked as well, because this method is public and the view may hold
    // just the placeholder.
    if (!shown || !m_downQrcode->isEnabled()) {
        return;
    }
    // A second tap replaces a read still under way instead of adding another.
    if (m_saveLoad) {
        m_saveLoad->cancel();
    }
    auto weak = weakSelf<BusinessInfoViewController>();
    m_saveLoad = kit::ImageLoader::shared()->loadImage(
        m_qrcodeURL, [weak, shown](std::shared_ptr<const kit::DecodedImage> decoded, std::optional<kit::HttpError>,
                                   kit::ImageCacheType) {
            ImagePtr code = decoded ? kit::imageOf(*decoded) : nullptr;
            // The save does not depend on the screen: only the message about its result needs the
            // weak pointer, so after closing the code is saved without a word. If the new read
            // gave no picture, the one on display is saved.
            kit::PhotoLibrary::shared()->saveImage(code ? code : shown, [weak](std::optional<std::string> error) {
                if (auto screen = weak.lock()) {
                    screen->imageSavedToPhotosAlbum(error);
                }
            });
        });
}

// No error means the code was saved. Otherwise the alert sends the user to the photo permission in
// the system settings; it needs no delegate, since nothing follows from its button.
void BusinessInfoViewController::imageSavedToPhotosAlbum(const std::optional<std::string>& error) {
    if (!error) {
        Utils::showCusRe("二维码已成功保存到相册");
        return;
    }
    auto alert = MMCustomAlertView::initWithTitle("保存失败了",
                                                  std::string("请在 设置 > 隐私 >  照片 中开启“露米”对照片的访问权限"),
                                                  "确定", "", "", {0, 0}, MMCustomAlertView::Cancel::Left);
    alert->show();
}
