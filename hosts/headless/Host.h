#pragma once
// Runs the app without a screen, on a manual clock, and lends tests and scripts a person's hands:
// find what shows by its text, tag or class; tap it (the window's hit-testing decides what the
// finger lands on); drag; type into the focused field; let time pass; take pictures of the screen;
// send the app to the background and back; end it and launch it again on the same home folder.

#include "kit/base/Clock.h"
#include "kit/base/Value.h"
#include "kit/net/ImageLoader.h"
#include "kit/ui/Geometry.h"
#include "kit/ui/Image.h"
#include "kit/ui/Screen.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace kit {
class AppContext;
}

namespace kit::ui {
class Application;
class PickerView;
class Switch;
class TableView;
class ScrollView;
struct IndexPath;
class ApplicationDelegate;
class View;
class Window;
} // namespace kit::ui

namespace headless {

struct HostOptions {
    // Empty: a fresh private folder that goes away with the host.
    std::filesystem::path home;
    // Empty: the app package found as usual ($ZORVA_RESOURCES, resources/ near the program or the
    // source tree).
    std::filesystem::path resources;
    kit::ui::Size screenSize = kit::ui::Screen::Phone4;
    std::string systemVersion = "7.1";
    double startTime = kit::ManualClock::DefaultStart;
    // Configuration values over the package's and $ZORVA_CONFIG's ("api_base" of a local server).
    std::map<std::string, std::string> configuration;
    // Values over the package file's ("CFBundleShortVersionString": the version the app runs).
    std::map<std::string, std::string> packageInfo;
    // How long a wait for replies and pictures lasts while nothing moves (no request begun or ended,
    // no piece of a reply received, no picture read), in the time the app and its server had to run
    // (kit::Patience): an app that stays that still with work on its way is stuck. A reply that comes
    // slowly but comes is waited for, and so is one a loaded machine keeps from coming.
    double quietWaitSeconds = 10;
    // Whether time passes only once the app has nothing on its way: before the clock moves on, and
    // again before each timer it fires on the way, every request the app sent is answered, every
    // picture it asked for has arrived and nothing is left to run (see waitForQuiet). Each reply is
    // then taken in at the clock it was asked at, so what a walk sends and pictures at each step is the
    // same however fast the machine and the server are. Off for tests that let time pass while a
    // reply is held at the server on purpose (a spinner, a time-out).
    bool clockWaitsForReplies = false;
    // Whether a walk's pictures are written as files. Tests that only read every screen a walk
    // pictures (setBeforeWritingScreen) keep none, and spare the encoding.
    bool writePictures = true;
};

class Host {
public:
    using DelegateFactory = std::function<std::shared_ptr<kit::ui::ApplicationDelegate>()>;
    using ViewPtr = std::shared_ptr<kit::ui::View>;

    // A tap's finger rests this long; drags move in steps this far apart in time.
    static constexpr double TouchStepSeconds = 0.016;

    explicit Host(DelegateFactory makeDelegate, HostOptions options = {});
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // Starts the app on the home folder: a new app context, the screen as configured, then the
    // delegate's didFinishLaunching and the app becomes active. False when the delegate refused.
    bool launch();
    bool launch(const kit::Value& launchOptions);
    // The user closes the app: willTerminate, then the app context ends (settings are written,
    // shared instances go).
    void terminate();
    // terminate() and launch() on the same home folder, the clock where it was.
    bool relaunch();
    bool isRunning() const { return m_context != nullptr; }
    // Whether the home folder held anything of an earlier run when the app last launched (a relaunch,
    // a --home used before): the app then rightly skips what it shows only once.
    bool launchedOnUsedHome() const { return m_launchedOnUsedHome; }

    // The home button and coming back: resign, background / foreground, active.
    void sendToBackground();
    void bringToForeground();
    // The system is short of memory.
    void memoryWarning();

