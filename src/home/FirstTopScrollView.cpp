/*
 * Lays the channel tabs side by side in a scroll view, marks the selected one and runs the button
 * that opens and closes the channel editor. New tabs take three calls in order: setTagsArray,
 * initWithNameButtons, resetWithNewSelID. Taps and calls from the program meet in select, but a
 * tap also tells the delegate. Two flags hold the editor's state: m_moreEdit while it is open,
 * m_isEdit while its edit mode is on. The strip keeps these flags and its title row in step, while
 * the editor itself belongs to the delegate.
 */
#include "FirstTopScrollView.h"

#include "app/AppColors.h"
#include "store/TagModel.h"
#include "widgets/BundlePicture.h"
#include "widgets/Utils.h"

#include "kit/base/AppContext.h"
#include "kit/base/Settings.h"
#include "kit/base/Text.h"

using namespace kit::ui;

namespace {

// Values of a tag's tag_id, not positions in the strip.
constexpr int64_t SearchTab = -99;
constexpr int64_t FootprintsTab = -10;
constexpr double MoreWidth = 35;
constexpr double RotationSeconds = 0.3;

} // namespace

std::shared_ptr<FirstTopScrollView> FirstTopScrollView::initWithFrame(const Rect& frame) {
    // build and observe hand out shared and weak references to the strip itself, which needs a
    // shared_ptr that already owns it; the constructor is too early for that.
    auto strip = std::make_shared<FirstTopScrollView>(frame);
    strip->build();
    strip->observe();
    return strip;
}

FirstTopScrollView::FirstTopScrollView(const Rect& frame) : View(frame) {}

void FirstTopScrollView::build() {
    double w = bounds().width();
    double h = bounds().height();
    setBackgroundColor(Color::white());
    auto line = std::make_shared<View>(Rect{0, 35.5, w, 0.5});
    line->setBackgroundColor(Color::fromRGB(204, 204, 204));
    addSubview(line);

    std::weak_ptr<FirstTopScrollView> weak = weakSelf<FirstTopScrollView>();
    m_moreBtn = Button::make(ButtonType::Custom, {w - MoreWidth, 0, 30, h});
    m_moreBtn->setImage(bundlePicture("tag_entrance.png"), ControlState::Normal);
    m_moreBtn->addTarget(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto self = weak.lock()) {
            self->moreAction();
        }
    });
    addSubview(m_moreBtn);

    // The tabs stop 35 points short of the right edge. The "more" button takes 30 of them, which
    // leaves 5 free beside it.
    m_scrollView = std::make_shared<ScrollView>(Rect{0, 0, w - MoreWidth, h});
    m_scrollView->setBackgroundColor(Color::clear());
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    m_scrollView->setShowsVerticalScrollIndicator(false);
    m_scrollView->setDelegate(std::weak_ptr<ScrollViewDelegate>(sharedSelf<FirstTopScrollView>()));
    addSubview(m_scrollView);

    // Added last so that it covers the strip at night; buildTitleRow later slips its row in
    // beneath it.
    m_backImage = Utils::nightModeImageViewWithFrame(bounds());
    m_backImage->setHidden(!Utils::getNightModeStatus());
    addSubview(m_backImage);
}

void FirstTopScrollView::observe() {
    auto& center = kit::AppContext::current().notifications();
    std::weak_ptr<FirstTopScrollView> weak = weakSelf<FirstTopScrollView>();
    m_observers[0] = center.addObserver(MoreActionNotification, [weak](const kit::Notification&) {
        if (auto self = weak.lock()) {
            self->moreAction();
        }
    });
    m_observers[1] = center.addObserver("nightMode", [weak](const kit::Notification& notification) {
        // A notification that carries no bool is ignored and the look stays as it is.
        const bool* night = notification.objectAs<bool>();
        if (auto self = weak.lock(); self && night) {
            self->changeNightMode(*night);
        }
    });
}

// Leaves m_selectedIndex alone: it still refers to the old tabs until resetWithNewSelID gives a
// position in the new ones.
void FirstTopScrollView::setTagsArray(std::vector<std::shared_ptr<TagModel>> tags) {
    m_tagsArray = std::move(tags);
    m_btnArray.clear();
    m_lbArray.clear();
    for (const auto& subview : std::vector(m_scrollView->subviews())) {
        subview->removeFromSuperview();
    }
}

