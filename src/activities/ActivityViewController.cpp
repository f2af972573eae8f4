/*
 * Puts a two-segment switch and an alarm icon into the navigation bar and fills the screen with
 * one FGFActivityView. A change of segment reaches changeActivity, which updates the icon and then
 * passes the control on to that view. The view is created on the first getHbView call and reused
 * afterwards.
 */
#include "ActivityViewController.h"

#include "FGFActivityView.h"

#include "widgets/BundlePicture.h"

#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Screen.h"

using namespace kit::ui;

void ActivityViewController::viewDidLoad() {
    MMViewController::viewDidLoad();
    buildTitleView();
    view()->addSubview(getHbView());
}

void ActivityViewController::buildTitleView() {
    double screenWidth = Screen::current().applicationFrame().size.width;
    auto titleView = std::make_shared<View>(Rect{0, 0, viewWidth(), 44});
    titleView->setBackgroundColor(Color::fromRGB(225, 47, 55));

    // On a screen 320 wide the switch runs from 10 to 210 and the alarm icon starts at 230, so
    // they don't overlap.
    m_segment = std::make_shared<SegmentedControl>(std::vector<std::string>{"官方活动", "非官方活动"},
                                                   Rect{(screenWidth - 300) / 2, 7, 200, 30});
    m_segment->setControlStyle(SegmentedControlStyle::Bar);
    m_segment->setTintColor(Color::fromRGB(254, 217, 218));
    m_segment->setSelectedSegmentIndex(0);
    m_segment->addTarget(ControlEvent::ValueChanged, sharedSelf<ActivityViewController>(),
                         &ActivityViewController::changeActivity);
    titleView->addSubview(m_segment);

    m_alarmView = std::make_shared<ImageView>(Rect{screenWidth - 90, 11.5, 21, 21});
    m_alarmView->setImage(bundlePicture("lb_alarm_icon.png"));
    // The tap recogniser added next depends on the image view accepting touches.
    m_alarmView->setUserInteractionEnabled(true);
    m_alarmView->addGestureRecognizer(
        std::make_shared<TapGestureRecognizer>([](GestureRecognizer&) { FGFActivityView::alarmAction(); }));
    titleView->addSubview(m_alarmView);

    navigationItem().setTitleView(titleView);
}

const std::shared_ptr<FGFActivityView>& ActivityViewController::getHbView() {
    if (!m_hbView) {
        // The pages fill the view under the navigation bar.
        m_hbView = FGFActivityView::initWithFrame(view()->bounds());
        // The frame is read once, at creation; the mask makes the pages follow later size changes.
        m_hbView->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    }
    return m_hbView;
}

void ActivityViewController::changeActivity(Control&) {
    int index = m_segment->selectedSegmentIndex();
    // The icon shows for the first segment only. The closure holds its own copies of the icon
    // pointer and the index, so it doesn't reach back into the controller.
    View::animate(AlarmFadeSeconds, [alarm = m_alarmView, index] { alarm->setHidden(index != 0); });
    getHbView()->changeActivity(*m_segment);
}
