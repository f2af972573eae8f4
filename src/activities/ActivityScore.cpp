#include "ActivityScore.h"

#include "kit/base/Value.h"

#include <cmath>

namespace activity_score {

std::string number(double score) {
    // Counted in millionths first, the score comes back to the decimals the server wrote (it may
    // arrive through a single-precision number, 4.35 as 4.3499999…), so a written half rounds up.
    double millionths = std::round(score * 1e6);
    return kit::numberText(std::round(millionths / 1e5) / 10);
}

std::string rated(double score) {
    return "（" + number(score) + " 分）";
}

} // namespace activity_score
