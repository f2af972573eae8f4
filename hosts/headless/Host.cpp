/*
 * Runs the app without a display, on a clock that moves only when told to, and acts as the person
 * using it. launch builds the context, the screen and the delegate; after that, touches, typing
 * and clock steps each run the loop until nothing is ready. Waits turn the same loop in real time
 * while requests and pictures come in, and tell an app gone quiet from one that stands still or
 * never ends. Views are looked up and touched in the key window after a layout, and failures are
 * gathered instead of stopping the walk.
 */
#include "Host.h"

#include "kit/ui/InputActions.h"
#include "kit/ui/ShownViews.h"

#include "kit/base/AppContext.h"
#include "kit/base/Files.h"
#include "kit/base/HomeLock.h"
#include "kit/base/RunLoop.h"
#include "kit/base/Wait.h"
#include "kit/net/HttpClient.h"
#include "kit/net/ImageLoader.h"
#include "kit/ui/Application.h"
#include "kit/ui/ApplicationDelegate.h"
#include "kit/ui/TextInput.h"
#include "kit/ui/View.h"
#include "kit/ui/Window.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace headless {

using kit::ui::Point;
using kit::ui::Rect;
using kit::ui::View;

namespace {

std::filesystem::path makeTemporaryHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zorva-headless-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, which is why the pattern is a string
    // that can be changed.
    if (char* made = ::mkdtemp(pattern.data())) {
        return made;
    }
    return std::filesystem::temp_directory_path() / "zorva-headless";
}

// Anything in the home besides the program's claim on it was left by an earlier run.
bool holdsAnEarlierRun(const std::filesystem::path& home) {
    std::error_code error;
    // With the error code overload, a home that cannot be read gives no entries, and so counts as
    // unused.
    for (const auto& entry : std::filesystem::directory_iterator(home, error)) {
        if (entry.path().filename() != kit::HomeLock::FileName) {
            return true;
        }
    }
    return false;
}

// However slowly it goes, a wait that keeps moving this much longer than it may stand still is a
// repeat that never ends (a reply that asks again at once, for ever).
constexpr double MostTimesStill = 30;

// The shortest form is used: 20 gives "20 s" and 0.5 gives "0.5 s".
std::string secondsText(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%g s", seconds);
    return text;
}

} // namespace

// The clock is made here and not in launch, so a relaunched app goes on from the time the earlier
// one had reached. Only a home made here is removed by the destructor; one given in the options
// stays.
Host::Host(DelegateFactory makeDelegate, HostOptions options)
    : m_makeDelegate(std::move(makeDelegate)), m_options(std::move(options)),
      m_clock(std::make_shared<kit::ManualClock>(m_options.startTime)) {
    m_home = m_options.home;
    if (m_home.empty()) {
        m_home = makeTemporaryHome();
        m_ownsHome = true;
    }
}

Host::~Host() {
    terminate();
    if (m_ownsHome) {
        std::error_code ignored;
        std::filesystem::remove_all(m_home, ignored);
    }
}

bool Host::launch() {
    return launch(kit::Value::object());
}

bool Host::launch(const kit::Value& launchOptions) {
    if (m_context) {
        return false;
    }
    // This is asked before the context is launched, so that nothing the new run writes is taken
    // for an earlier run's files.
    m_launchedOnUsedHome = holdsAnEarlierRun(m_home);
    kit::AppOptions options;
    options.home = m_home;
    options.resources = m_options.resources;
    options.clock = m_clock;
    options.configuration = m_options.configuration;
    options.packageInfo = m_options.packageInfo;
    m_context = kit::AppContext::launch(std::move(options));
    auto& screen = kit::ui::Screen::current();
    screen.setSize(m_options.screenSize);
    screen.setSystemVersion(m_options.systemVersion);
    m_exitStatus.reset();
    // The handler is in place before the delegate runs, so an exit during launch is recorded too.
    application().setExitHandler([this](int status) { m_exitStatus = status; });
    m_delegate = m_makeDelegate ? m_makeDelegate() : std::make_shared<kit::ui::ApplicationDelegate>();
    bool launched = application().launch(m_delegate, launchOptions);
    settle();
    return launched;
}

// Calling this twice, or before any launch, does nothing. The delegate is let go before its
// context ends, and a null m_context is what allows the next launch.
void Host::terminate() {
    if (!m_context) {
        return;
    }
    // Another app launched since (one runs at a time) has already ended this one.
    if (kit::AppContext::currentOrNull() == m_context.get()) {
        application().terminate();
    }
    m_delegate.reset();
    m_context->end();
    m_context.reset();
}

