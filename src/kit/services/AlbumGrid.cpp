/*
 * Builds a four-column collection view over a fixed list of photo paths and answers it as both
 * data source and delegate. make() wires the two together and has to be used, since the
 * constructor leaves m_view null and setMarked() needs it. The view asks for the count and for
 * cells; each cell starts a thumbnail load, and a failed one is noted in m_unreadable. Taps go out
 * through m_onTap, and a picker's choices come back through setMarked() into m_marked.
 */
#include "kit/services/AlbumGrid.h"

#include "kit/net/ImageLoader.h"
#include "kit/services/RemoteImage.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

namespace kit::ui {

namespace {

constexpr double Spacing = 1;
// Pixels of a thumbnail's shorter side: a cell's side at the screen's scale of 2.
constexpr const char* CellIdentifier = "AlbumCell";

class AlbumCell : public CollectionViewCell {
public:
    AlbumCell() {
        m_picture->setContentMode(ContentMode::ScaleAspectFill);
        // Aspect fill lets a photo that is not square reach past its frame, so the overflow has to
        // be cut off.
        m_picture->setClipsToBounds(true);
        setBackgroundColor(Color::fromRGB(40, 40, 40));
        contentView()->addSubview(m_picture);
    }
    const std::shared_ptr<ImageView>& picture() const { return m_picture; }
    void layoutSubviews() override {
        CollectionViewCell::layoutSubviews();
        m_picture->setFrame(contentView()->bounds());
    }

private:
    std::shared_ptr<ImageView> m_picture = std::make_shared<ImageView>();
};

// The line across the middle of an empty grid, in the grey of the chooser's secondary texts.
std::shared_ptr<Label> emptyAlbumLine(const Rect& bounds) {
    constexpr double Height = 24;
    auto line = std::make_shared<Label>(Rect{0, (bounds.height() - Height) / 2, bounds.width(), Height});
    line->setText(AlbumGrid::EmptyAlbumText);
    line->setFont(Font::system(17));
    line->setTextColor(Color::fromRGB(153, 153, 153));
    line->setTextAlignment(TextAlignment::Center);
    return line;
}

} // namespace

AlbumGrid::AlbumGrid(std::vector<std::filesystem::path> photos, std::function<void(size_t)> onTap)
    : m_photos(std::move(photos)), m_onTap(std::move(onTap)) {}

std::shared_ptr<AlbumGrid> AlbumGrid::make(const Rect& frame, std::vector<std::filesystem::path> photos,
                                           std::function<void(size_t)> onTap) {
    auto grid = std::make_shared<AlbumGrid>(std::move(photos), std::move(onTap));
    auto layout = std::make_shared<CollectionViewFlowLayout>();
    // Four columns have three gaps between them: a frame 320 wide gives (320 - 3) / 4 = 79.25 a
    // side.
    double side = (frame.width() - Spacing * (Columns - 1)) / Columns;
    layout->itemSize = {side, side};
    layout->minimumInteritemSpacing = Spacing;
    layout->minimumLineSpacing = Spacing;
    grid->m_view = std::make_shared<CollectionView>(frame, layout);
    grid->m_view->setBackgroundColor(Color::black());
    grid->m_view->registerCellClass<AlbumCell>(CellIdentifier);
    grid->m_view->setDataSource(grid);
    grid->m_view->setDelegate(grid);
    // Checking once is enough, as m_photos does not change after construction.
    if (grid->m_photos.empty()) {
        grid->m_view->addSubview(emptyAlbumLine(grid->m_view->bounds()));
    }
    return grid;
}

std::shared_ptr<View> AlbumGrid::bar(double width, std::function<void()> onCancel) {
    auto bar = std::make_shared<View>(Rect{0, 0, width, Top});
    bar->setBackgroundColor(Color::black());
    // The button starts below the 20 of the status bar and takes the remaining 64 - 20 = 44.
    bar->addSubview(barButton("取消", {0, 20, 80, Top - 20}, std::move(onCancel)));
    return bar;
}

std::shared_ptr<Button> AlbumGrid::barButton(const std::string& title, const Rect& frame,
                                             std::function<void()> action) {
    auto button = std::make_shared<Button>(ButtonType::Custom, frame);
    button->setTitle(title);
    button->setTitleColor(Color::white());
    // `action` must not be empty: calling an empty std::function throws.
    button->addTarget(ControlEvent::TouchUpInside, [action = std::move(action)](Control&) { action(); });
    return button;
}

void AlbumGrid::tellUnreadable(size_t deselected) {
    std::string message = deselected > 0 ? "有 " + std::to_string(deselected) + " 张图片太大或无法读取，已取消选择"
                                         : "这张图片太大或无法读取，不能打开";
    std::make_shared<AlertView>("", message, std::weak_ptr<AlertViewDelegate>(), "确定")->show();
}

int AlbumGrid::numberOfItems(CollectionView&, int) {
    return int(m_photos.size());
}

std::shared_ptr<CollectionViewCell> AlbumGrid::cellForItem(CollectionView& view, const IndexPath& indexPath) {
    // The cast holds because make() registers AlbumCell under this identifier.
    auto cell = std::static_pointer_cast<AlbumCell>(view.dequeueReusableCell(CellIdentifier, indexPath));
    auto index = size_t(indexPath.item());
    cell->setTag(int64_t(index) + 1);
    // A reused cell may still wear another photo's frame, so the mark is set or cleared here each
    // time.
    showMark(*cell, index);
    // The load may end after the grid is gone or the cell shows another photo, so the callback
    // holds the grid weakly and keeps the index, not the cell.
    std::weak_ptr<AlbumGrid> weak = weak_from_this();
    loadFileInto(cell->picture(), m_photos[index], nullptr, [weak, index](bool loaded) {
        if (auto self = weak.lock(); self && !loaded) {
            self->m_unreadable.insert(index);
        }
    });
    return cell;
}

void AlbumGrid::didSelectItem(CollectionView& view, const IndexPath& indexPath) {
    // The view's own selection is dropped at once; what is chosen is kept in m_marked instead.
    view.deselectItem(indexPath, false);
    if (m_onTap) {
        m_onTap(size_t(indexPath.item()));
    }
}

void AlbumGrid::setMarked(size_t index, bool marked) {
    if (marked) {
        m_marked.insert(index);
    } else {
        m_marked.erase(index);
    }
    // Without a cell for this photo at the moment, updating the set is enough: cellForItem() draws
    // the mark when the cell is next made.
    if (auto cell = m_view->cellForItem(IndexPath::forItem(int(index), 0))) {
        showMark(*cell, index);
    }
}

void AlbumGrid::showMark(View& cell, size_t index) const {
    cell.setBorderWidth(m_marked.count(index) ? 3 : 0);
    cell.setBorderColor(Color::fromRGB(228, 44, 49));
}

} // namespace kit::ui
