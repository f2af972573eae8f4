#include "desktop/DesktopHost.h"

#include "desktop/DesktopNotifications.h"
#include "desktop/GlibLoopDriver.h"
#include "desktop/KeyCommands.h"
#include "desktop/WebData.h"
#include "desktop/WebKitPage.h"

#include "kit/base/AppContext.h"
#include "kit/base/Clock.h"
#include "kit/base/RunLoop.h"
#include "kit/services/AppURLOpener.h"
#include "kit/services/FeedbackClient.h"
#include "kit/services/FeedbackService.h"
#include "kit/services/NotificationService.h"
#include "kit/services/Pasteboard.h"
#include "kit/services/WebView.h"
#include "kit/ui/Application.h"
#include "kit/ui/ApplicationDelegate.h"
#include "kit/ui/TextField.h"
#include "kit/ui/TextInput.h"
#include "kit/ui/View.h"
#include "kit/ui/Window.h"

#include <gtk/gtk.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <utility>

namespace desktop {

using kit::ui::Point;

namespace {

std::filesystem::path makeTemporaryHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zorva-desktop-XXXXXX").string();
    if (char* made = ::mkdtemp(pattern.data())) {
        return made;
    }
    return std::filesystem::temp_directory_path() / "zorva-desktop";
}

// Rows [first, last] of pixels that differ between two surfaces of one size and format.
struct RowBand {
    int first = 0;
    int last = -1;
    bool empty() const { return last < first; }
};

RowBand changedRows(cairo_surface_t* drawn, cairo_surface_t* shown) {
    int height = cairo_image_surface_get_height(drawn);
    int stride = cairo_image_surface_get_stride(drawn);
    const unsigned char* a = cairo_image_surface_get_data(drawn);
    const unsigned char* b = cairo_image_surface_get_data(shown);
    auto same = [&](int row) {
        return std::memcmp(a + std::ptrdiff_t(row) * stride, b + std::ptrdiff_t(row) * stride, std::size_t(stride)) ==
               0;
    };
    RowBand band;
    while (band.first < height && same(band.first)) {
        ++band.first;
    }
    band.last = height - 1;
    while (band.last >= band.first && same(band.last)) {
        --band.last;
    }
    return band;
}

bool animating(const kit::ui::View& view) {
    if (view.hasRunningAnimations()) {
        return true;
    }
    return std::any_of(view.subviews().begin(), view.subviews().end(),
                       [](const auto& subview) { return animating(*subview); });
}

// The mouse is finger 0.
constexpr int MouseFinger = 0;

} // namespace

struct DesktopHost::Impl {
    struct SurfaceRelease {
        void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
    };
    using SurfaceHandle = std::unique_ptr<cairo_surface_t, SurfaceRelease>;

    DesktopHost* owner = nullptr;
    DelegateFactory makeDelegate;
    DesktopOptions options;
    std::filesystem::path home;
    bool ownsHome = false;
    std::shared_ptr<kit::AppContext> context;
    std::shared_ptr<kit::ui::ApplicationDelegate> delegate;
    std::unique_ptr<GlibLoopDriver> driver;
    std::unique_ptr<WebData> webData;
    std::shared_ptr<DesktopNotifications> notifications;
    std::function<void()> closedHandler;
    std::function<void(int, int)> redrawObserver;

    GtkWidget* toplevel = nullptr;
    GtkWidget* area = nullptr;
    GtkWidget* overlay = nullptr;
    // Over the pages: what the app lays over them (see showOverPages).
    GtkWidget* overPages = nullptr;
    GtkIMContext* im = nullptr;
    std::string preedit;
    // The input the input method last typed into.
    std::weak_ptr<kit::ui::TextInput> focusedInput;

    // What the window shows: the rows of each rendered frame that changed are copied in, and only
    // they are redrawn.
    SurfaceHandle shown;
    struct RegionRelease {
        void operator()(cairo_region_t* region) const { cairo_region_destroy(region); }
    };
    using RegionHandle = std::unique_ptr<cairo_region_t, RegionRelease>;

    // What the widget over the pages shows (null: no page shows), and the surface the next picture
    // over the pages is drawn into: when it differs, the two trade places.
    SurfaceHandle overPagesShown;
    SurfaceHandle overPagesDrawn;
    // Where the widget over the pages takes the pointer (its pixels).
    RegionHandle pointerRegion{cairo_region_create()};
    uint64_t frameNumber = 0;
    guint frameIdle = 0;
    guint tick = 0;

    bool mouseDown = false;

    std::shared_ptr<kit::ui::Window> window() const { return context ? kit::ui::Window::keyWindow() : nullptr; }

