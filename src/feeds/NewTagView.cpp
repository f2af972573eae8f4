/*
 * Lays a dark cover over a screen to announce one new tag, with a picture, the tag's name on a
 * badge, a button to its goods and a close button. initWithFrame makes the view and lays it out;
 * setRemindTag then fills in the name, fits the badge to it and records the tag's id in the
 * settings, where wasReminded looks it up. Both buttons and the back action end in leave, which
 * tells the opener how the view was left and takes it off the screen.
 */
#include "NewTagView.h"

#include "BundlePicture.h"
#include "NavUniPush.h"
#include "SiftFeedListViewController.h"
#include "TagModel.h"
#include "UIButton_Utils.h"

#include "kit/base/AppContext.h"
#include "kit/base/Settings.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TextLayout.h"

#include <nlohmann/json.hpp>

using kit::ui::Color;
using kit::ui::Rect;

namespace {

constexpr const char* RemindedTagsKey = "RemindedTags";
constexpr const char* BadgePicture = "tag_new_qm.png";
// Height of the badge's frame until a tag is set, and afterwards too when the bundle has no badge
// picture.
constexpr double BadgeHeight = 30;

// A button of the bundle's picture; where the bundle has none, its words show instead.
std::shared_ptr<kit::ui::Button> pictureOrWordsButton(const Rect& frame, const char* picture, const char* words) {
    auto button = kit::ui::Button::make(kit::ui::ButtonType::Custom, frame);
    if (kit::ui::ImagePtr image = bundlePicture(picture)) {
        button->setImage(image);
    } else {
        button->setTitle(words);
        button->setTitleColor(Color::white());
    }
    return button;
}

// A picture of the bundle centred in `width` with its top at `top`; its height when it is missing.
std::shared_ptr<kit::ui::ImageView> centredBundlePicture(const char* name, double width, double top,
                                                         double missingHeight) {
    kit::ui::ImagePtr image = bundlePicture(name);
    // A missing picture gives a view of width 0 that still takes up missingHeight, so the items
    // placed under its maxY keep their distance.
    kit::ui::Size size = image ? image->size() : kit::ui::Size{0, missingHeight};
    auto view = std::make_shared<kit::ui::ImageView>(image);
    view->setFrame({(width - size.width) / 2, top, size.width, size.height});
    return view;
}

} // namespace

std::shared_ptr<NewTagView> NewTagView::initWithFrame(const Rect& frame) {
    auto view = std::make_shared<NewTagView>(frame);
    // build hands its handlers a weak reference to the view, so it runs here, once a shared
    // pointer owns the view, and not in the constructor. setRemindTag needs the label and badge
    // that it makes.
    view->build();
    return view;
}

NewTagView::NewTagView(const Rect& frame) : View(frame) {}

void NewTagView::build() {
    const double w = bounds().size.width;
    const double h = bounds().size.height;
    const double screenHeight = kit::ui::Screen::current().applicationFrame().size.height;
    setBackgroundColor(Color::fromRGB(0, 0, 0, 0.8));
    // Laid over a screen whose view may still grow to the window's size: the cover grows with it.
    setAutoresizingMask(kit::ui::Autoresizing::FlexibleWidth | kit::ui::Autoresizing::FlexibleHeight);

    // The view owns its buttons and they hold these handlers; a strong reference in them would
    // keep the view alive after it has left the screen.
    auto weak = weakSelf<NewTagView>();
    double closeTop = kit::ui::Screen::current().systemVersionNumber() >= 7 ? 47 : 27;
    m_closeButton = pictureOrWordsButton({w - 50, closeTop, 50, 30}, "tag_new_close.png", "关闭");
    UIButton_Utils::addTarget(*m_closeButton, [weak](kit::ui::Control&) {
        if (auto view = weak.lock()) {
            view->closeAction();
        }
    });
    addSubview(m_closeButton);
    // The window's back is its close button.
    setBackAction([weak] {
        if (auto view = weak.lock()) {
            view->closeAction();
        }
    });

    // The height stays 0 until the last item is placed. The items are laid out from the content's
    // own top, so centring the content later moves them all together.
    auto content = std::make_shared<kit::ui::View>(Rect{0, 0, w, 0});
    content->setBackgroundColor(Color::clear());
    m_contentView = content;
    auto gift = centredBundlePicture("tag_new_gift.png", w, 0, 120);
    content->addSubview(gift);
    // The name and its badge share this top, 15 points up into the gift picture. The badge is
    // added first, so the name is drawn over it.
    double badgeTop = gift->frame().maxY() - 15;
    m_qmImageView = std::make_shared<kit::ui::ImageView>(Rect{w / 2, badgeTop, 0, BadgeHeight});
    m_qmImageView->setBackgroundColor(Color::clear());
    content->addSubview(m_qmImageView);
    m_titleLabel = std::make_shared<kit::ui::Label>(Rect{0, badgeTop, w, 40});
    m_titleLabel->setBackgroundColor(Color::clear());
    m_titleLabel->setTextAlignment(kit::ui::TextAlignment::Center);
    m_titleLabel->setFont(kit::ui::Font::boldSystem(35));
    m_titleLabel->setTextColor(Color::fromRGB(229, 68, 55));
    content->addSubview(m_titleLabel);
    auto online =
        centredBundlePicture("tag_new_online.png", w, m_titleLabel->frame().maxY() + screenHeight * 10 / 480, 20);
    content->addSubview(online);
    m_goButton = pictureOrWordsButton({w / 2 - 80, online->frame().maxY() + screenHeight * 70 / 480, 160, 60},
                                      "tag_new_gofo.png", "去看看");
    UIButton_Utils::addTarget(*m_goButton, [weak](kit::ui::Control&) {
        if (auto view = weak.lock()) {
            view->goAction();
        }
    });
    content->addSubview(m_goButton);
    double contentHeight = m_goButton->frame().maxY();
    // Worked through without pictures on a screen 480 high: the name runs from 105 to 145, the
    // online picture from 155 to 175, the button from 245 to 305. In a view 480 high the content's
    // top is then 240 - 152.5 = 87.5.
    content->setFrame({0, h / 2 - contentHeight / 2, w, contentHeight});
    addSubview(content);
}

