#pragma once
// What the screens that page through the tags of one footprint entry share (the footprint goods
// screen and the operation-tag screen): the entry, the place that opened it and the page-view id,
// the loading view until the tags arrive, the bar shown on appearing and a page view counted on each
// appearance. Its pages keep their own countdowns on the shared timer.

#include "MMFeedViewController.h"

#include <memory>
#include <string>

class FootprintsModel;
class MMIndicatorView;

class TaggedFeedScreen : public MMFeedViewController {
public:
    void setFpModel(std::shared_ptr<FootprintsModel> entry) { m_fpModel = std::move(entry); }
    const std::shared_ptr<FootprintsModel>& fpModel() const { return m_fpModel; }
    void setEntrance(std::string entrance) { m_entrance = std::move(entrance); }
    const std::string& entrance() const { return m_entrance; }
    // Each appearance counts a page view under it when set.
    void setPvID(std::string pvID) { m_pvID = std::move(pvID); }
    const std::string& pvID() const { return m_pvID; }
    const std::shared_ptr<MMIndicatorView>& indicator() const { return m_indicator; }

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void addPvStat();

protected:
    bool takesSharedTimer() const override { return false; }
    void removeIndicator();

    std::shared_ptr<FootprintsModel> m_fpModel;
    std::string m_entrance;
    std::string m_pvID;
    std::shared_ptr<MMIndicatorView> m_indicator;
};