    std::shared_ptr<kit::ui::TextInput> textInput() const {
        auto key = window();
        if (!key) {
            return nullptr;
        }
        return std::dynamic_pointer_cast<kit::ui::TextInput>(key->firstResponder());
    }

    // --- frames ---------------------------------------------------------------------------------

    void requestFrame() {
        if (frameIdle == 0 && context) {
            frameIdle = g_idle_add_full(G_PRIORITY_HIGH_IDLE + 10, &Impl::onFrameIdle, this, nullptr);
        }
    }

    static gboolean onFrameIdle(gpointer data) {
        auto* self = static_cast<Impl*>(data);
        self->frameIdle = 0;
        self->renderFrame();
        return G_SOURCE_REMOVE;
    }

    void renderFrame() {
        auto key = window();
        if (!key || !area) {
            return;
        }
        followFocus();
        showFrame(key->renderFrame(RenderScale));
        // Pages follow their web views as lists scroll and screens slide.
        kit::ui::WebView::placeEngines();
        showOverPages(*key);
        placeInputMethodCursor();
        if (animating(*key) && tick == 0) {
            tick = gtk_widget_add_tick_callback(area, &Impl::onTick, this, nullptr);
        }
    }

    // Copies into `kept` the rows of `drawn` that differ from it (all of them when the size changed)
    // and returns them.
    static RowBand takeChangedRows(cairo_surface_t* drawn, SurfaceHandle& kept) {
        int width = cairo_image_surface_get_width(drawn);
        int height = cairo_image_surface_get_height(drawn);
        RowBand band{0, height - 1};
        if (!kept || cairo_image_surface_get_width(kept.get()) != width ||
            cairo_image_surface_get_height(kept.get()) != height) {
            kept.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
        } else {
            cairo_surface_flush(kept.get());
            band = changedRows(drawn, kept.get());
        }
        if (band.empty()) {
            return band;
        }
        int stride = cairo_image_surface_get_stride(drawn);
        std::memcpy(cairo_image_surface_get_data(kept.get()) + std::ptrdiff_t(band.first) * stride,
                    cairo_image_surface_get_data(drawn) + std::ptrdiff_t(band.first) * stride,
                    std::size_t(band.last - band.first + 1) * std::size_t(stride));
        cairo_surface_mark_dirty(kept.get());
        return band;
    }

    // Redraws the window's rows that show the picture's rows of `band`.
    void redrawBand(RowBand band) {
        double factor = options.zoom / RenderScale;
        redrawRows(int(std::floor(band.first * factor)), int(std::ceil((band.last + 1) * factor)));
    }

    void showFrame(cairo_surface_t* drawn) {
        RowBand band = takeChangedRows(drawn, shown);
        if (band.empty()) {
            return;
        }
        ++frameNumber;
        redrawBand(band);
    }

    // The engine draws each page over the app's picture, so whatever the app lays over a page (a
    // panel, a dim, an alert, a toast) is drawn once more in a widget above the pages, transparent
    // where nothing lies over one. That widget takes the pointer wherever it shows something, so a
    // press on a panel over a page goes to the app; elsewhere the pointer reaches the page below.
    // Only the rows of that picture that changed are drawn again and looked at for the pointer.
    void showOverPages(kit::ui::Window& key) {
        if (!overPages || !shown) {
            return;
        }
        int width = cairo_image_surface_get_width(shown.get());
        int height = cairo_image_surface_get_height(shown.get());
        if (!hasSize(overPagesDrawn.get(), width, height)) {
            overPagesDrawn.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
            cairo_surface_set_device_scale(overPagesDrawn.get(), RenderScale, RenderScale);
        }
        if (!kit::ui::WebView::renderOverPages(key, overPagesDrawn.get())) {
            if (overPagesShown) {
                overPagesShown.reset();
                takePointerInRows(RowBand{0, height - 1});
                gtk_widget_queue_draw(overPages);
                toldRedrawn(0, gtk_widget_get_allocated_height(overPages));
            }
            return;
        }
        RowBand band{0, height - 1};
        if (hasSize(overPagesShown.get(), width, height)) {
            band = changedRows(overPagesDrawn.get(), overPagesShown.get());
        } else {
            pointerRegion.reset(cairo_region_create());
        }
        if (band.empty()) {
            return;
        }
        // Outside the band the two are alike, so the picture drawn is now the one shown.
        std::swap(overPagesShown, overPagesDrawn);
        takePointerInRows(band);
        redrawBand(band);
    }

    static bool hasSize(cairo_surface_t* surface, int width, int height) {
        return surface && cairo_image_surface_get_width(surface) == width &&
               cairo_image_surface_get_height(surface) == height;
    }