// The home folder is kept, so the new run finds what the last one stored there.
bool Host::relaunch() {
    terminate();
    return launch();
}

kit::ui::Application& Host::application() const {
    return kit::ui::Application::shared();
}

std::shared_ptr<kit::ui::Window> Host::window() const {
    return m_context ? kit::ui::Window::keyWindow() : nullptr;
}

void Host::sendToBackground() {
    application().enterBackground();
    settle();
}

void Host::bringToForeground() {
    application().becomeActive();
    settle();
}

void Host::memoryWarning() {
    application().receiveMemoryWarning();
    settle();
}

// Without clockWaitsForReplies the loop moves the clock by itself and replies land whenever they
// come. In both ways a last settle runs what the new time made ready.
void Host::advance(double seconds) {
    if (!m_context) {
        return;
    }
    if (m_options.clockWaitsForReplies) {
        advanceWhenQuiet(seconds);
    } else {
        m_context->loop().advance(seconds);
    }
    settle();
}

void Host::advanceWhenQuiet(double seconds) {
    // A reply taken in while the clock jumps meets whatever clock the jump has reached when it comes:
    // the later the machine answers, the later the clock of what the app makes of it (the timestamps
    // of the requests it sends on, the countdowns it starts). So the clock stands still until the app
    // is quiet, then moves to the next timer's date, fires what is due there, and stands still again:
    // every timer fires once what the ones before it set off has all come in.
    auto& loop = m_context->loop();
    // Negative seconds count as zero. From 100, a step of 1 with timers due at 100.25 and 100.75
    // stops at both and ends at 101; a timer due exactly at 101 also gets its own stop.
    const double target = m_clock->now() + std::max(0.0, seconds);
    waitBeforeTimePasses();
    for (auto next = loop.nextFireDate(); next && *next <= target; next = loop.nextFireDate()) {
        // A timer that is already overdue has a date in the past; the larger value keeps the clock
        // from going back.
        m_clock->set(std::max(*next, m_clock->now()));
        waitBeforeTimePasses();
    }
    m_clock->set(target);
}

void Host::waitBeforeTimePasses() {
    // What is ready (due timers included) runs at once; only what is still on its way is waited for.
    settle();
    if (!isBusy()) {
        m_gaveUpBeforeTime = false;
        return;
    }
    // After one wait has failed, later stops do not wait again until the app has been seen idle.
    // Otherwise a reply that never comes would cost the full wait at each timer on the way.
    if (!m_gaveUpBeforeTime) {
        m_gaveUpBeforeTime = !waitForQuiet();
    }
}

// Only ready work is run; the clock does not move. The limit of 1000 turns lets the host go on
// when work keeps queueing more work.
void Host::settle() {
    if (!m_context) {
        return;
    }
    for (int turns = 0; turns < 1000 && m_context->loop().runOnce(0); ++turns) {
    }
}

// sharedIfCreated is used so that asking does not itself create a client or a loader the app has
// not used.
bool Host::isBusy() const {
    if (!m_context) {
        return false;
    }
    auto http = m_context->sharedIfCreated<kit::HttpClient>();
    return (http && http->runningCount() > 0) || picturesPending();
}

bool Host::picturesPending() const {
    auto images = m_context ? m_context->sharedIfCreated<kit::ImageLoader>() : nullptr;
    return images && images->pendingCount() > 0;
}

std::vector<std::string> Host::picturesLoading() const {
    auto images = m_context ? m_context->sharedIfCreated<kit::ImageLoader>() : nullptr;
    return images ? images->pendingAddresses() : std::vector<std::string>{};
}

// The context must be there; the callers check it. Two equal readings mean that nothing came in
// between them.
Host::Motion Host::motion() const {
    Motion now;
    if (auto http = m_context->sharedIfCreated<kit::HttpClient>()) {
        now.requests = http->progressCount();
    }
    if (auto images = m_context->sharedIfCreated<kit::ImageLoader>()) {
        now.picturesPending = images->pendingCount();
        now.picturesRead = images->readsBegun().count;
    }
    return now;
}

