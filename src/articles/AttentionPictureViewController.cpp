/*
 * Shows one picture full screen on black, with a caption near the bottom, and lets the user save
 * it to the photo album. Loading the view builds the picture view first and the caption over it. A
 * tap on the caption leads to the picture's article; a long press opens a sheet whose choice
 * starts the save. Saving runs from download to album to toast, and every outcome it reports ends
 * in the same static function, which needs no living screen.
 */
#include "AttentionPictureViewController.h"

#include "DiscoverInfoVC.h"
#include "MRImgShowView.h"

#include "NavUniPush.h"
#include "store/ArticleModel.h"
#include "store/AttentionModel.h"
#include "widgets/BundlePicture.h"
#include "widgets/Utils.h"

#include "kit/net/ImageLoader.h"
#include "kit/services/LoadedImage.h"
#include "kit/services/PhotoLibrary.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TextLayout.h"
#include "kit/ui/Window.h"

using namespace kit::ui;

namespace {

constexpr double CaptionMaxHeight = 40;

} // namespace

void AttentionPictureViewController::viewDidLoad() {
    MMViewController::viewDidLoad();
    setTitle(Title);
    view()->setBackgroundColor(Color::black());
    creatImgShow();
}

void AttentionPictureViewController::creatImgShow() {
    std::string url = m_picture ? m_picture->image_url : std::string();
    std::string desc = m_picture ? m_picture->image_desc : std::string();
    // The viewer takes a list of addresses and a start index; here the list holds one address, so
    // the index is 0. A missing record gives an empty address and an empty description.
    m_imgShow = MRImgShowView::initWithFrame(view()->bounds(), {url}, 0, desc);
    m_imgShow->setUserInteractionEnabled(true);
    // The check comes first because back() on an empty list is undefined.
    if (!view()->gestureRecognizers().empty()) {
        m_imgShow->requireDoubleGestureRecognizer(view()->gestureRecognizers().back());
    }
    view()->addSubview(m_imgShow);
    // The screen holds the picture view, which holds the recognizer. A strong pointer in the
    // handler would close that circle and keep the screen alive after it is left.
    auto weak = weakSelf<AttentionPictureViewController>();
    m_imgShow->addGestureRecognizer(std::make_shared<LongPressGestureRecognizer>([weak](GestureRecognizer& press) {
        if (auto screen = weak.lock()) {
            screen->longPressed(press);
        }
    }));
    buildCaption();
}

void AttentionPictureViewController::buildCaption() {
    Rect frame = Screen::current().applicationFrame();
    double w = frame.width();
    double h = frame.height();
    std::string desc = m_picture ? m_picture->image_desc : std::string();
    double textHeight =
        desc.empty() ? 0 : TextLayout::measure(desc, Font::system(12), {w - 40, CaptionMaxHeight}).height;
    // The label grows upwards: its bottom edge stays 64 above the frame's height whatever the text
    // measures. With h = 548 and a text height of 15 it starts at 469 and ends at 484.
    m_captionLabel = std::make_shared<Label>(Rect{20, h - 44 - 20 - textHeight, w - 60, textHeight});
    m_captionLabel->setFont(Font::boldSystem(15));
    m_captionLabel->setTextColor(Color::white());
    m_captionLabel->setNumberOfLines(1);
    m_captionLabel->setLineBreakMode(LineBreakMode::TruncateTail);
    m_captionLabel->setBackgroundColor(Color::clear());
    if (!desc.empty()) {
        m_captionLabel->setText(desc);
        view()->addSubview(m_captionLabel);
    }
    // For a picture opened from the collection the article title replaces the description set
    // above, so this block has to come after it. Touches on the caption are switched on only here.
    if (m_fromCollection) {
        m_captionLabel->setUserInteractionEnabled(true);
        m_captionLabel->setText(m_picture ? m_picture->article_title : std::string());
        m_arrowView = std::make_shared<ImageView>(Rect{w - 30, h - 46 - 20 - textHeight, 12, 20});
        m_arrowView->setImage(bundlePicture("arrowJump.png"));
        view()->addSubview(m_arrowView);
    }
    auto weak = weakSelf<AttentionPictureViewController>();
    m_captionLabel->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak](GestureRecognizer&) {
        if (auto screen = weak.lock()) {
            screen->gotoArticle();
        }
    }));
}

void AttentionPictureViewController::gotoArticle() {
    // Without an article id there is nothing to open, so the tap does nothing.
    if (!m_picture || m_picture->article_id.empty()) {
        return;
    }
    // The picture's record is no article record, so a small one is made with just the address, id
    // and title, and handed to the page before the push.
    auto article = std::make_shared<ArticleModel>();
    article->article_url = DiscoverInfoVC::articleDetailURL();
    article->article_id = m_picture->article_id;
    article->article_title = m_picture->article_title;
    auto page = std::make_shared<DiscoverInfoVC>();
    page->setIsPush(true);
    page->setArticleChannel(3);
    page->setArtModel(article);
    NavUniPush::push(page);
}

void AttentionPictureViewController::longPressed(GestureRecognizer& recognizer) {
    // A long press reports further states as the finger moves and lifts. Acting on the first one
    // alone gives one sheet per press.
    if (recognizer.state() != GestureState::Began) {
        return;
    }
    auto sheet = std::make_shared<ActionSheet>("", weakSelf<AttentionPictureViewController>(), "取消", "",
                                               std::vector<std::string>{SaveButton});
    sheet->setCancelButtonIndex(sheet->numberOfButtons() - 1);
    sheet->showInView(Window::keyWindow());
}

void AttentionPictureViewController::actionSheetClickedButtonAtIndex(ActionSheet& sheet, int buttonIndex) {
    // Every index but the cancel one saves, so a further action on the sheet would need its own
    // case here.
    if (buttonIndex == sheet.cancelButtonIndex()) {
        return;
    }
    savePicture();
}

// The picture is fetched again (the image loader answers from its cache when it can) and handed to
// the album once it is here; without a picture the album gets nothing and the user hears why.
void AttentionPictureViewController::savePicture() {
    // A second save drops the download still held from the first, so the member tracks only the
    // latest. An album write already under way is not touched by this.
    if (m_saveLoad) {
        m_saveLoad->cancel();
    }
    std::string url = m_picture ? m_picture->image_url : std::string();
    // A save the user asked for runs to its end and is answered even when the user has left the
    // screen meanwhile.
    auto finished = [](const std::optional<std::string>& error) {
        // The lambda captures nothing, neither the screen nor a weak pointer to it, which is why
        // it can be copied into the loader's callback and on to the album.
        imageDidFinishSaving(error);
    };
    if (url.empty()) {
        finished("no picture to save");
        return;
    }
    m_saveLoad =
        kit::ImageLoader::shared()->loadImage(url, [finished](std::shared_ptr<const kit::DecodedImage> decoded,
                                                              std::optional<kit::HttpError>, kit::ImageCacheType) {
            ImagePtr image = decoded ? kit::imageOf(*decoded) : nullptr;
            // A failed download and a result that yields no image both end here, so the album is
            // never handed a null picture.
            if (!image) {
                finished("the picture could not be downloaded");
                return;
            }
            kit::PhotoLibrary::shared()->saveImage(image, finished);
        });
}

// An empty optional means success. The error's text only decides which toast appears and is not
// shown itself.
void AttentionPictureViewController::imageDidFinishSaving(const std::optional<std::string>& error) {
    Utils::showCusRe(error ? SaveFailedToast : SavedToast);
}