    // The widget's rows [top, bottom) that the picture's row shows in.
    std::pair<int, int> widgetRowsOf(int row) const {
        double factor = options.zoom / RenderScale;
        return {int(std::floor(row * factor)), int(std::ceil((row + 1) * factor))};
    }

    // The widget over the pages takes the pointer where its picture is not wholly transparent. The
    // picture's rows of `band` changed: the widget's rows they show in are worked out again from
    // every picture row that shows in them.
    void takePointerInRows(RowBand band) {
        int top = widgetRowsOf(band.first).first;
        int bottom = widgetRowsOf(band.last).second;
        cairo_rectangle_int_t rows{0, top, std::numeric_limits<int>::max() / 2, bottom - top};
        cairo_region_subtract_rectangle(pointerRegion.get(), &rows);
        if (cairo_surface_t* picture = overPagesShown.get()) {
            int width = cairo_image_surface_get_width(picture);
            int height = cairo_image_surface_get_height(picture);
            int stride = cairo_image_surface_get_stride(picture);
            const unsigned char* data = cairo_image_surface_get_data(picture);
            double factor = options.zoom / RenderScale;
            int firstRow = std::max(0, int(std::floor(top / factor)) - 1);
            int endRow = std::min(height, int(std::ceil(bottom / factor)) + 1);
            for (int y = firstRow; y < endRow; ++y) {
                auto [rowTop, rowBottom] = widgetRowsOf(y);
                if (rowBottom <= top || rowTop >= bottom) {
                    continue;
                }
                const auto* row = reinterpret_cast<const uint32_t*>(data + std::ptrdiff_t(y) * stride);
                int x = 0;
                while (x < width) {
                    while (x < width && (row[x] >> 24) == 0) {
                        ++x;
                    }
                    int start = x;
                    while (x < width && (row[x] >> 24) != 0) {
                        ++x;
                    }
                    if (x > start) {
                        int left = int(std::floor(start * factor));
                        cairo_rectangle_int_t run{left, rowTop, int(std::ceil(x * factor)) - left, rowBottom - rowTop};
                        cairo_region_union_rectangle(pointerRegion.get(), &run);
                    }
                }
            }
        }
        applyPointerRegion();
    }

    void applyPointerRegion() {
        // The overlay puts the widget in a window of its own: both let the pointer through.
        gtk_widget_input_shape_combine_region(overPages, pointerRegion.get());
        if (GdkWindow* own = gtk_widget_get_window(overPages)) {
            if (GdkWindow* holder = gdk_window_get_parent(own); holder && holder != gtk_widget_get_window(overlay)) {
                gdk_window_input_shape_combine_region(holder, pointerRegion.get(), 0, 0);
            }
        }
    }

    static gboolean onDrawOverPages(GtkWidget*, cairo_t* cr, gpointer data) {
        auto* self = static_cast<Impl*>(data);
        if (self->overPagesShown) {
            self->paintScreenPicture(cr, self->overPagesShown.get());
        }
        return TRUE;
    }

