#pragma once
// The red-envelope activity tab: two pages side by side that only its host switches between (the
// user cannot swipe them): the official activities' server page and the sellers' activity lists.
// It is page 2 of the root screen and the content of the pushed activity screen.

#include "kit/ui/ScrollView.h"
#include "kit/ui/SegmentedControl.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class HBActivityView;

class FGFActivityView : public kit::ui::View, public kit::ui::ScrollViewDelegate {
public:
    static constexpr double SwitchSeconds = 0.3;

    static std::shared_ptr<FGFActivityView> initWithFrame(const kit::ui::Rect& frame);
    explicit FGFActivityView(const kit::ui::Rect& frame);

    // The pages' addresses: type 1 the official page, type 2 the three seller lists' pages; they
    // carry the user's id, "0" in the lists for users outside the union.
    static std::vector<std::string> getUrlArray(int64_t type);

    // A host's page switch: the segment's index is the page shown (the host keeps its own alarm icon).
    void changeActivity(kit::ui::SegmentedControl& segment);
    // Opens the activity reminder settings.
    static void alarmAction();

    const std::shared_ptr<kit::ui::ScrollView>& bigScroll() const { return m_bigScroll; }
    const std::shared_ptr<HBActivityView>& officialPage() const { return m_officialPage; }
    const std::shared_ptr<HBActivityView>& sellersPage() const { return m_sellersPage; }

private:
    void build();
    void createBigScrollView();
    void addHBActivityView();

    std::shared_ptr<kit::ui::ScrollView> m_bigScroll;
    std::shared_ptr<HBActivityView> m_officialPage;
    std::shared_ptr<HBActivityView> m_sellersPage;
};
