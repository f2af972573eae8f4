#pragma once
// The row of the Mine page, the settings page and the recommend switches. It draws a SetModel by
// its kind (icon, right-hand text or switch, arrow) and its switches act on their own: they store
// their settings and post what makes the rest of the app follow (home recommend blocks, pictures
// on 2G/3G, push and reminders, night mode); the first hide of a home block asks once. Hosts call
// setCurSet() every time they show the cell and handle taps on the other rows by setCat().

#include "SetModel.h"

#include "widgets/MMCustomAlertView.h"

#include "kit/base/NotificationCenter.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Switch.h"
#include "kit/ui/TableViewCell.h"

#include <cstdint>
#include <memory>
#include <string>

namespace kit::ui {
class Control;
class TableView;
} // namespace kit::ui

class MineViewCell : public kit::ui::TableViewCell, public MMCustomAlertViewDelegate {
public:
    static constexpr const char* ReuseIdentifier = "MineViewCell";
    static constexpr double RowHeight = 45;
    // Settings behind the switches.
    static constexpr const char* PicturesSetting = "kSwitchStatus";
    static constexpr const char* PushSetting = "kPushSwitchStatus";
    static constexpr const char* NightModeSetting = "nightMode";
    static constexpr const char* HiddenFuLiSetting = "hiddenFuLiInfo";
    static constexpr const char* HiddenHotSetting = "hiddenHotGoods";
    static constexpr const char* HiddenSearchSetting = "hiddenHotSearch";
    // Posted with "mineView_fuli", "mineView_hot" or "mineView_search" (a std::string) when a home
    // recommend block is hidden or shown again.
    static constexpr const char* ReloadCollectionViewNotification = "reloadCollectionView";

    static std::shared_ptr<MineViewCell> initWithStyle(kit::ui::TableViewCellStyle style,
                                                       const std::string& reuseIdentifier);
    // What every host does: a reused cell of the table, or a new one with no accessory and no
    // selection look.
    static std::shared_ptr<MineViewCell> dequeue(kit::ui::TableView& tableView);
    MineViewCell(kit::ui::TableViewCellStyle style, const std::string& reuseIdentifier);

    void setCurSet(std::shared_ptr<SetModel> set);
    const std::shared_ptr<SetModel>& curSet() const { return m_curSet; }
    // The day or night colours of the stored night-mode setting.
    void initColor();

    // The switches' value-changed actions.
    void switchImageState(kit::ui::Control& sender);
    void switchPushState(kit::ui::Control& sender);
    void switchNightStatus(kit::ui::Control& sender);
    void switchShowFuliStatus(kit::ui::Control& sender);
    void switchShowHotStatus(kit::ui::Control& sender);
    void switchShowSearchStatus(kit::ui::Control& sender);

    // Store whether a home recommend block is hidden and tell the home page.
    static void hiddenFuLi(bool hidden);
    static void hiddenHot(bool hidden);
    static void hiddenSearch(bool hidden);

    // The first-hide confirmation of block 1 (welfare), 2 (best sellers) or 3 (hot search).
    void showAlert(int64_t tag);
    void mmAlertView(MMCustomAlertView& alert, int64_t buttonIndex) override;
    // The data-saving prompt's choice: the pictures switch and "kSwitchStatus" follow it.
    void changeimagePattern(const kit::Notification& notification);

    // Public so that a host may lay them out anew (the settings page hides the icon).
    const std::shared_ptr<kit::ui::Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<kit::ui::ImageView>& leftImageView() const { return m_leftImageView; }
    // Kinds 0 and 10 only; null otherwise.
    const std::shared_ptr<kit::ui::Label>& rightLabel() const { return m_rightLabel; }
    const std::shared_ptr<kit::ui::View>& bgview() const { return m_bgview; }
    const std::shared_ptr<kit::ui::ImageView>& rightImage() const { return m_rightImage; }
    const std::shared_ptr<kit::ui::ImageView>& line() const { return m_line; }
    // The row's switch, whichever kind shows one; null otherwise.
    std::shared_ptr<kit::ui::Switch> rowSwitch() const;

private:
    void build();
    void removeAccessories();
    void drawKind(int64_t kind);
    void showRightText(const std::string& text);
    std::shared_ptr<kit::ui::Switch> addSwitch(bool on, double centerY,
                                               void (MineViewCell::*action)(kit::ui::Control&));
    // The block switches of kinds 23 to 25, by their alert tag 1 to 3.
    void blockSwitchChanged(int64_t tag, kit::ui::Control& sender);

    std::shared_ptr<SetModel> m_curSet;
    std::shared_ptr<kit::ui::View> m_bgview;
    std::shared_ptr<kit::ui::ImageView> m_leftImageView;
    std::shared_ptr<kit::ui::Label> m_titleLabel;
    std::shared_ptr<kit::ui::ImageView> m_rightImage;
    std::shared_ptr<kit::ui::ImageView> m_line;
    std::shared_ptr<kit::ui::Label> m_rightLabel;
    std::shared_ptr<kit::ui::Switch> m_imageSwitch;
    std::shared_ptr<kit::ui::Switch> m_pushSwitch;
    std::shared_ptr<kit::ui::Switch> m_nightSwitch;
    kit::ObserverToken m_nightModeObserver;
    kit::ObserverToken m_imagePatternObserver;
};