    // Paints a picture of the screen (RenderScale pixels a point, whatever device scale the surface
    // carries) at the window's zoom.
    void paintScreenPicture(cairo_t* cr, cairo_surface_t* picture) const {
        double deviceScale = 1;
        cairo_surface_get_device_scale(picture, &deviceScale, nullptr);
        double factor = options.zoom * deviceScale / RenderScale;
        cairo_save(cr);
        cairo_scale(cr, factor, factor);
        cairo_set_source_surface(cr, picture, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_restore(cr);
    }

    // Pages are laid into the overlay as web views are made: the picture over them stays on top.
    void keepOverPagesOnTop() {
        if (overlay && overPages) {
            gtk_overlay_reorder_overlay(GTK_OVERLAY(overlay), overPages, -1);
        }
    }

    // Rows [top, bottom) of the screen (widget pixels) are drawn again, with everything laid over
    // them: the band is invalidated in the window and all its children, so the pages and the
    // picture over them are drawn again in it too (pages are drawn on the CPU for this, see
    // WebKitPage).
    void redrawRows(int top, int bottom) {
        GdkWindow* window = toplevel ? gtk_widget_get_window(toplevel) : nullptr;
        if (!window || !area) {
            return;
        }
        int x = 0;
        int y = 0;
        gtk_widget_translate_coordinates(area, toplevel, 0, 0, &x, &y);
        GdkRectangle band{x, y + top, gtk_widget_get_allocated_width(area), bottom - top};
        gdk_window_invalidate_rect(window, &band, TRUE);
        toldRedrawn(top, bottom);
    }

    void toldRedrawn(int top, int bottom) const {
        if (redrawObserver) {
            redrawObserver(top, bottom);
        }
    }

    static gboolean onTick(GtkWidget*, GdkFrameClock*, gpointer data) {
        auto* self = static_cast<Impl*>(data);
        auto key = self->window();
        if (!key || !animating(*key)) {
            self->tick = 0;
            self->requestFrame(); // the resting picture after the last step
            return G_SOURCE_REMOVE;
        }
        self->renderFrame();
        return G_SOURCE_CONTINUE;
    }

    static gboolean onDraw(GtkWidget*, cairo_t* cr, gpointer data) {
        auto* self = static_cast<Impl*>(data);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        if (self->shown) {
            self->paintScreenPicture(cr, self->shown.get());
        }
        return TRUE;
    }

    // --- text input -----------------------------------------------------------------------------

    // Focus moved to another input (or to none) while the input method was composing: the
    // unfinished text belonged to the old field, so it goes there and the input method starts
    // afresh for the new one.
    void followFocus() {
        auto input = textInput();
        auto previous = focusedInput.lock();
        if (input == previous) {
            return;
        }
        focusedInput = input;
        if (previous) {
            previous->unmarkText();
        }
        if (im && !preedit.empty()) {
            preedit.clear();
            gtk_im_context_reset(im);
        }
    }

    // The caret of the focused input in widget coordinates, where the input method shows its window.
    void placeInputMethodCursor() {
        auto input = textInput();
        auto view = std::dynamic_pointer_cast<kit::ui::View>(input);
        if (!im || !view || !view->window()) {
            return;
        }
        auto caret = view->convertRectTo(input->caretRect(), nullptr);
        double zoom = options.zoom;
        GdkRectangle rect{static_cast<int>(std::floor(caret.origin.x * zoom)),
                          static_cast<int>(std::floor(caret.origin.y * zoom)),
                          std::max(1, static_cast<int>(std::ceil(caret.size.width * zoom))),
                          static_cast<int>(std::ceil(caret.size.height * zoom))};
        gtk_im_context_set_cursor_location(im, &rect);
    }

    static void onCommit(GtkIMContext*, const gchar* text, gpointer data) {
        auto* self = static_cast<Impl*>(data);
        if (auto input = self->textInput(); input && text && *text) {
            input->insertText(text);
        }
        self->requestFrame();
    }

    // The input method's unfinished text shows in the focused field, underlined, until it commits.
    static void onPreeditChanged(GtkIMContext* im, gpointer data) {
        auto* self = static_cast<Impl*>(data);
        gchar* text = nullptr;
        gtk_im_context_get_preedit_string(im, &text, nullptr, nullptr);
        self->preedit = text ? text : "";
        g_free(text);
        if (auto input = self->textInput()) {
            input->setMarkedText(self->preedit);
        }
        self->requestFrame();
    }

    bool hostKey(const GdkEventKey* event) {
        auto modifiers = event->state & gtk_accelerator_get_default_mod_mask();
        if ((event->keyval == GDK_KEY_Escape && modifiers == 0 && preedit.empty()) ||
            (event->keyval == GDK_KEY_Left && modifiers == GDK_MOD1_MASK)) {
            owner->goBack();
            return true;
        }
        if (modifiers == GDK_CONTROL_MASK && (event->keyval == GDK_KEY_h || event->keyval == GDK_KEY_H)) {
            owner->goHome();
            return true;
        }
        if (modifiers == GDK_CONTROL_MASK && (event->keyval == GDK_KEY_m || event->keyval == GDK_KEY_M)) {
            owner->memoryWarning();
            return true;
        }
        return false;
    }

    static gboolean onKeyPress(GtkWidget*, GdkEventKey* event, gpointer data) {
        auto* self = static_cast<Impl*>(data);
        // Keys can arrive before the frame that follows a change of focus.
        self->followFocus();
        auto input = self->textInput();
        if (input && gtk_im_context_filter_keypress(self->im, event)) {
            return TRUE;
        }
        if (self->hostKey(event)) {
            return TRUE;
        }
        if (!input || !perform(*input, keyCommand(event->keyval, static_cast<GdkModifierType>(event->state)))) {
            return FALSE;
        }
        self->requestFrame();
        return TRUE;
    }

    // False when the key is not an editing key.
    static bool perform(kit::ui::TextInput& input, const KeyCommand& command) {
        using Kind = KeyCommand::Kind;
        // Passwords stay out of the clipboard.
        auto* field = dynamic_cast<kit::ui::TextField*>(&input);
        bool secret = field && field->isSecureTextEntry();
        switch (command.kind) {
        case Kind::None:
            return false;
        case Kind::Move:
            input.moveCaret(command.movement, command.extend);
            break;
        case Kind::DeleteBackward:
            input.deleteBackward();
            break;
        case Kind::DeleteForward:
            input.deleteForward();
            break;
        case Kind::Return:
            input.insertText("\n");
            break;
        case Kind::SelectAll:
            input.selectAll();
            break;
        case Kind::Copy:
        case Kind::Cut:
            if (std::string selected = input.selectedText(); !selected.empty() && !secret) {
                kit::Pasteboard::general().setString(selected);
                if (command.kind == Kind::Cut) {
                    input.deleteBackward();
                }
            }
            break;
        case Kind::Paste:
            if (auto pasted = kit::Pasteboard::general().string(); pasted && !pasted->empty()) {
                input.paste(*pasted);
            }
            break;
        }
        return true;
    }

    // The phone's buttons are the window's: they work also while a page holds the keyboard (the page
    // gets every other key, so a field in it is typed into). The screen's own handler sees them
    // after the input method while the screen has the keyboard.
    static gboolean onWindowKeyPress(GtkWidget* window, GdkEventKey* event, gpointer data) {
        auto* self = static_cast<Impl*>(data);
        if (gtk_window_get_focus(GTK_WINDOW(window)) == self->area) {
            return FALSE;
        }
        return self->hostKey(event);
    }

    static gboolean onKeyRelease(GtkWidget*, GdkEventKey* event, gpointer data) {
        auto* self = static_cast<Impl*>(data);
        return self->textInput() && gtk_im_context_filter_keypress(self->im, event);
    }

    static gboolean onFocusIn(GtkWidget*, GdkEvent*, gpointer data) {
        gtk_im_context_focus_in(static_cast<Impl*>(data)->im);
        return FALSE;
    }

    static gboolean onFocusOut(GtkWidget*, GdkEvent*, gpointer data) {
        gtk_im_context_focus_out(static_cast<Impl*>(data)->im);
        return FALSE;
    }

    static void onRealize(GtkWidget* widget, gpointer data) {
        gtk_im_context_set_client_window(static_cast<Impl*>(data)->im, gtk_widget_get_window(widget));
    }

    static void onOverPagesRealized(GtkWidget*, gpointer data) { static_cast<Impl*>(data)->applyPointerRegion(); }

    // --- touches --------------------------------------------------------------------------------

    Point toPoint(double x, double y) const { return Point{x / options.zoom, y / options.zoom}; }

    // The screen and the picture over the pages both take the pointer; the keys go to the screen.
    static gboolean onButtonPress(GtkWidget*, GdkEventButton* event, gpointer data) {
        auto* self = static_cast<Impl*>(data);
        gtk_widget_grab_focus(self->area);
        auto key = self->window();
        if (event->type != GDK_BUTTON_PRESS || event->button != GDK_BUTTON_PRIMARY || !key || self->mouseDown) {
            return TRUE;
        }
        self->mouseDown = true;
        key->touchDown(self->toPoint(event->x, event->y), MouseFinger);
        self->requestFrame();
        return TRUE;
    }

    static gboolean onMotion(GtkWidget*, GdkEventMotion* event, gpointer data) {
        auto* self = static_cast<Impl*>(data);
        auto key = self->window();
        if (self->mouseDown && key) {
            key->touchMove(self->toPoint(event->x, event->y), MouseFinger);
            self->requestFrame();
        }
        return TRUE;
    }

    static gboolean onButtonRelease(GtkWidget*, GdkEventButton* event, gpointer data) {
        auto* self = static_cast<Impl*>(data);
        auto key = self->window();
        if (event->button != GDK_BUTTON_PRIMARY || !self->mouseDown) {
            return TRUE;
        }
        self->mouseDown = false;
        if (key) {
            key->touchUp(self->toPoint(event->x, event->y), MouseFinger);
            self->requestFrame();
        }
        return TRUE;
    }

    // The wheel scrolls what is under the pointer by a fixed step a notch (a touchpad's smooth
    // scrolling by its share of a step), at once: no finger, so no fling through the list.
    static gboolean onScroll(GtkWidget*, GdkEventScroll* event, gpointer data) {
        auto* self = static_cast<Impl*>(data);
        auto key = self->window();
        if (!key || self->mouseDown) {
            return TRUE;
        }
        double dx = 0;
        double dy = 0;
        switch (event->direction) {
        case GDK_SCROLL_UP:
            dy = -1;
            break;
        case GDK_SCROLL_DOWN:
            dy = 1;
            break;
        case GDK_SCROLL_LEFT:
            dx = -1;
            break;
        case GDK_SCROLL_RIGHT:
            dx = 1;
            break;
        case GDK_SCROLL_SMOOTH:
            gdk_event_get_scroll_deltas(reinterpret_cast<GdkEvent*>(event), &dx, &dy);
            break;
        }
        constexpr double Step = kit::ui::Window::WheelStepPoints;
        if (key->scrollWheel(self->toPoint(event->x, event->y), {dx * Step, dy * Step})) {
            self->requestFrame();
        }
        return TRUE;
    }

    // --- window ---------------------------------------------------------------------------------

    static gboolean onDelete(GtkWidget*, GdkEvent*, gpointer data) {
        auto* self = static_cast<Impl*>(data);
        auto handler = self->closedHandler;
        self->owner->terminate();
        if (handler) {
            handler();
        }
        return TRUE;
    }

    // Minimised is the phone's home screen: the app waits in the background until it comes back.
    static gboolean onWindowState(GtkWidget*, GdkEventWindowState* event, gpointer data) {
        auto* self = static_cast<Impl*>(data);
        if (!self->context || !(event->changed_mask & GDK_WINDOW_STATE_ICONIFIED)) {
            return FALSE;
        }
        auto& application = kit::ui::Application::shared();
        if (event->new_window_state & GDK_WINDOW_STATE_ICONIFIED) {
            application.resignActive();
            application.enterBackground();
        } else {
            application.enterForeground();
            application.becomeActive();
            self->requestFrame();
        }
        return FALSE;
    }

    void connectNotifications() {
        DesktopNotifications::Options settings;
        settings.summary = options.title;
        settings.busAddress = options.notificationBus;
        settings.raise = [this](const std::string& activationToken) {
            if (!toplevel) {
                return;
            }
            if (!activationToken.empty()) {
                gtk_window_set_startup_id(GTK_WINDOW(toplevel), activationToken.c_str());
            }
            gtk_window_present(GTK_WINDOW(toplevel));
        };
        notifications = DesktopNotifications::connect(kit::NotificationService::shared(), std::move(settings));
    }

    void buildWindow() {
        auto size = kit::ui::Screen::current().size();
        int width = static_cast<int>(std::lround(size.width * options.zoom));
        int height = static_cast<int>(std::lround(size.height * options.zoom));

        toplevel = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        g_object_ref_sink(toplevel);
        gtk_window_set_title(GTK_WINDOW(toplevel), options.title.c_str());
        gtk_window_set_resizable(GTK_WINDOW(toplevel), FALSE);
        g_signal_connect(toplevel, "delete-event", G_CALLBACK(&Impl::onDelete), this);
        g_signal_connect(toplevel, "window-state-event", G_CALLBACK(&Impl::onWindowState), this);
        g_signal_connect(toplevel, "key-press-event", G_CALLBACK(&Impl::onWindowKeyPress), this);

        area = gtk_drawing_area_new();
        gtk_widget_set_size_request(area, width, height);
        gtk_widget_set_can_focus(area, TRUE);
        gtk_widget_add_events(area, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK |
                                        GDK_SCROLL_MASK | GDK_SMOOTH_SCROLL_MASK | GDK_KEY_PRESS_MASK |
                                        GDK_KEY_RELEASE_MASK | GDK_FOCUS_CHANGE_MASK);
        g_signal_connect(area, "draw", G_CALLBACK(&Impl::onDraw), this);
        g_signal_connect(area, "button-press-event", G_CALLBACK(&Impl::onButtonPress), this);
        g_signal_connect(area, "button-release-event", G_CALLBACK(&Impl::onButtonRelease), this);
        g_signal_connect(area, "motion-notify-event", G_CALLBACK(&Impl::onMotion), this);
        g_signal_connect(area, "scroll-event", G_CALLBACK(&Impl::onScroll), this);
        g_signal_connect(area, "key-press-event", G_CALLBACK(&Impl::onKeyPress), this);
        g_signal_connect(area, "key-release-event", G_CALLBACK(&Impl::onKeyRelease), this);
        g_signal_connect(area, "focus-in-event", G_CALLBACK(&Impl::onFocusIn), this);
        g_signal_connect(area, "focus-out-event", G_CALLBACK(&Impl::onFocusOut), this);
        g_signal_connect(area, "realize", G_CALLBACK(&Impl::onRealize), this);
        overlay = gtk_overlay_new();
        gtk_container_add(GTK_CONTAINER(overlay), area);
        gtk_container_add(GTK_CONTAINER(toplevel), overlay);

        overPages = gtk_drawing_area_new();
        gtk_widget_add_events(overPages, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK |
                                             GDK_SCROLL_MASK | GDK_SMOOTH_SCROLL_MASK);
        g_signal_connect(overPages, "draw", G_CALLBACK(&Impl::onDrawOverPages), this);
        g_signal_connect(overPages, "button-press-event", G_CALLBACK(&Impl::onButtonPress), this);
        g_signal_connect(overPages, "button-release-event", G_CALLBACK(&Impl::onButtonRelease), this);
        g_signal_connect(overPages, "motion-notify-event", G_CALLBACK(&Impl::onMotion), this);
        g_signal_connect(overPages, "scroll-event", G_CALLBACK(&Impl::onScroll), this);
        g_signal_connect(overPages, "realize", G_CALLBACK(&Impl::onOverPagesRealized), this);
        gtk_overlay_add_overlay(GTK_OVERLAY(overlay), overPages);

        im = gtk_im_multicontext_new();
        g_signal_connect(im, "commit", G_CALLBACK(&Impl::onCommit), this);
        g_signal_connect(im, "preedit-changed", G_CALLBACK(&Impl::onPreeditChanged), this);
    }

    void destroyWindow() {
        if (frameIdle) {
            g_source_remove(frameIdle);
            frameIdle = 0;
        }
        if (tick && area) {
            gtk_widget_remove_tick_callback(area, tick);
        }
        tick = 0;
        if (im) {
            g_signal_handlers_disconnect_by_data(im, this);
            gtk_im_context_set_client_window(im, nullptr);
            g_object_unref(im);
            im = nullptr;
        }
        if (toplevel) {
            g_signal_handlers_disconnect_by_data(toplevel, this);
            for (GtkWidget* widget : {area, overPages}) {
                if (widget) {
                    g_signal_handlers_disconnect_by_data(widget, this);
                }
            }
            gtk_widget_destroy(toplevel);
            g_object_unref(toplevel);
            toplevel = nullptr;
            area = nullptr;
            overlay = nullptr;
            overPages = nullptr;
        }
        mouseDown = false;
        preedit.clear();
        overPagesShown.reset();
        overPagesDrawn.reset();
        pointerRegion.reset(cairo_region_create());
    }
};

DesktopHost::DesktopHost(DelegateFactory makeDelegate, DesktopOptions options) : m_impl(std::make_unique<Impl>()) {
    m_impl->owner = this;
    m_impl->makeDelegate = std::move(makeDelegate);
    m_impl->options = std::move(options);
    if (!(m_impl->options.zoom > 0)) {
        m_impl->options.zoom = 1;
    }
    m_impl->home = m_impl->options.home;
    if (m_impl->home.empty()) {
        m_impl->home = makeTemporaryHome();
        m_impl->ownsHome = true;
    }
}

DesktopHost::~DesktopHost() {
    terminate();
    if (m_impl->ownsHome) {
        std::error_code ignored;
        std::filesystem::remove_all(m_impl->home, ignored);
    }
}

namespace {

// Web links the app sends out go to the desktop's browser; the pasteboard is the desktop clipboard.
// Feedback goes to the configured feedback service (the local server under `make run`).
void connectDesktopServices() {
    kit::FeedbackService::connect(kit::FeedbackClient::shared());
    kit::AppURLOpener::install();
    kit::AppURLOpener::shared()->setBrowser([](const std::string& url) {
        GError* error = nullptr;
        bool started = g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error);
        if (error) {
            g_warning("no browser for %s: %s", url.c_str(), error->message);
            g_error_free(error);
        }
        return started;
    });
    kit::Pasteboard::general().connect(
        []() -> std::optional<std::string> {
            gchar* text = gtk_clipboard_wait_for_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
            if (!text) {
                return std::nullopt;
            }
            std::string copied = text;
            g_free(text);
            return copied;
        },
        [](const std::string& text) {
            gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), text.c_str(),
                                   static_cast<gint>(text.size()));
        });
}

} // namespace

