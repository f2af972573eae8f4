#include "WalkPictures.h"

#include "Host.h"
#include "WalkTimes.h"

#include "kit/base/AppContext.h"
#include "kit/base/RunLoop.h"

namespace headless {

namespace {

constexpr double ServerWaitSeconds = 0.5;

} // namespace

void WalkPictures::take(const std::string& name) {
    m_host.context().loop().runUntil([] { return false; }, ServerWaitSeconds);
    m_host.advance(SettleSeconds);
    auto file = m_folder / (name + ".png");
    if (m_host.writeScreen(file)) {
        m_written.push_back(file);
    }
}

} // namespace headless
