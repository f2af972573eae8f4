#pragma once
// The album's photos as the pickers show them: a scrolling grid of square thumbnails, each photo
// scaled to fill its cell and read at thumbnail size only when its cell shows (the loader keeps a
// bounded number in memory), so an album of hundreds of large photos opens at once. Each cell is
// tagged with its photo's number from 1. A tap hands the photo's number to the picker. An album
// without photos says so in a line centred in the grid, as the phone's own chooser does.

#include "kit/ui/CollectionView.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace kit::ui {

class Button;

class AlbumGrid : public CollectionViewDataSource,
                  public CollectionViewDelegate,
                  public std::enable_shared_from_this<AlbumGrid> {
public:
    static constexpr double Top = 64; // under the status bar and the picker's bar
    static constexpr int Columns = 4;
    static constexpr const char* EmptyAlbumText = "没有照片";

    AlbumGrid(std::vector<std::filesystem::path> photos, std::function<void(size_t)> onTap);
    static std::shared_ptr<AlbumGrid> make(const Rect& frame, std::vector<std::filesystem::path> photos,
                                           std::function<void(size_t)> onTap);

    // The bar over the grid (under the status bar, it stays when the grid scrolls) with "取消" at
    // its left; a picker adds its other controls to it.
    static std::shared_ptr<View> bar(double width, std::function<void()> onCancel);
    static std::shared_ptr<Button> barButton(const std::string& title, const Rect& frame, std::function<void()> action);
    // Tells the user that a tapped photo cannot be opened, or that `deselected` chosen ones could
    // not and were deselected.
    static void tellUnreadable(size_t deselected = 0);

    const std::shared_ptr<CollectionView>& view() const { return m_view; }
    const std::vector<std::filesystem::path>& photos() const { return m_photos; }
    // A marked photo's cell has a red frame (chosen in the picker of several).
    void setMarked(size_t index, bool marked);
    // The photo's thumbnail could not be read (too large or not a picture).
    bool isUnreadable(size_t index) const { return m_unreadable.count(index) != 0; }

    int numberOfItems(CollectionView& view, int section) override;
    std::shared_ptr<CollectionViewCell> cellForItem(CollectionView& view, const IndexPath& indexPath) override;
    void didSelectItem(CollectionView& view, const IndexPath& indexPath) override;

private:
    void showMark(View& cell, size_t index) const;

    std::vector<std::filesystem::path> m_photos;
    std::function<void(size_t)> m_onTap;
    std::shared_ptr<CollectionView> m_view;
    std::set<size_t> m_marked;
    std::set<size_t> m_unreadable;
};

} // namespace kit::ui
