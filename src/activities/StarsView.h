#pragma once
// A row of stars showing a score with partial stars. When selectable, touching or sliding across
// the stars sets the score: whole stars, or the touched fraction of a star with decimals on. The
// activity cards and the preview header show five small read-only ones, the finished activity
// five large ones for the user's own rating.

#include "StarView.h"

#include "kit/ui/View.h"

#include <memory>
#include <vector>

class StarsView : public kit::ui::View {
public:
    // An activity is rated out of five stars.
    static constexpr int RatingStarCount = 5;
    // The small read-only stars of the activity cards and the preview header.
    static constexpr double SmallStarSide = 13;
    static constexpr double SmallStarSpace = 2.5;

    static std::shared_ptr<StarsView> initWithStarSize(kit::ui::Size starSize, double space, int numberOfStar);
    StarsView(kit::ui::Size starSize, double space, int numberOfStar);

    double score() const { return m_score; }
    // Kept within 0 and the number of stars.
    void setScore(double score);
    bool selectable() const { return m_selectable; }
    // A read-only rating takes no touches, so a tap on it reaches the row or card around it.
    void setSelectable(bool selectable) {
        m_selectable = selectable;
        setUserInteractionEnabled(selectable);
    }
    bool supportDecimal() const { return m_supportDecimal; }
    void setSupportDecimal(bool supportDecimal) { m_supportDecimal = supportDecimal; }
    const std::vector<std::shared_ptr<StarView>>& starViewArr() const { return m_starViewArr; }

    void touchesBegan(const kit::ui::Touches& touches) override;
    void touchesMoved(const kit::ui::Touches& touches) override;
    void touchesEnded(const kit::ui::Touches& touches) override;
    void touchesCancelled(const kit::ui::Touches& touches) override;

private:
    void build(kit::ui::Size starSize, double space);
    void handleTouches(const kit::ui::Touches& touches);

    bool m_selectable = true;
    bool m_supportDecimal = false;
    double m_score = 0;
    int m_count = 0;
    std::vector<std::shared_ptr<StarView>> m_starViewArr;
};
