/*
 * Lays channel tiles out in four columns and lets each tile move itself, by tap or drag, within
 * and between two arrays it shares with the other tiles. touchesBegan notes where the finger holds
 * the tile, touchesMoved passes the wanted origin to dragTo, which reorders the arrays and slides
 * the others aside, and touchesEnded settles a drag or carries out a tap. Places are computed from
 * the arrays, so an array must be changed before its animation starts. Arrays, caption and scroll
 * view are held weakly, and work that needs one that is gone is skipped.
 */
#include "TagTouchView.h"

#include "FirstTopScrollView.h"

#include "app/AppColors.h"
#include "store/TagModel.h"
#include "widgets/BundlePicture.h"

#include "kit/base/AppContext.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/Settings.h"
#include "kit/ui/Screen.h"

#include <algorithm>
#include <cmath>

using namespace kit::ui;

namespace {

// Compares addresses, so a tile that is not in the array leaves it unchanged. Erasing drops a
// reference to the tile; callers hold their own while they move it.
void take(TagTouchView::Tiles& tiles, const TagTouchView* tile) {
    tiles.erase(std::remove_if(tiles.begin(), tiles.end(), [tile](const auto& t) { return t.get() == tile; }),
                tiles.end());
}

// Just before the last tile (the footprints tile stays last); the only place when there is none.
size_t beforeLast(const TagTouchView::Tiles& tiles) {
    return tiles.empty() ? 0 : tiles.size() - 1;
}

} // namespace

TagTouchView::Grid TagTouchView::Grid::current() {
    double width = Screen::current().applicationFrame().width();
    // Four tiles and five gaps of 10 fill the width. At 320 points a tile is 67.5 wide and about
    // 43.85 high, and the steps P and Q are 77.5 and about 48.85.
    double w = (width - 50) / 4;
    double h = w * 89 / 137;
    return {w, h, w + 10, h + 5};
}

Rect TagTouchView::Grid::mine(size_t k) const {
    // Index 5 is column 1 of row 1, so at a width of 320 its tile starts at x 87.5 and y about
    // 63.85.
    return {double(k % 4) * P + 10, double(k / 4) * Q + 15, w, h};
}

Rect TagTouchView::Grid::more(size_t k, size_t S) const {
    return {double(k % 4) * P + 10, moreTop(S) + double(k / 4) * Q, w, h};
}

// Tiles with these ids are never dragged, moved by a tap or put into edit mode.
bool TagTouchView::isFixedTag(int64_t tagId) {
    return tagId == 66 || tagId == -10 || tagId == -99;
}

std::shared_ptr<TagTouchView> TagTouchView::initWithFrame(const Rect& frame) {
    auto tile = std::make_shared<TagTouchView>(frame);
    tile->build();
    return tile;
}

TagTouchView::TagTouchView(const Rect& frame) : View(frame) {}

void TagTouchView::build() {
    setMultipleTouchEnabled(true);
    setUserInteractionEnabled(true);
    m_bgImg = std::make_shared<ImageView>(bounds());
    m_bgImg->setImage(bundlePicture(EditPicture));
    addSubview(m_bgImg);
    m_label = std::make_shared<Label>(Rect{2, 0, bounds().width() - 2, bounds().height()});
    m_label->setFont(Font::system(13));
    m_label->setTextAlignment(TextAlignment::Center);
    m_label->setBackgroundColor(Color::clear());
    m_label->setClipsToBounds(true);
    m_label->setAdjustsFontSizeToFitWidth(true);
    addSubview(m_label);
    std::weak_ptr<TagTouchView> weak = weakSelf<TagTouchView>();
    m_longPGR = std::make_shared<LongPressGestureRecognizer>([weak](GestureRecognizer& recognizer) {
        if (auto self = weak.lock()) {
            self->toEdit(recognizer);
        }
    });
    m_longPGR->setNumberOfTouchesRequired(1);
    m_longPGR->setMinimumPressDuration(LongPressSeconds);
    m_longPGR->setAllowableMovement(0);
    addGestureRecognizer(m_longPGR);
}

bool TagTouchView::isFixed() const {
    return m_tagModel && isFixedTag(m_tagModel->tag_id);
}