bool DesktopHost::launch() {
    auto& impl = *m_impl;
    if (impl.context) {
        return false;
    }
    kit::AppOptions options;
    options.home = impl.home;
    options.resources = impl.options.resources;
    options.clock = impl.options.clock ? impl.options.clock : std::make_shared<kit::SystemClock>();
    options.configuration = impl.options.configuration;
    impl.context = kit::AppContext::launch(std::move(options));
    auto& screen = kit::ui::Screen::current();
    screen.setSize(impl.options.screenSize);
    screen.setSystemVersion(impl.options.systemVersion);
    impl.driver = std::make_unique<GlibLoopDriver>(impl.context->loop(), [&impl] { impl.requestFrame(); });
    application().setExitHandler([this](int) {
        // The app leaves: close the window on a later turn, out of the app's own call.
        g_idle_add(
            [](gpointer data) -> gboolean {
                auto* impl = static_cast<Impl*>(data);
                auto handler = impl->closedHandler;
                impl->owner->terminate();
                if (handler) {
                    handler();
                }
                return G_SOURCE_REMOVE;
            },
            m_impl.get());
    });
    impl.buildWindow();
    impl.webData = std::make_unique<WebData>(WebData::foldersOf(impl.home));
    kit::ui::webEngineFactory() =
        [&impl](kit::ui::WebEngineCallbacks callbacks) -> std::unique_ptr<kit::ui::WebEngine> {
        if (!impl.overlay) {
            return nullptr;
        }
        auto page = std::make_unique<WebKitPage>(impl.overlay, impl.webData->context(), impl.options.zoom,
                                                 std::move(callbacks), impl.options.ownOrigins);
        impl.keepOverPagesOnTop();
        return page;
    };
    connectDesktopServices();
    impl.connectNotifications();
    impl.delegate = impl.makeDelegate ? impl.makeDelegate() : std::make_shared<kit::ui::ApplicationDelegate>();
    if (!application().launch(impl.delegate, kit::Value::object())) {
        terminate();
        return false;
    }
    gtk_widget_show_all(impl.toplevel);
    gtk_widget_grab_focus(impl.area);
    impl.requestFrame();
    return true;
}