Host::WaitEnd Host::turnUntil(const std::function<bool()>& done, double stillSeconds) {
    auto& loop = m_context->loop();
    Motion last = motion();
    // Any change in the motion counts as progress. With stillSeconds at 20, the wait ends after 20
    // seconds without progress, or after 600 in all even if things keep moving.
    kit::Wait wait({stillSeconds, stillSeconds * MostTimesStill, kit::WaitLimits::Never}, [&](const kit::Patience&) {
        Motion now = motion();
        bool moved = now != last;
        last = now;
        return moved;
    });
    WaitEnd end = WaitEnd::Done;
    auto ended = loop.runUntil(
        [&] {
            // The condition is tested before quiet, so one met by the last piece of work still
            // counts as Done.
            if (done()) {
                end = WaitEnd::Done;
                return true;
            }
            // A picture read again and again is pending only now and then: the last one seen is named.
            if (auto loading = picturesLoading(); !loading.empty()) {
                m_lastLoading = std::move(loading);
            }
            // Ready work is run here only when nothing is on its way. Quiet needs both: nothing
            // pending and nothing left to run.
            if (!isBusy() && !loop.runOnce(0)) {
                end = WaitEnd::Quiet;
                return true;
            }
            return false;
        },
        wait);
    switch (ended) {
    case kit::Wait::End::Met:
        // Met covers both ways the condition above returns true, so the variable tells Done from
        // Quiet.
        return end;
    case kit::Wait::End::StoodStill:
        return WaitEnd::Still;
    case kit::Wait::End::MostTime:
    case kit::Wait::End::MostWork:
        return WaitEnd::Endless;
    }
    return WaitEnd::Endless;
}

bool Host::waitForQuiet() {
    return waitForQuiet(m_options.quietWaitSeconds);
}

bool Host::waitForQuiet(double stillSeconds) {
    m_lastLoading.clear();
    m_whyNotQuiet.clear();
    if (!m_context) {
        return true;
    }
    // The condition is never met, so the wait can end well only by the app going quiet.
    switch (turnUntil([] { return false; }, stillSeconds)) {
    case WaitEnd::Done:
    case WaitEnd::Quiet:
        return true;
    case WaitEnd::Still:
        m_whyNotQuiet = "nothing came in for " + secondsText(stillSeconds);
        return false;
    case WaitEnd::Endless:
        m_whyNotQuiet = "still busy after " + secondsText(stillSeconds * MostTimesStill);
        return false;
    }
    return false;
}

// A condition that already holds passes even without an app. If the app goes quiet first the
// answer is false at once, because nothing more would come without the clock moving; conditions
// that need time belong in waitAsTimePasses.
bool Host::waitFor(const std::function<bool()>& done) {
    if (done()) {
        return true;
    }
    if (!m_context) {
        return false;
    }
    m_lastLoading.clear();
    return turnUntil(done, m_options.quietWaitSeconds) == WaitEnd::Done;
}

bool Host::settleScreen(double animationSeconds, std::string_view screen) {
    // What the clock sets off may ask for more (a list's next page, a reply's pictures); a few
    // rounds bring any screen to rest. A screen that polls the server for ever is taken as it is
    // then, but its pictures have all been read by then: one still read in the last round is read
    // again for ever (a view that keeps asking for a sharper copy), however quickly each read ends.
    // Whether another round is due is told by what the clock set off once it has all come in, never
    // by whether it has come in yet: the clock the screen is pictured at is the same however quickly
    // the server answers.
    constexpr int Rounds = 4;
    if (!waitForQuiet()) {
        return noteNotAtRest(screen, m_whyNotQuiet);
    }
    bool readInRound = false;
    for (int round = 0; round < Rounds; ++round) {
        // A round that begins no request and no picture read ends the loop. With half a second per
        // round, the clock moves by at least 0.5 and at most 2 seconds.
        Motion before = motion();
        advance(animationSeconds);
        if (!waitForQuiet()) {
            return noteNotAtRest(screen, m_whyNotQuiet);
        }
        Motion after = motion();
        readInRound = after.picturesRead != before.picturesRead;
        if (after.requests == before.requests && !readInRound) {
            return true;
        }
    }
    // Requests alone in the last round are accepted as polling; only picture reads make it a
    // failure. By now the loader is idle, so the latest address read is named in place of the
    // pending ones.
    if (readInRound) {
        m_lastLoading = {picturesRead().latestAddress};
        return noteNotAtRest(screen, "its pictures are read again each time the clock moves on");
    }
    return true;
}

kit::ImageLoader::ReadsBegun Host::picturesRead() const {
    auto images = m_context ? m_context->sharedIfCreated<kit::ImageLoader>() : nullptr;
    return images ? images->readsBegun() : kit::ImageLoader::ReadsBegun{};
}

bool Host::noteNotAtRest(std::string_view screen, const std::string& why) {
    std::string loading = picturesPending() ? "pictures wait for their views' sizes" : "requests are still on the wire";
    // A picture seen loading during the wait is named even if it is no longer pending, and
    // replaces the general reason. The result is always false, so that settleScreen can return it
    // directly.
    if (!m_lastLoading.empty()) {
        loading = "the picture loader is still loading";
        for (const auto& address : m_lastLoading) {
            loading += " " + address;
        }
    }
    noteFailure(std::string(screen) + (screen.empty() ? "" : ": ") + "the screen did not come to rest (" + why +
                "): " + loading);
    return false;
}