void NewTagView::setRemindTag(std::shared_ptr<TagModel> tag) {
    m_remindTag = std::move(tag);
    // Without a tag nothing is recorded, and goAction leaves without opening a feed.
    if (!m_remindTag) {
        return;
    }
    m_titleLabel->setText(m_remindTag->tagName);
    // The badge is measured from the label's text, so the name has to be set first.
    sizeBadge();
    kit::Settings& settings = kit::AppContext::current().settings();
    kit::Value reminded = settings.objectForKey(RemindedTagsKey);
    // A stored value that is no object, as before the first reminder, is replaced by an empty
    // record; otherwise the ids already there are kept. Tag 12 adds the key "12" with true.
    if (!reminded.is_object()) {
        reminded = kit::Value::object();
    }
    reminded[std::to_string(m_remindTag->tag_id)] = true;
    settings.setObject(RemindedTagsKey, reminded);
    settings.synchronize();
}

void NewTagView::sizeBadge() {
    double nameWidth = kit::ui::TextLayout::measureLine(m_titleLabel->text(), m_titleLabel->font()).width;
    kit::ui::ImagePtr badge = bundlePicture(BadgePicture);
    double height = badge ? badge->size().height : BadgeHeight;
    double width = nameWidth + 20;
    // A name 100 wide gives a badge 120 wide, which starts at 100 in content 320 wide. The top
    // stays where build put it.
    m_qmImageView->setFrame(
        {(m_contentView->bounds().width() - width) / 2, m_qmImageView->frame().minY(), width, height});
    if (badge) {
        m_qmImageView->setImage(badge->stretchable(badge->size().width / 2, 0));
    }
}

bool NewTagView::wasReminded(int64_t tagID) {
    kit::Value reminded = kit::AppContext::current().settings().objectForKey(RemindedTagsKey);
    std::string key = std::to_string(tagID);
    // contains is asked before [], which would insert a missing key into the object. Only a stored
    // true counts as announced.
    return reminded.is_object() && reminded.contains(key) && reminded[key] == kit::Value(true);
}

void NewTagView::closeAction() {
    leave(true);
}

void NewTagView::goAction() {
    if (m_remindTag) {
        // The feed reads its tag, sex and sort type while its view loads, so they are set before
        // the push.
        auto feed = std::make_shared<SiftFeedListViewController>();
        feed->setSex(0);
        feed->setSortType(0);
        feed->setTagModel(m_remindTag);
        // A business tag keeps the feed's default, NoMoreGroup, so its filter panel gets no
        // categories.
        if (!m_remindTag->is_business) {
            feed->setMoreRadioCat(SiftFeedListViewController::CategoryGroup);
        }
        NavUniPush::push(feed);
    }
    leave(false);
}

void NewTagView::leave(bool closed) {
    // The view may hold the last reference to itself through its superview.
    auto keep = sharedSelf<NewTagView>();
    // The block may make the opener drop its own reference to this view; keep holds the view until
    // the removal below has returned.
    if (m_removeNewTagView) {
        m_removeNewTagView(closed);
    }
    removeFromSuperview();
}