// Appends to m_btnArray and m_lbArray without clearing them, so setTagsArray has to come first
// each time; a second call on its own would lay every tab out twice.
void FirstTopScrollView::initWithNameButtons() {
    if (m_isEdit) {
        setEditMode(false, true);
    }
    std::weak_ptr<FirstTopScrollView> weak = weakSelf<FirstTopScrollView>();
    float x = 0;
    for (size_t i = 0; i < m_tagsArray.size(); ++i) {
        const TagModel& tag = *m_tagsArray[i];
        auto button = Button::make(ButtonType::Custom);
        button->setTag(int64_t(i));
        button->addTarget(ControlEvent::TouchUpInside, [weak](Control& sender) {
            if (auto self = weak.lock()) {
                self->selectNameButton(static_cast<Button&>(sender));
            }
        });
        Size size = Utils::sizeWithString(tag.tagName, {200, 60}, Font::system(16));
        auto label = std::make_shared<Label>(Rect{0, 0, size.width + 6, size.height + 2});
        // A name 32 points wide gets a 62-point button and a 38-point label centred in it, with 12
        // points free on each side.
        double width = size.width + 30;
        if (tag.tag_id == FootprintsTab) {
            button->setTitle(tag.tagName, ControlState::Normal);
            button->titleLabel()->setFont(Font::system(16));
            button->titleLabel()->setTextAlignment(TextAlignment::Center);
            button->setTitleColor(Color::black(), ControlState::Normal);
            button->setImage(bundlePicture("footer.png"), ControlState::Normal);
            button->setTitleEdgeInsets({0, 6, 0, 1});
            // Counts 16 points, the font size, for each UTF-16 unit of the name: a two-character
            // name gives a right inset of 32.
            button->setImageEdgeInsets({0, 10, 0, 16.0 * double(kit::utf16Length(tag.tagName))});
            width = Utils::sizeWithString(tag.tagName, {120, 30}, Font::system(16)).width + 46;
        } else if (tag.tag_id == SearchTab) {
            button->setImage(bundlePicture("navi_search_off.png"), ControlState::Normal);
        } else {
            // An ordinary channel shows its name in the label; its button has no title and lies on
            // top to take the tap.
            label->setText(tag.tagName);
            label->setTextAlignment(TextAlignment::Center);
            label->setTextColor(Color::black());
            label->setFont(Font::system(16));
            label->setCenter({x + width / 2, 18});
            label->setCornerRadius(3);
            label->setClipsToBounds(true);
            m_scrollView->addSubview(label);
        }
        // The footprints and search tabs store a label too, though it is not put on the strip:
        // showMark looks up button and label by the same index and needs both.
        m_lbArray.push_back(label);
        button->setFrame({x, 0, width, StripHeight});
        m_scrollView->addSubview(button);
        m_btnArray.push_back(button);
        x += float(width);
    }
    m_scrollView->setContentSize({x, StripHeight});
}

void FirstTopScrollView::resetWithNewSelID(int64_t index, bool animation) {
    select(index, animation);
}

// The tag is the tab's position. The mark moves before the delegate hears of the tap, so
// selectedIndex is already the new one when it asks.
void FirstTopScrollView::selectNameButton(Button& button) {
    int64_t index = button.tag();
    select(index, true);
    if (auto delegate = m_myDelegate.lock()) {
        delegate->didSelectNameButtonIndex(index);
    }
}

void FirstTopScrollView::showMark(int64_t index, bool marked) {
    Button* button = TabStripScrolling::at(m_btnArray, index);
    Label* label = TabStripScrolling::at(m_lbArray, index);
    // The selection can point past the tabs, for example after a shorter list was set; then there
    // is nothing to mark.
    if (!button || !label || index >= int64_t(m_tagsArray.size())) {
        return;
    }
    int64_t tagId = m_tagsArray[size_t(index)]->tag_id;
    if (tagId == FootprintsTab) {
        button->setTitleColor(marked ? app_colors::brandRed() : Color::black(), ControlState::Normal);
        button->setImage(bundlePicture(marked ? "footer_h.png" : "footer.png"), ControlState::Normal);
    } else if (tagId == SearchTab) {
        button->setImage(bundlePicture(marked ? "navi_search_on.png" : "navi_search_off.png"), ControlState::Normal);
    } else if (marked) {
        label->setTextColor(app_colors::brandRed());
    } else {
        label->setBackgroundColor(Color::clear());
        label->setTextColor(Color::black());
    }
}

void FirstTopScrollView::select(int64_t index, bool animated) {
    if (index != m_selectedIndex) {
        showMark(m_selectedIndex, false);
    }
    m_selectedIndex = index;
    showMark(index, true);
    // The cast comes before the subtraction, so an empty strip compares with -1 and not with a
    // huge unsigned number.
    bool last = index == int64_t(m_tagsArray.size()) - 1;
    m_edges.keepInView(*this, *m_scrollView, TabStripScrolling::at(m_btnArray, index), last, animated);
}

void FirstTopScrollView::scrollViewDidScroll(ScrollView& scrollView) {
    m_edges.updateArrows(*this, scrollView);
}