bool Host::waitAsTimePasses(const std::function<bool()>& done, double clockSeconds) {
    constexpr double StepSeconds = 0.05;
    // For 0.12 seconds the condition is tested at 0, 0.05 and 0.10, and a last time at 0.15. The
    // clock can thus pass the given time by up to one step.
    for (double waited = 0; waited <= clockSeconds; waited += StepSeconds) {
        waitForQuiet();
        if (done()) {
            return true;
        }
        advance(StepSeconds);
    }
    return done();
}

void Host::noteFailure(std::string what) {
    // The text is printed before it is moved into the list.
    std::fprintf(stderr, "walk: %s\n", what.c_str());
    m_failures.push_back(std::move(what));
}

void Host::layout() const {
    if (auto key = window()) {
        key->layoutIfNeeded();
    }
}

std::vector<Host::ViewPtr> Host::findAll(const std::function<bool(const View&)>& matches) const {
    auto key = window();
    if (!key) {
        return {};
    }
    // Layout comes first, so that views are judged by their present frames and not by those from
    // before the last change.
    layout();
    return kit::ui::shownViews(*key, key, matches);
}

Host::ViewPtr Host::findText(std::string_view text) const {
    auto found = findAll([text](const View& view) { return view.displayedText() == text; });
    return found.empty() ? nullptr : found.front();
}

Host::ViewPtr Host::findTextContaining(std::string_view part) const {
    auto found = findAll([part](const View& view) {
        std::string shown = view.displayedText();
        // Every string contains an empty part, so views without text are left out explicitly.
        return !shown.empty() && shown.find(part) != std::string::npos;
    });
    return found.empty() ? nullptr : found.front();
}

Host::ViewPtr Host::findTag(int64_t tag) const {
    auto found = findAll([tag](const View& view) { return view.tag() == tag; });
    return found.empty() ? nullptr : found.front();
}

Host::ViewPtr Host::findClass(std::string_view className) const {
    auto found = findAll([className](const View& view) { return view.className() == className; });
    return found.empty() ? nullptr : found.front();
}

std::vector<std::string> Host::visibleTexts() const {
    std::vector<std::string> texts;
    auto found = findAll([](const View& view) { return !view.displayedText().empty(); });
    // The order is the reverse of findAll's: of two views with the same text, the one findText
    // would return comes last here.
    for (auto it = found.rbegin(); it != found.rend(); ++it) {
        texts.push_back((*it)->displayedText());
    }
    return texts;
}

bool Host::isVisible(const View& view) const {
    // Visible means that there is a point to touch, the same one that tap and drag use.
    return touchPointOf(view).has_value();
}

std::optional<Point> Host::touchPointOf(const View& view) const {
    auto key = window();
    return key ? kit::ui::visibleMiddle(view, *key) : std::nullopt;
}

Host::ViewPtr Host::waitToShow(const std::function<ViewPtr()>& find) {
    auto shown = [&]() -> ViewPtr {
        auto view = find();
        return view && isVisible(*view) ? view : nullptr;
    };
    ViewPtr view;
    // The search runs again on each turn, so a view replaced during the wait is found anew. If the
    // wait ends without success, the last search has left null here.
    waitFor([&] { return (view = shown()) != nullptr; });
    return view;
}

bool Host::tap(const ViewPtr& view) {
    if (!view || !waitToShow([&] { return view; })) {
        return false;
    }
    layout();
    auto point = touchPointOf(*view);
    auto key = window();
    if (!point || !key) {
        return false;
    }
    auto hit = key->hitTest(*point);
    // The touch may land on the view, something inside it or something around it: a label inside a
    // button is tapped when the button takes the touch. If another view covers the point, the
    // touch is still sent, but the result is false.
    bool landed = hit && (hit == view || hit->isDescendantOf(view.get()) || view->isDescendantOf(hit.get()));
    tapAt(*point);
    return landed;
}

bool Host::tapText(std::string_view text) {
    return tap(waitToShow([&] { return findText(text); }));
}

void Host::tapAt(Point windowPoint) {
    auto key = window();
    if (!key) {
        return;
    }
    layout();
    key->touchDown(windowPoint);
    // What the touch down set off runs before the finger lifts. The clock stands still between the
    // two, so this is a tap and not a press held over time.
    settle();
    key->touchUp(windowPoint);
    settle();
}

