#pragma once
// One day of a watched goods item's price curve: the price in yuan and whether the server
// measured it (a gap it filled in or a missing day is drawn grey).

struct StarePoint {
    double pointValue = 0;
    bool isEffective = true;
};
