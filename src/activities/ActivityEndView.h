#pragma once
// What the join area shows below its status line once an activity has ended, to a user who did the
// activity's task and to the activity's own seller: the screenshots the seller uploaded of the
// envelopes sent (a tap opens them full screen) and, for anyone but the seller, the user's star
// rating with its submit button and the report menu built from the server's reasons. Every new
// rating dictionary rebuilds both sections.

#include "kit/base/Value.h"
#include "kit/ui/ActionSheet.h"
#include "kit/ui/View.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

class StarsView;

namespace kit::ui {
class Button;
class ImageView;
} // namespace kit::ui

class ActivityEndView : public kit::ui::View, public kit::ui::ActionSheetDelegate {
public:
    static std::shared_ptr<ActivityEndView> initWithFrame(const kit::ui::Rect& frame);
    explicit ActivityEndView(const kit::ui::Rect& frame);
    std::string className() const override { return "ActivityEndView"; }

    // The activity, sent as "ac_id" with a rating or a report.
    void setActivity_id(std::string activityId) { m_activityId = std::move(activityId); }
    const std::string& activity_id() const { return m_activityId; }
    // The user id of the activity's seller.
    void setWs_id(std::string wsId) { m_wsId = std::move(wsId); }
    const std::string& ws_id() const { return m_wsId; }
    // {"my_score": the user's rating so far (absent, null or 0: none), "screen_list": picture links}.
    void setScoreInfo_dic(kit::Value scoreInfo);
    const kit::Value& scoreInfo_dic() const { return m_scoreInfo; }

    void scoreAction();
    void reportAction();
    // Opens the screenshots full screen at the thumbnail with `tag`.
    void lookImages(int64_t tag);
    void actionSheetClickedButtonAtIndex(kit::ui::ActionSheet& sheet, int buttonIndex) override;

    const std::shared_ptr<kit::ui::View>& photosView() const { return m_photosView; }
    const std::shared_ptr<kit::ui::View>& imgsView() const { return m_imgsView; }
    const std::shared_ptr<kit::ui::View>& scoreView() const { return m_scoreView; }
    const std::shared_ptr<StarsView>& starsView() const { return m_starsView; }
    const std::shared_ptr<kit::ui::Button>& scoreButton() const { return m_scoreButton; }
    const std::shared_ptr<kit::ui::Button>& reportButton() const { return m_reportButton; }
    const std::vector<std::string>& reportArr() const { return m_reportArr; }

private:
    bool viewerIsSeller() const;
    void getPhotosView();
    void addThumbnails(double top, double width, double height);
    void getScoreView();
    void buildScoreHeader(double width);
    void buildStars(double width);
    void buildScoreButton(double width);
    void showReportMenu(const kit::Value& reply);

    std::string m_activityId;
    std::string m_wsId;
    kit::Value m_scoreInfo;
    std::vector<std::string> m_imgArray;
    std::vector<std::string> m_reportArr;
    std::shared_ptr<kit::ui::View> m_photosView;
    std::shared_ptr<kit::ui::View> m_imgsView;
    std::vector<std::shared_ptr<kit::ui::ImageView>> m_thumbnailPictures;
    std::shared_ptr<kit::ui::View> m_scoreView;
    std::shared_ptr<StarsView> m_starsView;
    std::shared_ptr<kit::ui::Button> m_scoreButton;
    std::shared_ptr<kit::ui::Button> m_reportButton;
};
