#pragma once
// The goods views follow night mode by themselves: each observes "nightMode", whose object is the
// new state (a boolean; when a poster gives none the stored setting holds).

#include "kit/base/NotificationCenter.h"

#include <functional>

[[nodiscard]] kit::ObserverToken observeNightMode(std::function<void(bool night)> apply);