// Asks the delegate first, and a refusal leaves flags, title row and button as they were.
// FirstView refuses an opening while its filter panel is showing.
void FirstTopScrollView::moreAction() {
    if (auto delegate = m_myDelegate.lock()) {
        if (!delegate->topScrollEdit(!m_moreEdit)) {
            return;
        }
    }
    auto& settings = kit::AppContext::current().settings();
    if (m_selectedIndex >= 0 && m_selectedIndex < int64_t(m_tagsArray.size())) {
        // Stores the selected channel by id, because the editor can move it to another position.
        // On closing, FirstView's endEdiTags has already read the id stored at the opening by the
        // time this line stores it again.
        settings.setInteger(SelectTagSetting, m_tagsArray[size_t(m_selectedIndex)]->tag_id);
        settings.synchronize();
    }
    if (m_moreEdit) {
        m_moreEdit = false;
        // The title row exists here: m_moreEdit becomes true only on the branch that builds it.
        m_ediTitleView->setHidden(true);
        setEditMode(false, true);
        rotateMoreButton(0, true);
    } else {
        m_moreEdit = true;
        buildTitleRow();
        m_ediTitleView->setHidden(false);
        rotateMoreButton(OpenRotation, true);
    }
}

// Built at the first opening and then kept; later openings and closings just show and hide it.
void FirstTopScrollView::buildTitleRow() {
    if (m_ediTitleView) {
        return;
    }
    double rowHeight = 35;
    m_ediTitleView = std::make_shared<View>(Rect{0, 0, m_scrollView->frame().width(), rowHeight});
    m_ediTitleView->setBackgroundColor(Color::white());
    auto title = std::make_shared<Label>(Rect{10, 0, 70, rowHeight});
    title->setText(TitleText);
    title->setFont(Font::system(16));
    title->setTextColor(app_colors::brandRed());
    title->setBackgroundColor(Color::clear());
    m_ediTitleView->addSubview(title);
    m_tipLabel = std::make_shared<Label>(Rect{85, 0, 100, rowHeight});
    m_tipLabel->setText(HintText);
    m_tipLabel->setFont(Font::system(12));
    m_tipLabel->setTextColor(Color::lightGray());
    m_tipLabel->setBackgroundColor(Color::clear());
    m_tipLabel->setHidden(true);
    m_ediTitleView->addSubview(m_tipLabel);
    m_editBtn = Button::make(ButtonType::Custom, {m_ediTitleView->bounds().width() - 65, 0, 60, rowHeight});
    m_editBtn->setImage(bundlePicture("tag_edit.png"), ControlState::Normal);
    std::weak_ptr<FirstTopScrollView> weak = weakSelf<FirstTopScrollView>();
    m_editBtn->addTarget(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto self = weak.lock()) {
            self->editAction();
        }
    });
    m_ediTitleView->addSubview(m_editBtn);
    insertSubviewBelow(m_ediTitleView, m_backImage);
}

// Can run before the title row was ever built, hence the null checks. Without withHint the drag
// hint stays as it was.
void FirstTopScrollView::setEditMode(bool on, bool withHint) {
    m_isEdit = on;
    if (m_editBtn) {
        m_editBtn->setImage(bundlePicture(on ? "tag_done.png" : "tag_edit.png"), ControlState::Normal);
    }
    if (withHint && m_tipLabel) {
        m_tipLabel->setHidden(!on);
    }
}

void FirstTopScrollView::editAction() {
    setEditMode(!m_isEdit, true);
    if (auto delegate = m_myDelegate.lock()) {
        delegate->topScrollIsEdit(m_isEdit);
    }
}

// The editor made this switch itself, so the delegate is not told. It is a toggle, which holds
// only while m_isEdit agrees with the editor's own mode.
void FirstTopScrollView::startEditAction() {
    setEditMode(!m_isEdit, false);
}

// Called from FirstView's endEdiTag, which has already started the editor's slide out; neither the
// delegate nor the stored channel is touched here.
void FirstTopScrollView::endEditAction() {
    m_moreEdit = false;
    // Closing the editor ends its edit mode too: the next opening starts outside it.
    setEditMode(false, true);
    if (m_ediTitleView) {
        m_ediTitleView->setHidden(true);
    }
    rotateMoreButton(0, false);
}

// The angle counts from the upright position, not from the present one, so 0 brings the button
// back from either state.
void FirstTopScrollView::rotateMoreButton(double angle, bool animated) {
    auto change = [this, angle] {
        m_moreBtn->setTransform(AffineTransform::rotation(angle));
    };
    if (animated) {
        View::animate(RotationSeconds, change);
    } else {
        change();
    }
}

void FirstTopScrollView::changeNightMode(bool night) {
    m_backImage->setHidden(!night);
}
