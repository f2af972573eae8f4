#pragma once
// The older one-page daily sign-in ("签到"): a round button that signs in for the day's credits,
// the streak on four day tiles along a progress line, tomorrow's credits and the rules. Whether
// today is signed and the streak come from the stored user record's "last_check_in", read again
// whenever the record is refreshed ("OpenUserInfo"). The router opens it.

#include "MMViewController.h"

#include "MMRequestSlot.h"

#include "kit/base/NotificationCenter.h"
#include "kit/base/Value.h"

#include <array>
#include <cstdint>
#include <memory>

class AttendDayView;
namespace kit::ui {
class ActivityIndicator;
class ImageView;
class Label;
class TapGestureRecognizer;
class View;
} // namespace kit::ui

class AttendViewController : public MMViewController {
public:
    static constexpr const char* PageID = "E02";
    static constexpr const char* SignInPath = "ScoreTask/doTask";
    static constexpr const char* NetworkTip = "哎呀，网络不给力，稍后试试吧";
    static constexpr double DayTileStep = 75;

    ~AttendViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void navLeftButtonAction() override;

    // Reads today's state from the stored user record, taking the streak and the last award from it.
    bool todayAttended();
    void checkLastCheckIn();
    void resetAttendView();
    // A tap on the round button: the login page when logged out, otherwise the sign-in request.
    void attendAction();

    bool todayAtted() const { return m_todayAtted; }
    int64_t attendDay() const { return m_attendDay; }
    int64_t attendScore() const { return m_attendScore; }
    const std::shared_ptr<kit::ui::View>& attView() const { return m_attView; }
    const std::shared_ptr<kit::ui::ImageView>& advPro() const { return m_advPro; }
    const std::array<std::shared_ptr<AttendDayView>, 4>& attDayArray() const { return m_attDayArray; }
    const std::shared_ptr<kit::ui::ActivityIndicator>& indicator() const { return m_indicator; }

private:
    void buildSignInButton(double width);
    void buildSignedFace();
    void buildStreakStrip(double width);
    void buildRules(double width);
    void handleSignIn(const MMReplyEnvelope& reply);
    // Takes "con_num" and "nowday_score" of a sign-in record where they are given.
    void readCheckIn(const kit::Value& record, bool withScore);
    void showNetView();
    void removeIndicator();

    bool m_todayAtted = false;
    int64_t m_attendDay = 0;
    int64_t m_attendScore = 0;
    std::shared_ptr<kit::ui::View> m_attView;
    std::shared_ptr<kit::ui::TapGestureRecognizer> m_attTap;
    std::shared_ptr<kit::ui::ImageView> m_attBgView;
    std::shared_ptr<kit::ui::ImageView> m_attedBgView;
    std::shared_ptr<kit::ui::Label> m_tomLabel;
    std::shared_ptr<kit::ui::Label> m_creLabel;
    std::shared_ptr<kit::ui::Label> m_attRecordLabel;
    std::shared_ptr<kit::ui::ImageView> m_advPro;
    std::array<std::shared_ptr<AttendDayView>, 4> m_attDayArray;
    std::shared_ptr<kit::ui::ActivityIndicator> m_indicator;
    MMRequestSlot m_request;
    kit::ObserverToken m_userInfoObserver;
};
