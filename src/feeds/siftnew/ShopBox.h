#pragma once
// One box of the mall row: a shop's logo and how many of its goods are on sale; a tap opens the
// shop's goods list. SiftFootView lays them out in three columns.

#include "kit/net/ImageLoader.h"
#include "kit/ui/View.h"

#include <memory>

class ShopModel;
namespace kit::ui {
class ImageView;
class Label;
} // namespace kit::ui

class ShopBox : public kit::ui::View {
public:
    static std::shared_ptr<ShopBox> initWithFrame(const kit::ui::Rect& frame, std::shared_ptr<ShopModel> shopModel);
    explicit ShopBox(const kit::ui::Rect& frame) : View(frame) {}

    const std::shared_ptr<ShopModel>& shop() const { return m_shop; }
    const std::shared_ptr<kit::ui::ImageView>& logoView() const { return m_logoView; }
    const std::shared_ptr<kit::ui::Label>& countLabel() const { return m_countLabel; }

    // The tap: the shop's goods list, as a shop footprint.
    void touchesEnded(const kit::ui::Touches& touches) override;

private:
    void build();

    std::shared_ptr<ShopModel> m_shop;
    std::shared_ptr<kit::ui::ImageView> m_logoView;
    std::shared_ptr<kit::ui::Label> m_countLabel;
    std::shared_ptr<kit::ImageLoad> m_logoLoad;
};
