/*
 * Builds the two sections of an ended activity and handles their taps. Each call of
 * setScoreInfo_dic drops the old sections and lays out new ones from top to bottom; the seller's
 * id has to be set before it, since viewerIsSeller picks the layout. The links kept from the photo
 * section later feed the full screen browser, and the reasons kept for the report menu turn a
 * tapped index back into its text. The activity's id is read when a rating or report goes out.
 */
#include "ActivityEndView.h"

#include "ActivityNetManager.h"
#include "ReportController.h"
#include "StarsView.h"

#include "AppDelegate.h"
#include "net/state/MMUserInfoManager.h"
#include "widgets/BundlePicture.h"
#include "widgets/UIImageView_WebCache.h"

#include "kit/services/PhotoBrowser.h"
#include "kit/ui/Button.h"
#include "kit/ui/Font.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"

#include <nlohmann/json.hpp>

using namespace kit::ui;

namespace {

constexpr const char* NoPhotoPicture = "lb_add_photo.png";
constexpr double SectionTitleHeight = 25;
constexpr double SellerNoteHeight = 40;
constexpr int ThumbnailsPerRow = 6;
// The large stars the user rates the finished activity with.
constexpr double RatingStarSide = 30;
constexpr double RatingStarSpace = 10;

// The thumbnails' size: six in a row with their gaps across the screen.
Size thumbnailSize() {
    // The 55 is a margin of 15 on both sides plus five gaps of 5 between six thumbnails: a screen
    // 375 wide gives 320 / 6 = 53.3, and so a height of 60.8.
    double width = (Screen::current().bounds().width() - 55) / ThumbnailsPerRow;
    return {width, 1.14 * width};
}

// The title ends at y 30 (5 + 25), and what follows is laid out from there. buildStars repeats
// this sum on its own, so change both together.
std::shared_ptr<Label> sectionTitleLabel(const std::string& text) {
    auto title = std::make_shared<Label>(Rect{15, 5, 200, SectionTitleHeight});
    title->setFont(Font::system(14));
    title->setText(text);
    return title;
}

// The user's rating so far: absent, JSON null or not a number read as none (0).
int64_t myScore(const kit::Value& scoreInfo) {
    return kit::readInteger(scoreInfo, "my_score");
}

// Entries that are no strings are dropped, so an index into the result need not match the server's
// list; a null pointer or a value that is no list gives an empty result.
std::vector<std::string> stringsOf(const kit::Value* list) {
    std::vector<std::string> texts;
    if (list && list->is_array()) {
        for (const auto& entry : *list) {
            if (entry.is_string()) {
                texts.push_back(entry.get<std::string>());
            }
        }
    }
    return texts;
}

} // namespace

std::shared_ptr<ActivityEndView> ActivityEndView::initWithFrame(const Rect& frame) {
    return std::make_shared<ActivityEndView>(frame);
}

// Starts with an empty object and no sections; those exist once setScoreInfo_dic has run, and the
// section accessors return null until then.
ActivityEndView::ActivityEndView(const Rect& frame) : View(frame), m_scoreInfo(kit::Value::object()) {
    setBackgroundColor(Color::fromRGB(247, 247, 247));
}

bool ActivityEndView::viewerIsSeller() const {
    auto user = MMUserInfoManager::sharedPaser()->curUserInfo();
    return user && kit::readText(*user, "uid") == m_wsId;
}

void ActivityEndView::setScoreInfo_dic(kit::Value scoreInfo) {
    // Anything but an object becomes an empty one, which reads as no rating and no screenshots.
    m_scoreInfo = scoreInfo.is_object() ? std::move(scoreInfo) : kit::Value::object();
    for (auto* section : {&m_photosView, &m_scoreView}) {
        if (*section) {
            (*section)->removeFromSuperview();
            section->reset();
        }
    }
    m_imgsView.reset();
    // addThumbnails appends to this list, so leftovers would shift the pictures that lookImages
    // pairs with the links by index.
    m_thumbnailPictures.clear();
    m_starsView.reset();
    m_scoreButton.reset();
    m_reportButton.reset();

    // The photo section goes first because getScoreView takes its top from the photo section's
    // bottom edge.
    getPhotosView();
    if (viewerIsSeller()) {
        Rect whole = m_photosView->frame();
        whole.size.height = bounds().height();
        m_photosView->setFrame(whole);
    } else {
        getScoreView();
    }
}