// Needs a non-null tag. Fixed channels turn red, and those other than 66 also get an icon left of
// the text: in a tile 67.5 wide the icon spans 12.75 to 27.75 and the label starts at 30.75.
void TagTouchView::setTagModel(std::shared_ptr<TagModel> tag) {
    m_tagModel = std::move(tag);
    m_label->setText(m_tagModel->tagName);
    int64_t id = m_tagModel->tag_id;
    if (!isFixedTag(id)) {
        return;
    }
    m_label->setTextColor(app_colors::brandRed());
    if (id == 66) {
        return;
    }
    double w = bounds().width();
    Rect labelFrame = m_label->frame();
    m_label->setFrame({w / 2 - 3, labelFrame.y(), w / 2 + 3, labelFrame.height()});
    m_label->setTextAlignment(TextAlignment::Left);
    m_icon = std::make_shared<ImageView>(Rect{w / 2 - 21, labelFrame.y(), 15, labelFrame.height()});
    m_icon->setContentMode(ContentMode::ScaleAspectFit);
    m_icon->setImage(bundlePicture(id == -10 ? "foot_red.png" : "navi_search_on.png"));
    addSubview(m_icon);
}

void TagTouchView::setMarked(bool marked) {
    m_marked = marked;
    showBackground();
}

void TagTouchView::setIsEdit(bool isEdit) {
    // Kept apart from m_isEdit, which stays false on a fixed tile: touchesEnded still has to know
    // that the editor as a whole is in edit mode. The tag must be set before this call, or the
    // tile does not count as fixed.
    m_editing = isEdit;
    m_isEdit = isFixed() ? false : isEdit;
    showBackground();
}

void TagTouchView::showBackground() {
    m_bgImg->setImage(bundlePicture(m_isEdit && m_marked ? EditPicture : NormalPicture));
}

bool TagTouchView::inMyChannels() const {
    auto group = m_array.lock();
    // Compares the array objects, not their contents; a group that is gone counts as not mine.
    return group && group == m_viewArr11.lock();
}

size_t TagTouchView::array2StartY() const {
    auto mine = m_viewArr11.lock();
    return Grid::rows(mine ? mine->size() : 0) + 1;
}

void TagTouchView::toEdit(GestureRecognizer& recognizer) {
    // Only the start of the press counts, so one long press raises the event once although the
    // recognizer goes through further states.
    if (isFixed() || recognizer.state() != GestureState::Began) {
        return;
    }
    if (!m_isEdit && m_marked && m_starToEdit) {
        m_starToEdit();
    }
}

void TagTouchView::choose() {
    if (m_selectTagTouchViewBlock) {
        m_selectTagTouchViewBlock(*this, m_marked);
    }
}

void TagTouchView::touchesBegan(const Touches& touches) {
    if (isFixed() || touches.empty()) {
        return;
    }
    // The hold point inside the tile, which touchesMoved subtracts so that the tile does not jump
    // to the finger. Held at (20, 10) with the finger now at (120, 80), the tile's origin becomes
    // (100, 70).
    m_point = touches.front()->locationIn(this);
    m_longPGR->setEnabled(true);
    auto parent = superview();
    if (!parent || parent->subviews().empty()) {
        return;
    }
    const auto& siblings = parent->subviews();
    auto mine = std::find_if(siblings.begin(), siblings.end(), [this](const auto& v) { return v.get() == this; });
    if (mine != siblings.end()) {
        // Swaps places with the last subview, so the tile is drawn above the others while it is
        // dragged.
        parent->exchangeSubviews(size_t(mine - siblings.begin()), siblings.size() - 1);
    }
}

