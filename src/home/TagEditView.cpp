/*
 * Builds two groups of channel tiles with a caption between them, and passes their events on
 * through three optional callbacks. Once show() has filled the two tile arrays, the tiles reorder
 * them on their own, so chosenTags() and leftTags() read the result from the arrays and not from
 * the stored lists. The callbacks may be unset, in which case the event is dropped.
 */
#include "TagEditView.h"

#include "app/AppColors.h"
#include "store/ChannelManager.h"
#include "store/TagModel.h"
#include "widgets/Utils.h"

using namespace kit::ui;

namespace {

const Color TileText = Color::fromRGB(99, 99, 99);

} // namespace

std::shared_ptr<TagEditView> TagEditView::initWithFrame(const Rect& frame) {
    auto editor = std::make_shared<TagEditView>(frame);
    editor->build();
    return editor;
}

TagEditView::TagEditView(const Rect& frame) : View(frame) {}

void TagEditView::build() {
    setBackgroundColor(Color::white());
    // The view holds the recognizer and the recognizer holds this closure, so a strong reference
    // here would keep the editor alive for good.
    std::weak_ptr<TagEditView> weak = weakSelf<TagEditView>();
    m_swipe = std::make_shared<SwipeGestureRecognizer>([weak](GestureRecognizer& recognizer) {
        if (auto self = weak.lock()) {
            self->handleSwipeFrom(recognizer);
        }
    });
    m_swipe->setDirection(SwipeDirection::Up);
    addGestureRecognizer(m_swipe);
    m_contentView = std::make_shared<ScrollView>(Rect{0, 10, bounds().width(), bounds().height() - 10});
    m_contentView->setBackgroundColor(Color::clear());
    addSubview(m_contentView);
    // Added after the scroll view so that it lies over the tiles; whether it shows is decided
    // here, when the editor is built.
    m_nightCover = Utils::nightModeImageViewWithFrame(bounds());
    m_nightCover->setHidden(!Utils::getNightModeStatus());
    addSubview(m_nightCover);
}

size_t TagEditView::array2StartY() const {
    // Counts the channels loaded by the last show(), not the tiles as moved since; the tiles work
    // out their own value from the shared array.
    return TagTouchView::Grid::rows(m_modelArr1.size()) + 1;
}

void TagEditView::buildCaption() {
    double y = TagTouchView::Grid::current().captionY(array2StartY());
    // One point wider than the view on either side, which puts the left and right borders out of
    // sight and leaves only the lines above and below.
    m_titleLabel2 = std::make_shared<Label>(Rect{-1, y, bounds().width() + 2, 28});
    m_titleLabel2->setText(CaptionText);
    m_titleLabel2->setFont(Font::boldSystem(13));
    m_titleLabel2->setTextColor(Color::gray());
    m_titleLabel2->setBackgroundColor(Color::fromRGB(242, 242, 242));
    m_titleLabel2->setBorderWidth(0.5);
    m_titleLabel2->setBorderColor(Color::fromRGB(224, 224, 224));
    m_contentView->addSubview(m_titleLabel2);
}

std::shared_ptr<TagTouchView> TagEditView::makeTile(const Rect& frame, bool marked) {
    auto tile = TagTouchView::initWithFrame(frame);
    tile->setMarked(marked);
    tile->setContentView(m_contentView);
    std::weak_ptr<TagEditView> weak = weakSelf<TagEditView>();
    tile->setStarToEdit([weak] {
        if (auto self = weak.lock()) {
            self->startEditAction();
        }
    });
    tile->setSelectTagTouchViewBlock([weak](TagTouchView& chosen, bool isMarked) {
        if (auto self = weak.lock()) {
            self->selectTagModel(chosen.tagModel(), isMarked);
        }
    });
    tile->setMoreTagsLabel(m_titleLabel2);
    // All tiles get the same two array objects. A tile learns its group by comparing these
    // pointers, so its own array must be one of the two.
    tile->setViewArr11(m_viewArr1);
    tile->setViewArr22(m_viewArr2);
    tile->setArray(marked ? m_viewArr1 : m_viewArr2);
    return tile;
}

void TagEditView::show() {
    auto channels = ChannelManager::sharedManager();
    Tags more;
    auto chosen = channels->getMarkedTagsArray();
    // With no chosen tags stored, every cached channel counts as mine and the lower group stays
    // empty.
    if (chosen && !chosen->empty()) {
        m_modelArr1 = *chosen;
        more = channels->getUnmarkedTagsArray().value_or(Tags{});
    } else {
        m_modelArr1 = channels->getTagsArray();
    }
    // Walks a copy, because removing a subview changes the list being walked.
    for (const auto& subview : std::vector(m_contentView->subviews())) {
        subview->removeFromSuperview();
    }
    // Emptied in place, not replaced, since tiles hold on to these very objects.
    m_viewArr1->clear();
    m_viewArr2->clear();
    // Must come before the tiles: makeTile hands each of them the new caption to move.
    buildCaption();
    TagTouchView::Grid grid = TagTouchView::Grid::current();
    for (size_t j = 0; j < m_modelArr1.size(); ++j) {
        auto tile = makeTile(grid.mine(j), true);
        m_viewArr1->push_back(tile);
        // Set before the tag model, which paints fixed channels red over this colour.
        tile->label()->setTextColor(j == 0 ? app_colors::brandRed() : TileText);
        tile->setTagModel(m_modelArr1[j]);
        m_contentView->addSubview(tile);
    }
    size_t S = array2StartY();
    for (size_t i = 0; i < more.size(); ++i) {
        auto tile = makeTile(grid.more(i, S), false);
        m_viewArr2->push_back(tile);
        tile->label()->setTextColor(TileText);
        tile->setTagModel(more[i]);
        m_contentView->addSubview(tile);
    }
    m_contentView->setContentSize({m_contentView->bounds().width(), grid.contentHeight(S, more.size())});
}

void TagEditView::tagIsEdit(bool isEdit) {
    for (const auto& tile : *m_viewArr1) {
        tile->setIsEdit(isEdit);
    }
    for (const auto& tile : *m_viewArr2) {
        tile->setIsEdit(isEdit);
    }
}

void TagEditView::startEditAction() {
    tagIsEdit(true);
    if (m_startEdit) {
        m_startEdit();
    }
}

void TagEditView::selectTagModel(const std::shared_ptr<TagModel>& tag, bool marked) {
    if (m_selectTagModelBlock) {
        m_selectTagModelBlock(tag, marked);
    }
}

void TagEditView::handleSwipeFrom(GestureRecognizer&) {
    if (m_endEdit) {
        m_endEdit();
    }
}

TagEditView::Tags TagEditView::chosenTags() const {
    Tags tags;
    for (const auto& tile : *m_viewArr1) {
        // The array's order is the order on screen, so the result carries the user's new
        // arrangement.
        tags.push_back(tile->tagModel());
    }
    return tags;
}

TagEditView::Tags TagEditView::leftTags() const {
    Tags tags;
    for (const auto& tile : *m_viewArr2) {
        tags.push_back(tile->tagModel());
    }
    return tags;
}
