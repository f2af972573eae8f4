/*
 * Lays out a row of stars and turns either a given score or a touch position into a fill for each
 * star. The four touch phases share handleTouches, so the rating follows the finger as it slides.
 * A touch is matched against the frames that build gave the stars.
 */
#include "StarsView.h"

#include "kit/ui/Responder.h"

#include <algorithm>

using namespace kit::ui;

std::shared_ptr<StarsView> StarsView::initWithStarSize(Size starSize, double space, int numberOfStar) {
    auto stars = std::make_shared<StarsView>(starSize, space, numberOfStar);
    stars->build(starSize, space);
    return stars;
}

// Gaps lie only between stars: five stars of 13 with 2.5 between them take 5 * 13 + 4 * 2.5 = 75.
// The max keeps the gap count from going negative for an empty row.
StarsView::StarsView(Size starSize, double space, int numberOfStar)
    : View(Rect{0, 0, numberOfStar * starSize.width + std::max(numberOfStar - 1, 0) * space, starSize.height}),
      m_count(std::max(numberOfStar, 0)) {}

void StarsView::build(Size starSize, double space) {
    for (int i = 0; i < m_count; ++i) {
        auto star = StarView::initWithFrame({(starSize.width + space) * i, 0, starSize.width, starSize.height});
        star->setPercent(1);
        addSubview(star);
        m_starViewArr.push_back(star);
    }
}

void StarsView::setScore(double score) {
    m_score = std::clamp(score, 0.0, static_cast<double>(m_count));
    auto whole = static_cast<int>(m_score);
    for (int i = 0; i < m_count; ++i) {
        // A score of 3.4 fills stars 0 to 2, gives star 3 the remaining 0.4 and empties star 4. At
        // the full score no star is left for the remainder.
        m_starViewArr[static_cast<size_t>(i)]->setPercent(i < whole ? 1 : i > whole ? 0 : m_score - whole);
    }
}

void StarsView::touchesBegan(const Touches& touches) {
    handleTouches(touches);
}

void StarsView::touchesMoved(const Touches& touches) {
    handleTouches(touches);
}

void StarsView::touchesEnded(const Touches& touches) {
    handleTouches(touches);
}

void StarsView::touchesCancelled(const Touches& touches) {
    handleTouches(touches);
}

// A touch between two stars or beyond the row reads as no stars.
void StarsView::handleTouches(const Touches& touches) {
    if (!m_selectable || touches.empty()) {
        return;
    }
    m_score = 0;
    double x = touches.front()->locationIn(this).x;
    auto touched = std::find_if(m_starViewArr.begin(), m_starViewArr.end(), [x](const std::shared_ptr<StarView>& star) {
        Rect frame = star->frame();
        // Both edges count as inside; if two stars share an edge, the left one is found first.
        return x >= frame.origin.x && x <= frame.origin.x + frame.size.width;
    });
    if (touched == m_starViewArr.end()) {
        return;
    }
    for (auto star = m_starViewArr.begin(); star != m_starViewArr.end(); ++star) {
        if (star < touched) {
            (*star)->setPercent(1);
            m_score += 1;
        } else if (star > touched) {
            (*star)->setPercent(0);
        } else {
            Rect frame = (*star)->frame();
            // With decimals on, x = 34.25 on a star from 31 to 44 gives 0.25; with two full stars
            // before it the score is 2.25.
            double part = m_supportDecimal ? (x - frame.origin.x) / frame.size.width : 1;
            (*star)->setPercent(part);
            m_score += part;
        }
    }
}