    // Time passes on the manual clock; timers, delayed calls and animations run on the way (with
    // HostOptions::clockWaitsForReplies, each once what came before it has come in).
    void advance(double seconds);
    // Runs work posted to the main loop (and sockets that are ready) until nothing is left.
    void settle();
    // Turns the loop, the clock standing still, until every request the app sent has been answered
    // (or has failed), every picture it asked for has arrived and nothing is left to run. False
    // when nothing has moved for `stillSeconds` of the time it had (the options' quietWaitSeconds
    // when not given) before that, or when the app is still busy after many times that (a repeat that
    // never ends); it ends as soon as it happens.
    bool waitForQuiet();
    bool waitForQuiet(double stillSeconds);
    // Turns the loop the same way until `done` holds: true. False once nothing could make it hold any
    // more: the app is quiet, or it stopped as waitForQuiet() gives up. Every wait of a walk for what
    // a reply brings goes through this, so none gives up while replies are still coming.
    bool waitFor(const std::function<bool()>& done);
    // The screen as a person sees it once it has come to rest: quiet, then the clock moved on by
    // `animationSeconds` so that animations end, and quiet again after what that started. A screen
    // that asks the server again each time the clock moves is taken as it is then; but one that
    // waitForQuiet() gives up on, or whose pictures are still being read after the clock has moved
    // on a few times, has not come to rest: false, and a failure noted, prefixed with `screen`,
    // that names the pictures still loading.
    bool settleScreen(double animationSeconds = 1, std::string_view screen = {});
    // Until `done` holds: quiet, then the clock moved on in small steps (a loading view that goes a
    // moment after its reply), for at most `clockSeconds` of app time. False when it never held.
    bool waitAsTimePasses(const std::function<bool()>& done, double clockSeconds = 5);
    // Requests on the wire and pictures on their way.
    bool isBusy() const;
    // The addresses of the pictures on their way.
    std::vector<std::string> picturesLoading() const;

    // What went wrong in a scripted walk, as it happened: a step that could not be taken, a screen
    // that did not come to rest. A run with any of these has failed.
    void noteFailure(std::string what);
    const std::vector<std::string>& failures() const { return m_failures; }
    // What a scripted walk passed over because the app rightly did not show it again on a used home
    // ("the first-run pages"): not a failure, but the run says so.
    void notePassedOver(std::string what) { m_passedOver.push_back(std::move(what)); }
    const std::vector<std::string>& passedOver() const { return m_passedOver; }
    // The screens (by class name) a scripted walk has pictured.
    void notePictured(std::string screen) { m_picturedScreens.insert(std::move(screen)); }
    const std::set<std::string>& picturedScreens() const { return m_picturedScreens; }

    kit::AppContext& context() const { return *m_context; }
    kit::ManualClock& clock() const { return *m_clock; }
    kit::ui::Application& application() const;
    std::shared_ptr<kit::ui::ApplicationDelegate> delegate() const { return m_delegate; }
    std::shared_ptr<kit::ui::Window> window() const;
    const std::filesystem::path& home() const { return m_home; }
    // The status the app asked to exit with, if it did.
    std::optional<int> exitStatus() const { return m_exitStatus; }

    // What shows on the key window: views that are on it, not hidden, not transparent and at least
    // partly inside the screen. Searches go front to back (the frontmost match first).
    ViewPtr findText(std::string_view text) const;
    ViewPtr findTextContaining(std::string_view part) const;
    ViewPtr findTag(int64_t tag) const;
    ViewPtr findClass(std::string_view className) const;
    std::vector<ViewPtr> findAll(const std::function<bool(const kit::ui::View&)>& matches) const;
    template <class T> std::shared_ptr<T> find() const {
        for (const auto& view : findAll([](const kit::ui::View& v) { return dynamic_cast<const T*>(&v) != nullptr; })) {
            return std::dynamic_pointer_cast<T>(view);
        }
        return nullptr;
    }
    bool isShowing(std::string_view text) const { return findText(text) != nullptr; }
    // What a person is about to act on may come with a reply still on its way: turns the loop, the
    // clock standing still, until `find` gives a view that shows. Gives up once the app is quiet (no
    // reply or picture it waits for could bring the view any more) or the wait for quiet has ended.
    // The view that shows, or nullptr. Every action on a view waits through this first; when the
    // view shows already, nothing runs.
    ViewPtr waitToShow(const std::function<ViewPtr()>& find);
    // Every text that shows, back to front.
    std::vector<std::string> visibleTexts() const;
    bool isVisible(const kit::ui::View& view) const;

