/*
 * Lays out and fills a seller's row. The constructor creates the subviews and colours them once,
 * setWeiXinModel replaces the texts and the avatar load each time the row is given a profile, and
 * layoutSubviews places everything from the application frame's width. Fonts and positions both
 * branch on isWideScreen(), so a size changed in initUI usually needs a matching change in the
 * layout.
 */
#include "MicroBusinessCell.h"

#include "UnionWideScreen.h"
#include "store/WeiXinModel.h"
#include "widgets/BundlePicture.h"
#include "widgets/UIImageView_SeperateLine.h"
#include "widgets/UIImageView_WebCache.h"
#include "widgets/Utils.h"

#include "kit/ui/Screen.h"

using namespace kit::ui;

// initColorWithStatus paints the line and the name label, so both must exist before it runs.
MicroBusinessCell::MicroBusinessCell(TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)) {
    setBackgroundColor(Color::clear());
    setSelectionStyle(TableViewCellSelectionStyle::None);
    m_line = UIImageView_SeperateLine::perMaxSeperateLineWithPosition(0);
    contentView()->addSubview(m_line);
    initUI();
    initColorWithStatus(Utils::getNightModeStatus());
}

// The row cancels its unfinished load, since a picture arriving later would have no row to show
// it.
MicroBusinessCell::~MicroBusinessCell() {
    if (m_avatarLoad) {
        m_avatarLoad->cancel();
    }
}

double MicroBusinessCell::applicationWidth() {
    return Screen::current().applicationFrame().width();
}

void MicroBusinessCell::initUI() {
    bool wide = isWideScreen();
    m_avatarImg = std::make_shared<ImageView>();
    m_avatarImg->setContentMode(ContentMode::ScaleAspectFit);
    m_avatarImg->setClipsToBounds(true);
    m_avatarImg->setCornerRadius(5);
    m_avatarImg->setBorderWidth(0.5);
    m_avatarImg->setBorderColor(Color::grey(228));
    m_avatarImg->setBackgroundColor(Color::grey(242));
    m_nameLabel = std::make_shared<Label>();
    m_nameLabel->setFont(Font::system(wide ? 23 / union_wide::ProfileScale : 16));
    m_weixinId = std::make_shared<Label>();
    m_weixinId->setFont(Font::system(wide ? 18 / union_wide::ProfileScale : 14));
    m_weixinId->setTextColor(Color::grey(123));
    m_descLabel = std::make_shared<Label>();
    m_descLabel->setFont(Font::system(wide ? 17 / union_wide::ProfileScale : 13));
    m_descLabel->setTextColor(Color::grey(123));
    m_descLabel->setNumberOfLines(2);
    m_descLabel->setLineBreakMode(LineBreakMode::TruncateTail);
    for (const auto& part : {std::static_pointer_cast<View>(m_avatarImg), std::static_pointer_cast<View>(m_nameLabel),
                             std::static_pointer_cast<View>(m_weixinId), std::static_pointer_cast<View>(m_descLabel)}) {
        contentView()->addSubview(part);
    }
}

void MicroBusinessCell::setWeiXinModel(std::shared_ptr<WeiXinModel> model) {
    m_weiXinModel = std::move(model);
    // A reused row may still be loading the previous seller's avatar; without the cancel that
    // picture could arrive late and cover the new one.
    if (m_avatarLoad) {
        m_avatarLoad->cancel();
    }
    std::string avatar = m_weiXinModel ? m_weiXinModel->wx_avatar_img : std::string();
    m_avatarLoad = UIImageView_WebCache::setImageWithURL(m_avatarImg, avatar, bundlePicture("goods_cell_place.png"));
    m_nameLabel->setText(m_weiXinModel ? m_weiXinModel->weixin_name : std::string());
    m_weixinId->setText("微信号:" + (m_weiXinModel ? m_weiXinModel->weixin_id : std::string()));
    m_descLabel->setText(m_weiXinModel ? m_weiXinModel->desc : std::string());
}

// Replaces the clear background set in the constructor. The id and description labels are not
// touched: they keep grey 123 from initUI by day and night.
void MicroBusinessCell::initColorWithStatus(bool night) {
    setBackgroundColor(night ? Color::grey(43) : Color::white());
    setBorderColor(night ? Color::grey(63) : Color::grey(228));
    m_line->setBackgroundColor(night ? Color::grey(63) : Color::grey(228));
    m_nameLabel->setTextColor(night ? Color::grey(128) : Color::grey(52));
}

// Each text hangs below the one before it, so moving the name moves all three. At width 375 the
// avatar spans 10 to 75 and the texts start at x 90; the name takes y 13 to 28, the id 36 to 50
// and the description 53 to 93, which just fits the seller list's 95-point row.
void MicroBusinessCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    double width = applicationWidth();
    bool wide = isWideScreen();
    Rect content = contentView()->bounds();
    m_line->setFrame({0, content.height() - 0.5, width, 0.5});
    double avatarSide = wide ? 115 / union_wide::ProfileScale : 65;
    double avatarOrigin = wide ? 15 / union_wide::ProfileScale : 10;
    m_avatarImg->setFrame({avatarOrigin, avatarOrigin, avatarSide, avatarSide});
    double textX = m_avatarImg->frame().maxX() + 15;
    m_nameLabel->setFrame({textX, wide ? 18.9 / union_wide::ProfileScale : 13, width - 100, 15});
    m_weixinId->setFrame({textX, m_nameLabel->frame().maxY() + (wide ? 10 : 8), width - 100, 14});
    m_descLabel->setFrame(
        {textX, m_weixinId->frame().maxY() + 3, width - (wide ? 164.5 / union_wide::ProfileScale : 110), 40});
}