void DesktopHost::terminate() {
    auto& impl = *m_impl;
    if (!impl.context) {
        return;
    }
    application().terminate();
    impl.notifications.reset();
    impl.delegate.reset();
    impl.context->end();
    kit::ui::webEngineFactory() = nullptr;
    // A page lives in the window: one whose view outlives the app goes now, with the window.
    kit::ui::WebView::releaseEngines();
    kit::Pasteboard::general().disconnect();
    impl.destroyWindow();
    impl.driver.reset();
    impl.context.reset();
    impl.shown.reset();
    // Last, once every page has gone: it waits for the engine to end, turning the main loop, whose
    // callbacks into the host find it ended.
    impl.webData.reset();
}

bool DesktopHost::isRunning() const {
    return m_impl->context != nullptr;
}

void DesktopHost::setClosedHandler(std::function<void()> handler) {
    m_impl->closedHandler = std::move(handler);
}

kit::AppContext& DesktopHost::context() const {
    return *m_impl->context;
}

kit::ui::Application& DesktopHost::application() const {
    return kit::ui::Application::shared();
}

std::shared_ptr<kit::ui::Window> DesktopHost::window() const {
    return m_impl->window();
}

GtkWidget* DesktopHost::toplevel() const {
    return m_impl->toplevel;
}