void TagTouchView::touchesEnded(const Touches&) {
    if (isFixed()) {
        // Fixed tiles choose outside edit mode and do nothing in it.
        if (!m_editing && m_marked) {
            choose();
        }
        return;
    }
    // Outside edit mode a tap on one of my channels chooses it, while a tap on a tile of the lower
    // group goes on below and adds it to my channels.
    if (!m_isEdit && m_marked) {
        choose();
        return;
    }
    auto mine = m_viewArr11.lock();
    auto more = m_viewArr22.lock();
    if (!mine || !more) {
        return;
    }
    // Zero means that no drag took place, so the tap moves the tile to the other group. After a
    // drag, dragTo has already updated the arrays.
    if (m_sign == 0) {
        // Keeps the tile alive between its removal from one array and its insertion into the
        // other.
        auto self = sharedSelf<TagTouchView>();
        if (inMyChannels()) {
            int64_t selected =
                kit::AppContext::current().settings().integerForKey(FirstTopScrollView::SelectTagSetting);
            // Tells listeners that the channel now selected is leaving my channels.
            if (m_tagModel && m_tagModel->tag_id == selected) {
                kit::AppContext::current().notifications().post(SelectedRemovedNotification);
            }
            take(*mine, this);
            setMarked(false);
            more->push_back(self);
            m_array = more;
        } else {
            take(*more, this);
            setMarked(true);
            mine->insert(mine->begin() + std::ptrdiff_t(beforeLast(*mine)), self);
            m_array = mine;
        }
    }
    // Places every tile, this one included, so a dropped tile glides from the finger into its
    // cell.
    animationAction();
    m_sign = 0;
    updateContentSize();
}

void TagTouchView::touchesMoved(const Touches& touches) {
    if (isFixed() || !m_isEdit || touches.empty() || !superview()) {
        return;
    }
    m_sign = 1;
    Point finger = touches.front()->locationIn(superview().get());
    dragTo({finger.x - m_point.x, finger.y - m_point.y});
}

size_t TagTouchView::positionOver(bool myArea, Point origin, Point centre, const Grid& grid) const {
    double column = 0;
    double row = 0;
    if (myArea && inMyChannels()) {
        column = (origin.x - 5) / grid.P;
        row = (origin.y + bounds().height() / 2 - 15) / grid.Q;
    } else if (myArea) {
        column = (std::trunc(centre.x) - 10) / grid.P;
        row = (std::trunc(centre.y) - 15) / grid.Q;
    } else {
        column = (std::trunc(centre.x) - 10) / grid.P;
        row = (std::trunc(centre.y) - grid.moreTop(array2StartY())) / grid.Q;
    }
    // Negative values become 0 before the conversion, as a negative double has no valid size_t
    // value. With the 320-point grid, one of my tiles at origin (100, 70) gives column 1.22 and
    // row about 1.57, hence index 1 + 4 * 1 = 5.
    auto whole = [](double value) {
        return value > 0 ? size_t(std::trunc(value)) : size_t(0);
    };
    return whole(column) + 4 * whole(row);
}

void TagTouchView::dragTo(Point origin) {
    auto mine = m_viewArr11.lock();
    auto more = m_viewArr22.lock();
    if (!mine || !more) {
        return;
    }
    setFrame({origin.x, origin.y, frame().width(), frame().height()});
    Grid grid = Grid::current();
    Point centre{origin.x + grid.P / 2, origin.y + grid.Q / 2};
    // Over the first tile nothing is reordered, so the first channel keeps its place; the checks
    // for position 0 below serve the same end.
    if (!mine->empty() && mine->front()->frame().contains(centre)) {
        return;
    }
    size_t S = array2StartY();
    // The border between the groups: a centre above it belongs to my channels, one below it to the
    // others.
    double T = grid.moreTop(S);
    bool myArea = 10 < centre.x && centre.x < 4 * grid.P + 10 && 15 < centre.y && centre.y < T;
    double moreBottom = double(S + Grid::rows(more->size())) * grid.Q + 15;
    bool moreArea = 10 < centre.x && centre.x < 4 * grid.w + 10 && T < centre.y && centre.y < moreBottom;
    auto self = sharedSelf<TagTouchView>();
    auto insertAt = [&self](Tiles& tiles, size_t at) {
        tiles.insert(tiles.begin() + std::ptrdiff_t(at), self);
    };

    if (inMyChannels()) {
        if (myArea || centre.y < T) {
            // SIZE_MAX stands for no particular cell, and the clamp below turns it into the last
            // place allowed.
            size_t position = myArea ? positionOver(true, origin, centre, grid) : SIZE_MAX;
            if (position == 0) {
                return;
            }
            take(*mine, this);
            // The limit is taken after the removal. Of six tiles five remain, so a position of 5
            // becomes 4 and the last tile stays last.
            insertAt(*mine, std::min(position, beforeLast(*mine)));
            animationAction1a();
            animationAction2();
        } else if (centre.y > T) {
            size_t position = moreArea ? positionOver(false, origin, centre, grid) : SIZE_MAX;
            take(*mine, this);
            setMarked(false);
            insertAt(*more, std::min(position, more->size()));
            // Switching the group here makes the next move of the same drag take the branch for
            // the lower group.
            m_array = more;
            animationAction2a();
        }
        return;
    }
    if (myArea) {
        size_t position = positionOver(true, origin, centre, grid);
        if (position == 0) {
            return;
        }
        take(*more, this);
        setMarked(true);
        insertAt(*mine, std::min(position, beforeLast(*mine)));
        m_array = mine;
        animationAction1a();
        animationAction2();
    } else if (centre.y < T) {
        take(*more, this);
        setMarked(true);
        insertAt(*mine, beforeLast(*mine));
        m_array = mine;
        animationAction2();
    } else if (centre.y > T) {
        size_t position = moreArea ? positionOver(false, origin, centre, grid) : SIZE_MAX;
        take(*more, this);
        insertAt(*more, std::min(position, more->size()));
        animationAction2a();
    }
}

