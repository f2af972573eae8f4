#pragma once
// The row of one seller's WeChat profile: avatar, WeChat name, "微信号:" with the id and two lines
// of description. The seller list shows it as it is; the seller's own profile screen shows its
// subclass PublishBusinessCell with buttons and the audit band.

#include "kit/net/ImageLoader.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"

#include <memory>
#include <string>

class WeiXinModel;

class MicroBusinessCell : public kit::ui::TableViewCell {
public:
    MicroBusinessCell(kit::ui::TableViewCellStyle style, std::string reuseIdentifier);
    ~MicroBusinessCell() override;

    // Keeps the profile and fills the row; none leaves the texts empty and the placeholder picture.
    virtual void setWeiXinModel(std::shared_ptr<WeiXinModel> model);
    const std::shared_ptr<WeiXinModel>& weiXinModel() const { return m_weiXinModel; }
    // Day or night colours, set once when the row is made.
    void initColorWithStatus(bool night);
    void layoutSubviews() override;

    const std::shared_ptr<kit::ui::ImageView>& line() const { return m_line; }
    const std::shared_ptr<kit::ui::ImageView>& avatarImg() const { return m_avatarImg; }
    const std::shared_ptr<kit::ui::Label>& nameLabel() const { return m_nameLabel; }
    const std::shared_ptr<kit::ui::Label>& weixinIdLabel() const { return m_weixinId; }
    const std::shared_ptr<kit::ui::Label>& descLabel() const { return m_descLabel; }

protected:
    // Rows are laid out at the width of the application frame; a 414-point frame scales the row.
    static double applicationWidth();
    static bool isWideScreen() { return applicationWidth() == 414; }

private:
    void initUI();

    std::shared_ptr<kit::ui::ImageView> m_line;
    std::shared_ptr<kit::ui::ImageView> m_avatarImg;
    std::shared_ptr<kit::ui::Label> m_nameLabel;
    std::shared_ptr<kit::ui::Label> m_weixinId;
    std::shared_ptr<kit::ui::Label> m_descLabel;
    std::shared_ptr<WeiXinModel> m_weiXinModel;
    std::shared_ptr<kit::ImageLoad> m_avatarLoad;
};