    // A finger taps the middle of the view's visible part, once it shows (see waitToShow). True when
    // the finger landed on the view, inside it, or on the control that holds it (a button's title
    // label); false when it never showed or something in front of it took the tap instead.
    bool tap(const ViewPtr& view);
    bool tapText(std::string_view text);
    void tapAt(kit::ui::Point windowPoint);
    // A finger goes down at `from`, moves to `to` over `seconds` in even steps and lifts.
    void drag(kit::ui::Point from, kit::ui::Point to, double seconds = 0.3);
    // Drags from the middle of the view's visible part by `translation`. False when it does not show.
    bool drag(const ViewPtr& view, kit::ui::Point translation, double seconds = 0.3);
    // A finger rests on the view for `seconds`.
    bool longPress(const ViewPtr& view, double seconds = 1.2);
    // Types into the first responder (a text field or text view) one character at a time, as a
    // keyboard does, so the field's delegate may refuse each change. False when nothing has focus.
    bool type(std::string_view text);
    bool deleteBackward(int count = 1);
    // Turns a picker wheel until `row` is chosen.
    bool pickRow(kit::ui::PickerView& picker, int row, int component = 0);
    bool flipSwitch(kit::ui::Switch& control);
    // Swipes the row to the left and taps the delete button that shows.
    bool swipeToDelete(kit::ui::TableView& table, const kit::ui::IndexPath& indexPath);
    // Drags the list a screenful at a time until `text` shows, or until `shows` holds.
    bool scrollUntilTextShows(kit::ui::ScrollView& scrollView, std::string_view text);
    bool scrollUntil(kit::ui::ScrollView& scrollView, const std::function<bool()>& shows);

    // The key window drawn at scale 2 now (animations at their current point).
    kit::ui::ImagePtr snapshot() const;
    bool writeScreen(const std::filesystem::path& file) const;
    // Runs with each picture's file just before writeScreen writes it (or would: see
    // HostOptions::writePictures): tests read every screen a walk pictures there. Empty: nothing runs.
    void setBeforeWritingScreen(std::function<void(const std::filesystem::path&)> check) {
        m_beforeWritingScreen = std::move(check);
    }

private:
    std::optional<kit::ui::Point> touchPointOf(const kit::ui::View& view) const;
    void layout() const;
    bool picturesPending() const;
    // How a wait of the loop ended.
    enum class WaitEnd { Done, Quiet, Still, Endless };
    WaitEnd turnUntil(const std::function<bool()>& done, double stillSeconds);
    // What the app has on its way, as it moves: requests and pictures.
    struct Motion {
        uint64_t requests = 0;
        size_t picturesPending = 0;
        uint64_t picturesRead = 0;
        bool operator==(const Motion&) const = default;
    };
    Motion motion() const;
    kit::ImageLoader::ReadsBegun picturesRead() const;
    // The clock moves on by `seconds` a timer at a time, each once the app is quiet.
    void advanceWhenQuiet(double seconds);
    // Waits for quiet before the clock moves, unless such a wait gave up and the app has not been
    // quiet since: a stuck reply, or one that asks again for ever, holds up one move of the clock
    // rather than every one after it (the screen's rest then fails, naming it).
    void waitBeforeTimePasses();
    // Notes that the screen named `screen` did not come to rest, `why`, and what was loading.
    bool noteNotAtRest(std::string_view screen, const std::string& why);

    DelegateFactory m_makeDelegate;
    HostOptions m_options;
    std::filesystem::path m_home;
    bool m_ownsHome = false;
    std::shared_ptr<kit::ManualClock> m_clock;
    std::shared_ptr<kit::AppContext> m_context;
    std::shared_ptr<kit::ui::ApplicationDelegate> m_delegate;
    std::optional<int> m_exitStatus;
    std::function<void(const std::filesystem::path&)> m_beforeWritingScreen;
    std::vector<std::string> m_failures;
    std::vector<std::string> m_passedOver;
    bool m_launchedOnUsedHome = false;
    std::set<std::string> m_picturedScreens;
    // The pictures last seen on their way during the latest wait for quiet.
    std::vector<std::string> m_lastLoading;
    // Why the latest wait for quiet gave up.
    std::string m_whyNotQuiet;
    // Whether a wait before the clock moved gave up, the app not quiet since.
    bool m_gaveUpBeforeTime = false;
};

} // namespace headless