void ActivityEndView::getPhotosView() {
    bool seller = viewerIsSeller();
    m_photosView = std::make_shared<View>(Rect{0, 0, bounds().width(), seller ? 150.0 : 110.0});
    m_photosView->setBackgroundColor(Color::white());
    addSubview(m_photosView);
    auto title = sectionTitleLabel("红包活动详情截图");
    m_photosView->addSubview(title);

    double top = title->frame().maxY() + 5;
    if (seller) {
        auto note = std::make_shared<Label>(Rect{15, top, Screen::current().bounds().width() - 30, 35});
        note->setFont(Font::system(12));
        note->setTextColor(Color::fromRGB(153, 153, 153));
        note->setNumberOfLines(2);
        note->setText(
            "上传活动过程中你发的红包截图，该活动截图会影响你的活动评分。评分越高，下次举办活动的加粉数量越多！！");
        m_photosView->addSubview(note);
        // The note's 35 plus a gap of 5: the pictures start at y 75 for the seller and at 35 for
        // others.
        top += SellerNoteHeight;
    }

    m_imgArray = stringsOf(kit::member(m_scoreInfo, "screen_list"));
    Size thumb = thumbnailSize();
    // The placeholder is a plain picture without a tap action, and m_imgsView stays null in this
    // case.
    if (m_imgArray.empty()) {
        auto none = std::make_shared<ImageView>(Rect{15, top, thumb.width, thumb.height});
        none->setImage(bundlePicture(NoPhotoPicture));
        m_photosView->addSubview(none);
        return;
    }
    addThumbnails(top, thumb.width, thumb.height);
    // More than one row needs a taller section, and the frame has to be final before getScoreView
    // reads it.
    if (m_imgArray.size() > ThumbnailsPerRow) {
        Rect frame = m_photosView->frame();
        frame.size.height = thumb.height + 130;
        m_photosView->setFrame(frame);
    }
}

void ActivityEndView::addThumbnails(double top, double width, double height) {
    size_t rows = m_imgArray.size() / ThumbnailsPerRow + 1;
    m_imgsView = std::make_shared<View>(Rect{0, top, bounds().width(), height * double(rows)});
    m_photosView->addSubview(m_imgsView);
    // The buttons belong to this view, so a strong reference in their handlers would keep it alive
    // for ever.
    auto weak = weakSelf<ActivityEndView>();
    for (size_t i = 0; i < m_imgArray.size(); ++i) {
        double x = (width + 5) * double(i % ThumbnailsPerRow) + 15;
        double y = (height + 5) * double(i / ThumbnailsPerRow);
        auto button = Button::make(ButtonType::Custom, {x, y, width, height});
        button->setTag(int64_t(i));
        button->setClipsToBounds(true);
        auto picture = std::make_shared<ImageView>(button->bounds());
        picture->setContentMode(ContentMode::ScaleAspectFill);
        UIImageView_WebCache::setImageWithURL(picture, m_imgArray[i], bundlePicture(NoPhotoPicture));
        button->addSubview(picture);
        button->addTarget(ControlEvent::TouchUpInside, [weak](Control& sender) {
            if (auto view = weak.lock()) {
                view->lookImages(sender.tag());
            }
        });
        m_imgsView->addSubview(button);
        // Kept in link order, so that lookImages finds the picture for a link under the same
        // index.
        m_thumbnailPictures.push_back(picture);
    }
}

void ActivityEndView::getScoreView() {
    double top = m_photosView->frame().maxY() + 10;
    double width = bounds().width();
    // The section fills what is left below the photos; the lower bound of 0 avoids a negative
    // height when they reach past the bottom.
    m_scoreView = std::make_shared<View>(Rect{0, top, width, std::max(0.0, bounds().height() - top)});
    m_scoreView->setBackgroundColor(Color::white());
    addSubview(m_scoreView);
    buildScoreHeader(width);
    buildStars(width);
    buildScoreButton(width);
}

void ActivityEndView::buildScoreHeader(double width) {
    auto title = sectionTitleLabel("活动评分");
    m_scoreView->addSubview(title);

    m_reportButton = Button::make(ButtonType::Custom, {Screen::current().bounds().width() - 62, 5, 55, 30});
    m_reportButton->setImage(bundlePicture("lb_report_icon.png"));
    m_reportButton->setTitle("举报");
    m_reportButton->setTitleColor(Color::fromRGB(153, 153, 153));
    m_reportButton->titleLabel()->setFont(Font::system(14));
    m_reportButton->setTitleEdgeInsets({0, 10, 0, 0});
    auto weak = weakSelf<ActivityEndView>();
    m_reportButton->addTarget(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto view = weak.lock()) {
            view->reportAction();
        }
    });
    m_scoreView->addSubview(m_reportButton);

    auto rule = std::make_shared<View>(Rect{15, title->frame().maxY() + 5, width - 15, 0.5});
    rule->setBackgroundColor(Color::fromRGB(228, 228, 228));
    m_scoreView->addSubview(rule);
}