void TagTouchView::animateGroup(const Tiles& tiles, bool mine, bool skipSelf) {
    Grid grid = Grid::current();
    // Read from the current array, so a change in the number of my rows shifts the whole lower
    // group. If my channels shrink from nine tiles to eight, they need two rows instead of three
    // and the others move up.
    size_t S = array2StartY();
    for (size_t k = 0; k < tiles.size(); ++k) {
        auto tile = tiles[k];
        // The tile under the finger is left out, or the animation would pull it away from the
        // drag.
        if (skipSelf && tile.get() == this) {
            continue;
        }
        Rect place = mine ? grid.mine(k) : grid.more(k, S);
        std::weak_ptr<TagTouchView> weak = tile;
        View::animate(AnimationSeconds, 0, AnimationOptions{}, [weak, place] {
            if (auto moving = weak.lock()) {
                moving->setFrame(place);
            }
        });
    }
}

void TagTouchView::animateCaption() {
    auto caption = m_moreTagsLabel.lock();
    if (!caption) {
        return;
    }
    double y = Grid::current().captionY(array2StartY());
    std::weak_ptr<Label> weak = caption;
    View::animate(AnimationSeconds, 0, AnimationOptions{}, [weak, y] {
        if (auto label = weak.lock()) {
            Rect frame = label->frame();
            label->setFrame({frame.x(), y, frame.width(), frame.height()});
        }
    });
}

void TagTouchView::animationAction() {
    if (auto mine = m_viewArr11.lock()) {
        animateGroup(*mine, true, false);
    }
    if (auto more = m_viewArr22.lock()) {
        animateGroup(*more, false, false);
    }
    animateCaption();
}

// Used during a drag within or into my channels: the others make room while this tile follows the
// finger.
void TagTouchView::animationAction1a() {
    if (auto mine = m_viewArr11.lock()) {
        animateGroup(*mine, true, true);
    }
}

// Places the whole lower group, which no longer or never held this tile when dragTo calls it.
void TagTouchView::animationAction2() {
    if (auto more = m_viewArr22.lock()) {
        animateGroup(*more, false, false);
    }
    animateCaption();
}

void TagTouchView::animationAction2a() {
    if (auto more = m_viewArr22.lock()) {
        animateGroup(*more, false, true);
    }
    animateCaption();
}

void TagTouchView::updateContentSize() {
    auto content = m_contentView.lock();
    auto more = m_viewArr22.lock();
    if (!content || !more) {
        return;
    }
    double height = Grid::current().contentHeight(array2StartY(), more->size());
    // Only the height follows the tiles; the width stays as it was.
    content->setContentSize({content->contentSize().width, height});
}

bool TagTouchView::preventsGestureOfAncestor(const GestureRecognizer&) const {
    // While the tile can be dragged, gestures of the views around it must not take the touch.
    // Fixed tiles answer false even in edit mode.
    return m_isEdit;
}