GtkWidget* DesktopHost::screenWidget() const {
    return m_impl->area;
}

GtkWidget* DesktopHost::screenOverlay() const {
    return m_impl->overlay;
}

void DesktopHost::goBack() {
    // The window asks the frontmost thing what back means there (a panel or an alert, a presented
    // screen, the top screen's own back); at the root with nothing open nothing happens, where a
    // finger's swipe would turn the home page's channels.
    auto window = m_impl->context ? application().keyWindow() : nullptr;
    if (window && window->sendBack()) {
        m_impl->requestFrame();
    }
}

void DesktopHost::goHome() {
    if (!m_impl->context) {
        return;
    }
    auto& app = application();
    app.resignActive();
    app.enterBackground();
    app.enterForeground();
    app.becomeActive();
    m_impl->requestFrame();
}

void DesktopHost::memoryWarning() {
    if (!m_impl->context) {
        return;
    }
    application().receiveMemoryWarning();
    m_impl->requestFrame();
}

kit::ui::ImagePtr DesktopHost::frame() const {
    return m_impl->shown ? kit::ui::Image::fromSurface(m_impl->shown.get(), RenderScale) : nullptr;
}

void DesktopHost::setRedrawObserver(std::function<void(int top, int bottom)> observer) {
    m_impl->redrawObserver = std::move(observer);
}

uint64_t DesktopHost::frameNumber() const {
    return m_impl->frameNumber;
}

void DesktopHost::renderPendingFrame() {
    if (m_impl->frameIdle) {
        g_source_remove(m_impl->frameIdle);
        m_impl->frameIdle = 0;
        m_impl->renderFrame();
    }
}

Point DesktopHost::pointFromWidget(double x, double y) const {
    return m_impl->toPoint(x, y);
}

Point DesktopHost::widgetFromPoint(Point point) const {
    return Point{point.x * m_impl->options.zoom, point.y * m_impl->options.zoom};
}

} // namespace desktop