void ActivityEndView::buildStars(double width) {
    // The bottom of the header's rule: 30 for the title's end, a gap of 5 and the rule's own 0.5,
    // together 35.5.
    double ruleBottom = SectionTitleHeight + 5 + 5 + 0.5;
    m_starsView =
        StarsView::initWithStarSize({RatingStarSide, RatingStarSide}, RatingStarSpace, StarsView::RatingStarCount);
    Rect frame = m_starsView->frame();
    frame.origin = {(width - frame.width()) / 2, ruleBottom + 15};
    m_starsView->setFrame(frame);
    m_starsView->setSelectable(true);
    m_starsView->setSupportDecimal(false);
    m_starsView->setScore(double(myScore(m_scoreInfo)));
    m_scoreView->addSubview(m_starsView);
}

void ActivityEndView::buildScoreButton(double width) {
    m_scoreButton = Button::make(ButtonType::Custom, {(width - 91) / 2, m_starsView->frame().maxY() + 15, 91, 30});
    m_scoreButton->setCornerRadius(4);
    m_scoreButton->setTitle("提交评分");
    m_scoreButton->titleLabel()->setFont(Font::system(15));
    // A score of 0 means not yet rated; any other value greys and disables the button, so a rating
    // once given is not sent again from here.
    bool rated = myScore(m_scoreInfo) != 0;
    m_scoreButton->setEnabled(!rated);
    m_scoreButton->setBackgroundColor(rated ? Color::fromRGB(224, 224, 224) : Color::fromRGB(254, 84, 89));
    auto weak = weakSelf<ActivityEndView>();
    m_scoreButton->addTarget(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto view = weak.lock()) {
            view->scoreAction();
        }
    });
    m_scoreView->addSubview(m_scoreButton);
}

// The reply is dropped, so the button keeps its state until new score info rebuilds the section.
void ActivityEndView::scoreAction() {
    // A rating is of one activity: without its id nothing goes out.
    if (m_activityId.empty() || !m_starsView) {
        return;
    }
    ActivityNetManager::sharedManager()->userScoreWsWithAcId(m_activityId, int64_t(m_starsView->score()),
                                                             [](const kit::Value&) {});
}

void ActivityEndView::reportAction() {
    auto weak = weakSelf<ActivityEndView>();
    ActivityNetManager::sharedManager()->getReportInfo([weak](const kit::Value& reply) {
        if (auto view = weak.lock()) {
            view->showReportMenu(reply);
        }
    });
}

void ActivityEndView::showReportMenu(const kit::Value& reply) {
    // The order of adding fixes the indexes read on a tap: with three reasons they take 0 to 2,
    // the entry for other reasons 3 and cancel 4. Without a list in the reply the last two move to
    // 0 and 1.
    m_reportArr = stringsOf(kit::member(reply, "data"));
    auto sheet = std::make_shared<ActionSheet>("", weakSelf<ActivityEndView>(), "", "");
    for (const auto& reason : m_reportArr) {
        sheet->addButtonWithTitle(reason);
    }
    sheet->addButtonWithTitle("其他");
    sheet->setCancelButtonIndex(sheet->addButtonWithTitle("取消"));
    sheet->setActionSheetStyle(ActionSheetStyle::Default);
    sheet->showInView(sharedSelf());
}

void ActivityEndView::actionSheetClickedButtonAtIndex(ActionSheet&, int buttonIndex) {
    size_t reasons = m_reportArr.size();
    // Cancel sits one past the last accepted index, so it leaves here, as a negative index does.
    if (buttonIndex < 0 || size_t(buttonIndex) > reasons) {
        return;
    }
    if (size_t(buttonIndex) == reasons) {
        auto report = std::make_shared<ReportController>();
        report->setActivity_id(m_activityId);
        if (auto app = AppDelegate::current(); app && app->nav()) {
            app->nav()->pushViewController(report, true);
        }
        return;
    }
    if (m_activityId.empty()) {
        return;
    }
    ActivityNetManager::sharedManager()->userReportWsWithAcId(m_activityId, m_reportArr[size_t(buttonIndex)],
                                                              [](const kit::Value&) {});
}

void ActivityEndView::lookImages(int64_t tag) {
    auto app = AppDelegate::current();
    if (!app || !app->nav() || m_imgArray.empty()) {
        return;
    }
    std::vector<BrowsedPhoto> photos;
    for (size_t i = 0; i < m_imgArray.size(); ++i) {
        // What the thumbnail shows stands in until the full picture has come.
        ImagePtr shown = i < m_thumbnailPictures.size() ? m_thumbnailPictures[i]->image() : nullptr;
        photos.push_back({m_imgArray[i], nullptr, shown});
    }
    auto browser = std::make_shared<PhotoBrowser>(std::move(photos), size_t(std::max<int64_t>(0, tag)));
    // The browser holds this handler, so it gets a weak reference and does not keep the navigation
    // controller alive.
    std::weak_ptr<NavigationController> nav = app->nav();
    browser->setCloseHandler([nav] {
        if (auto stack = nav.lock()) {
            stack->dismissViewController(true);
        }
    });
    app->nav()->presentViewController(browser, true);
}
