#pragma once
// What the three row kinds of the shared list (shop goods, article goods, pictures) have in common:
// no selection highlight, a hairline border, the orange kind badge at the top left and the title
// colour, all by the night-mode state read when the row is made; and their one remote picture, whose
// load a row given another record drops.

#include "kit/net/ImageLoader.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"

#include <memory>
#include <string>

class AttentionCell : public kit::ui::TableViewCell {
public:
    static constexpr const char* GoodsBadge = "商品";
    static constexpr const char* PictureBadge = "图片";
    // Shown while a remote picture loads and when it cannot.
    static constexpr const char* PlacePicture = "goods_cell_place.png";

    AttentionCell(kit::ui::TableViewCellStyle style, std::string reuseIdentifier, const std::string& badge);
    ~AttentionCell() override;

    const std::shared_ptr<kit::ui::Label>& typeLabel() const { return m_type_label; }
    bool isNight() const { return m_night; }

protected:
    // The application frame's width, which the rows' right column follows.
    static double rowWidth();
    kit::ui::Color titleColor() const;
    // Shows `placeholder` in `view` and loads `url` (nothing for an empty one) in place of the
    // row's earlier load.
    void loadPicture(const std::shared_ptr<kit::ui::ImageView>& view, const std::string& url,
                     kit::ui::ImagePtr placeholder);

    std::shared_ptr<kit::ui::Label> m_type_label;

private:
    bool m_night = false;
    std::shared_ptr<kit::ImageLoad> m_pictureLoad;
};
