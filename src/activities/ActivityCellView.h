#pragma once
// The card of one activity: the red-envelope picture with the amount and the start day, the name,
// money and envelope count, the start time, a live countdown and the user's status, all varied by
// the record's status. Every row of the activity lists holds one; the preview shows one without
// the status text.

#include "WSActivityModel.h"

#include "kit/ui/AttributedString.h"
#include "kit/ui/Font.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"

#include <memory>
#include <string>

class StarsView;

class ActivityCellView : public kit::ui::View {
public:
    static std::shared_ptr<ActivityCellView> initWithFrame(const kit::ui::Rect& frame);
    explicit ActivityCellView(const kit::ui::Rect& frame);

    void setAcModel(const std::shared_ptr<WSActivityModel>& acModel);
    const std::shared_ptr<WSActivityModel>& acModel() const { return m_acModel; }
    // Off: the card shows no status text (the preview).
    void setIsList(bool isList);
    bool isList() const { return m_isList; }
    // The time left until the start; the last text stays once the start has passed.
    void refreshCountDownAction();

    // `text` with `font` on the range of UTF-16 units.
    static kit::ui::AttributedString setFont(const kit::ui::Font& font, std::size_t location, std::size_t length,
                                             const std::string& text);

    const std::shared_ptr<kit::ui::ImageView>& lb_image() const { return m_lb_image; }
    const std::shared_ptr<kit::ui::Label>& lb_money_label() const { return m_lb_money_label; }
    const std::shared_ptr<kit::ui::Label>& lb_time_label() const { return m_lb_time_label; }
    const std::shared_ptr<kit::ui::Label>& name_label() const { return m_name_label; }
    const std::shared_ptr<kit::ui::Label>& money_label() const { return m_money_label; }
    const std::shared_ptr<kit::ui::Label>& photos_label() const { return m_photos_label; }
    const std::shared_ptr<kit::ui::Label>& startTime_label() const { return m_startTime_label; }
    const std::shared_ptr<kit::ui::Label>& countdownLabel() const { return m_countdownLabel; }
    const std::shared_ptr<kit::ui::Label>& status_label() const { return m_status_label; }
    // Null until the first ended record.
    const std::shared_ptr<StarsView>& starView() const { return m_starView; }
    const std::shared_ptr<kit::ui::Label>& star_label() const { return m_star_label; }
    // The picture's file name of the record shown.
    const std::string& pictureName() const { return m_pictureName; }

private:
    void build();
    void buildPicture();
    void fillTexts(const WSActivityModel& activity);
    void resetLook();
    void applyStatus(const WSActivityModel& activity);
    void showEnded(const WSActivityModel& activity);
    void setPicture(const std::string& name);
    void getStarView();
    // The start day as the picture shows it: "明天 10:00" reads "明10:00".
    static std::string getTimeIndex(double time);
    void resetFrame();

    double m_or_X = 15;
    bool m_isList = true;
    std::shared_ptr<WSActivityModel> m_acModel;
    std::string m_pictureName;
    std::shared_ptr<kit::ui::ImageView> m_lb_image;
    std::shared_ptr<kit::ui::Label> m_lb_money_label;
    std::shared_ptr<kit::ui::View> m_lb_line;
    std::shared_ptr<kit::ui::Label> m_lb_time_label;
    std::shared_ptr<kit::ui::Label> m_name_label;
    std::shared_ptr<kit::ui::Label> m_money_label;
    std::shared_ptr<kit::ui::Label> m_photos_label;
    std::shared_ptr<kit::ui::Label> m_startTime_label;
    std::shared_ptr<kit::ui::Label> m_countdownLabel;
    std::shared_ptr<kit::ui::Label> m_status_label;
    std::shared_ptr<StarsView> m_starView;
    std::shared_ptr<kit::ui::Label> m_star_label;
};