void Host::drag(Point from, Point to, double seconds) {
    auto key = window();
    if (!key) {
        return;
    }
    layout();
    // At least two moves are made even for zero seconds, and rounding up keeps each step no longer
    // than TouchStepSeconds.
    int steps = std::max(2, static_cast<int>(std::ceil(seconds / TouchStepSeconds)));
    key->touchDown(from);
    settle();
    for (int step = 1; step <= steps; ++step) {
        advance(seconds / steps);
        double t = static_cast<double>(step) / steps;
        // The window is asked for again at each step, since what the app does during the drag may
        // replace or end it. Halfway from x 300 to x 20 the finger is at 160.
        if (auto still = window()) {
            still->touchMove({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
        }
        settle();
    }
    if (auto still = window()) {
        still->touchUp(to);
    }
    settle();
}

bool Host::drag(const ViewPtr& view, Point translation, double seconds) {
    if (!view || !waitToShow([&] { return view; })) {
        return false;
    }
    layout();
    auto point = touchPointOf(*view);
    if (!point) {
        return false;
    }
    // The translation is counted from the view's visible middle, not from its origin.
    drag(*point, *point + translation, seconds);
    return true;
}

bool Host::longPress(const ViewPtr& view, double seconds) {
    if (!view || !waitToShow([&] { return view; })) {
        return false;
    }
    layout();
    auto point = touchPointOf(*view);
    auto key = window();
    if (!point || !key) {
        return false;
    }
    key->touchDown(*point);
    settle();
    // The clock moves while the finger is down, so timers that measure the press can fire before
    // it lifts.
    advance(seconds);
    if (auto still = window()) {
        still->touchUp(*point);
    }
    settle();
    return true;
}

bool Host::type(std::string_view text) {
    auto key = window();
    // Text goes only to a focused input, so a field has to be tapped first; otherwise nothing is
    // typed and the result is false.
    auto input = key ? std::dynamic_pointer_cast<kit::ui::TextInput>(key->firstResponder()) : nullptr;
    if (!input) {
        return false;
    }
    bool typed = kit::ui::input::typeText(*key, text);
    settle();
    return typed;
}

bool Host::pickRow(kit::ui::PickerView& picker, int row, int component) {
    auto key = window();
    // The action gets advance to move the clock with, so its steps let timers fire and replies
    // come in as in any other wait. swipeToDelete and scrollUntil do the same.
    return key && kit::ui::input::pickRow(*key, picker, row, component, [this](double s) { advance(s); });
}

bool Host::flipSwitch(kit::ui::Switch& control) {
    auto key = window();
    bool flipped = key && kit::ui::input::flipSwitch(*key, control);
    settle();
    return flipped;
}

bool Host::swipeToDelete(kit::ui::TableView& table, const kit::ui::IndexPath& indexPath) {
    auto key = window();
    return key && kit::ui::input::swipeToDelete(*key, table, indexPath, [this](double s) { advance(s); });
}

bool Host::scrollUntilTextShows(kit::ui::ScrollView& scrollView, std::string_view text) {
    // Each check lays the window out again through findText, so rows brought in by the scrolling
    // are seen.
    return scrollUntil(scrollView, [this, text] { return findText(text) != nullptr; });
}

bool Host::scrollUntil(kit::ui::ScrollView& scrollView, const std::function<bool()>& shows) {
    auto key = window();
    return key && kit::ui::input::scrollUntilVisible(*key, scrollView, shows, [this](double s) { advance(s); });
}

bool Host::deleteBackward(int count) {
    auto key = window();
    auto input = key ? std::dynamic_pointer_cast<kit::ui::TextInput>(key->firstResponder()) : nullptr;
    if (!input) {
        return false;
    }
    // The input is held for the whole loop, even if a deletion takes the focus away. A count of
    // zero deletes nothing and still returns true.
    for (int i = 0; i < count; ++i) {
        input->deleteBackward();
    }
    settle();
    return true;
}

kit::ui::ImagePtr Host::snapshot() const {
    auto key = window();
    return key ? key->render(2) : nullptr;
}

bool Host::writeScreen(const std::filesystem::path& file) const {
    auto key = window();
    if (!key) {
        return false;
    }
    // The hook runs even when pictures are turned off, so whoever set it hears of each screen.
    // With pictures off, true means only that there was a window to picture.
    if (m_beforeWritingScreen) {
        m_beforeWritingScreen(file);
    }
    if (!m_options.writePictures) {
        return true;
    }
    std::error_code ignored;
    if (file.has_parent_path()) {
        // An error here is not reported on its own; the result is whatever writePng returns.
        std::filesystem::create_directories(file.parent_path(), ignored);
    }
    return key->writePng(file, 2);
}

} // namespace headless
