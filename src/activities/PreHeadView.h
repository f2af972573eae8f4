#pragma once
// The organiser strip at the top of the activity preview: the seller's WeChat avatar and name,
// the average rating on five stars, the seller's total money and number of activities. Tapping
// the lower strip opens the list of the seller's activities.

#include "kit/base/Value.h"
#include "kit/net/ImageLoader.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

class StarsView;

class PreHeadView : public kit::ui::View {
public:
    static constexpr double Height = 120;

    static std::shared_ptr<PreHeadView> initWithFrame(const kit::ui::Rect& frame);
    explicit PreHeadView(const kit::ui::Rect& frame);
    std::string className() const override { return "PreHeadView"; }

    // Whose activities the strip opens (the activity's organiser).
    void setUid(std::string uid) { m_uid = std::move(uid); }
    const std::string& uid() const { return m_uid; }
    // Fills the strip from the seller's "ws_data" of the list reply.
    void setUserInfo_dic(kit::Value userInfo);
    const kit::Value& userInfo_dic() const { return m_userInfo_dic; }

    void gotoActivityListVC();

    const std::shared_ptr<StarsView>& starsView() const { return m_starsView; }
    const std::shared_ptr<kit::ui::ImageView>& avatarView() const { return m_avatar; }

private:
    void build();
    void buildInfoStrip();
    void showAvatar(const std::string& url);

    std::string m_uid;
    kit::Value m_userInfo_dic;
    std::shared_ptr<kit::ui::ImageView> m_avatar;
    std::shared_ptr<kit::ImageLoad> m_avatarLoad;
    std::shared_ptr<kit::ui::Label> m_nameLabel;
    std::shared_ptr<StarsView> m_starsView;
    std::shared_ptr<kit::ui::Label> m_scoreLabel;
    std::shared_ptr<kit::ui::Label> m_moneyLabel;
    std::shared_ptr<kit::ui::Label> m_countLabel;
};
