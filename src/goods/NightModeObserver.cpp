/*
 * Wraps the caller's callback in a notification observer, so that it gets a plain bool; the caller
 * receives the observer's token.
 */
#include "NightModeObserver.h"

#include "widgets/Utils.h"

#include "kit/base/AppContext.h"

kit::ObserverToken observeNightMode(std::function<void(bool night)> apply) {
    return kit::AppContext::current().notifications().addObserver(
        "nightMode", [apply = std::move(apply)](const kit::Notification& notification) {
            const bool* night = notification.objectAs<bool>();
            apply(night ? *night : Utils::getNightModeStatus());
        });
}
