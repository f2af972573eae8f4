/*
 * Lays out the row of one goods item and fills it. The constructor fixes frames and colours once,
 * while setAttention runs again each time the row is reused, so it has to overwrite every text and
 * the picture.
 */
#include "AttentionGoodCell.h"

#include "AppDelegate.h"
#include "LocalDetailViewController.h"

#include "store/GoodsModel.h"
#include "store/ShopModel.h"
#include "widgets/BundlePicture.h"

#include "kit/ui/NavigationController.h"

#include <cstdio>

using namespace kit::ui;

AttentionGoodCell::AttentionGoodCell(TableViewCellStyle style, std::string reuseIdentifier)
    : AttentionCell(style, std::move(reuseIdentifier), GoodsBadge) {
    double width = rowWidth();
    m_imgView = std::make_shared<ImageView>(Rect{15, 12, 87, 80});
    m_imgView->setContentMode(ContentMode::ScaleAspectFit);
    m_imgView->setBackgroundColor(Color::fromRGB(242, 242, 242));
    m_shop_label = std::make_shared<Label>(Rect{127, 12, 200, 15});
    m_shop_label->setFont(Font::system(11));
    m_shop_label->setTextColor(isNight() ? Color::fromRGB(128, 128, 128) : Color::fromRGB(134, 139, 152));
    // The title starts at 127 and ends 15 points before the right edge: at width 320 it is 178
    // wide and ends at 305.
    m_title_label = std::make_shared<Label>(Rect{127, 38, width - 142, 20});
    m_title_label->setFont(Font::boldSystem(15));
    m_title_label->setLineBreakMode(LineBreakMode::TruncateTail);
    m_title_label->setTextColor(titleColor());
    m_price_label = std::make_shared<Label>(Rect{127, 75.5, 100, 14.5});
    m_price_label->setFont(Font::system(14));
    m_price_label->setTextColor(Color::fromRGB(227, 71, 78));
    if (isNight()) {
        m_imgView->setAlpha(0.7);
        m_price_label->setAlpha(0.7);
    }
    // The badge is added last because it overlaps the picture's top left corner: it reaches to x
    // 26 and y 19, while the picture starts at 15, 12.
    for (const auto& part : std::initializer_list<std::shared_ptr<View>>{m_imgView, m_shop_label, m_title_label,
                                                                         m_price_label, m_type_label}) {
        contentView()->addSubview(part);
    }
}

void AttentionGoodCell::setAttention(std::shared_ptr<GoodsModel> goods) {
    m_attention = std::move(goods);
    std::string picture = m_attention ? m_attention->goods_image : std::string();
    // Called for a null item too, with an empty address, so that the placeholder comes back and
    // the load of the row's former item is dropped.
    loadPicture(m_imgView, picture, bundlePicture(PlacePicture));
    if (!m_attention) {
        for (const auto& label : {m_shop_label, m_title_label, m_price_label}) {
            label->setText({});
        }
        return;
    }
    m_shop_label->setText(m_attention->shopModel ? m_attention->shopModel->shopName : std::string());
    m_title_label->setText(m_attention->title);
    char price[48];
    // Two decimals always show, so 12.5 reads "￥12.50"; snprintf cuts a longer text to the buffer.
    std::snprintf(price, sizeof price, "￥%.2f", m_attention->price);
    m_price_label->setText(price);
}

void AttentionGoodCell::gotoLocalDetailVC() {
    auto app = AppDelegate::current();
    if (app && app->nav()) {
        app->nav()->pushViewController(std::make_shared<LocalDetailViewController>(), true);
    }
}
