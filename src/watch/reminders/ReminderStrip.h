#pragma once
// What the two reminder strips (the reminder goods cell's RemindTimeSet and the reminder detail's
// DetailTimeSet) have alike: the goods they show, their background, title, countdown and button,
// the question before a reminder is cancelled and its answer. Each strip lays itself out and
// words its states its own way.

#include "widgets/MMCustomAlertView.h"

#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"

#include <memory>
#include <string>

class GoodsModel;

class ReminderStrip : public kit::ui::View, public MMCustomAlertViewDelegate {
public:
    explicit ReminderStrip(const kit::ui::Rect& frame);

    // Shows the goods: its countdown first, then its reminder state.
    void setGoods(std::shared_ptr<GoodsModel> goods);
    const std::shared_ptr<GoodsModel>& goods() const { return m_goods; }
    // The texts for now; the owner calls it on each tick of its countdown.
    virtual void countDown() = 0;
    // Background, button and colours for the goods' reminder state.
    virtual void refreshNotifiState() = 0;
    // The button: sets or cancels the reminder, or says why it cannot.
    virtual void tipSetAction() = 0;
    // The answer to the cancel question: any of its buttons cancels the reminder.
    void mmAlertView(MMCustomAlertView& alert, int64_t buttonIndex) override;

    const std::shared_ptr<kit::ui::ImageView>& imgBg() const { return m_imgBg; }
    const std::shared_ptr<kit::ui::Label>& lbTitle() const { return m_lbTitle; }
    const std::shared_ptr<kit::ui::Label>& lbTime() const { return m_lbTime; }
    const std::shared_ptr<kit::ui::Button>& btnSet() const { return m_btnSet; }

protected:
    // Seconds from now until `time` (Unix seconds); negative once it has passed.
    static double secondsUntil(int64_t time);
    // Makes the button, whose taps run tipSetAction, and adds it.
    void addButton(const kit::ui::Rect& frame, double titleSize);
    // Asks before cancelling the reminder, with the strip's own picture.
    void askToCancel(const std::string& picture);

    std::shared_ptr<GoodsModel> m_goods;
    std::shared_ptr<kit::ui::ImageView> m_imgBg;
    std::shared_ptr<kit::ui::Label> m_lbTitle;
    std::shared_ptr<kit::ui::Label> m_lbTime;
    std::shared_ptr<kit::ui::Button> m_btnSet;
};
