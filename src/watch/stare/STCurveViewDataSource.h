#pragma once
// What a price curve view asks of its owner: how many days, the point of each day (none for a day
// left out), and, where the owner offers them, the description view of a touched day and the titles
// under the days; and what it tells its delegate: the day a touch now describes. The optional
// members' defaults mean the owner does not offer them.

#include "StarePoint.h"

#include "kit/ui/TextLayout.h"
#include "kit/ui/View.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class STCurveView;

class STCurveViewDataSource {
public:
    virtual ~STCurveViewDataSource() = default;
    virtual int64_t numberOfValueItemCountInCurveView(STCurveView& curveView) = 0;
    virtual std::optional<StarePoint> curveViewValueAtIndex(STCurveView& curveView, int64_t index) = 0;
    virtual std::shared_ptr<kit::ui::View> curveViewDescriptionViewAtIndex(STCurveView& /*curveView*/,
                                                                           int64_t /*index*/) {
        return nullptr;
    }
    virtual std::optional<std::string> curveViewHorizontalTitleAtIndex(STCurveView& /*curveView*/, int64_t /*index*/) {
        return std::nullopt;
    }
    virtual kit::ui::TextAlignment curveViewHorizontalTitleAlignmentAtIndex(STCurveView& /*curveView*/,
                                                                            int64_t /*index*/) {
        return kit::ui::TextAlignment::Center;
    }
};

class STCurveViewDelegate {
public:
    virtual ~STCurveViewDelegate() = default;
    virtual void curveViewDidMovedToIndex(STCurveView& /*curveView*/, int64_t /*index*/) {}
};
