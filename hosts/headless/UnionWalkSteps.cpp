#include "UnionWalkSteps.h"

#include "Host.h"
#include "WalkTimes.h"

#include "union/ItemView.h"
#include "union/MicroBusinessViewController.h"
#include "union/WsGetFansView.h"
#include "widgets/EditPhotoView.h"
#include "widgets/MMCustomAlertView.h"

#include "kit/base/AppContext.h"
#include "kit/base/Files.h"
#include "kit/base/RunLoop.h"
#include "kit/services/ImagePickerController.h"
#include "kit/services/PhotoLibrary.h"
#include "kit/ui/Button.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TableView.h"

#include <nlohmann/json.hpp>

#include <filesystem>

namespace headless {

namespace {

// The frontmost view of type `T` for which `matches` holds.
template <class T> std::shared_ptr<T> findShown(Host& host, const std::function<bool(const T&)>& matches) {
    auto found = host.findAll([&](const kit::ui::View& view) {
        auto typed = dynamic_cast<const T*>(&view);
        return typed && matches(*typed);
    });
    return found.empty() ? nullptr : std::dynamic_pointer_cast<T>(found.front());
}

} // namespace

bool waitAsTimePasses(Host& host, const std::function<bool()>& done) {
    // The server answers in real time, while what a screen does after it (a loading view that goes
    // a moment after its page) runs on the app's clock: both move on together.
    bool held = host.waitAsTimePasses(done, UnionWaitSeconds);
    host.advance(SettleSeconds);
    return held || done();
}

std::shared_ptr<WsGetFansView> showUnionPage(Host& host) {
    auto page = std::dynamic_pointer_cast<WsGetFansView>(showRootPage(host, UnionPage));
    if (page) {
        waitAsTimePasses(host, [&] { return !page->indicatorView(); });
        // The root screen keeps the page it shows already, scrolled as a tile tap left it.
        page->tableView()->setContentOffset({0, 0});
        host.advance(SettleSeconds);
    }
    return page;
}

bool tapMenuTile(Host& host, WsGetFansView& page, std::string_view title) {
    if (!host.scrollUntilTextShows(*page.tableView(), title)) {
        return false;
    }
    for (auto up = host.findText(title); up; up = up->superview()) {
        if (std::dynamic_pointer_cast<ItemView>(up)) {
            bool tapped = host.tap(up);
            host.advance(SettleSeconds);
            return tapped;
        }
    }
    return false;
}

bool sendFromPage(Host& host, const std::shared_ptr<kit::ui::WebView>& webView, const kit::Value& message) {
    if (!webView) {
        return false;
    }
    waitAsTimePasses(host, [&] { return !webView->isLoading() && !webView->currentURL().empty(); });
    webView->postMessageFromPage(kit::Value{{"data", message}});
    host.advance(SettleSeconds);
    return true;
}

std::shared_ptr<MicroBusinessViewController> openOwnMicroBusiness(Host& host) {
    auto page = showUnionPage(host);
    if (!page || !host.tap(page->headView()->moreButton())) {
        return nullptr;
    }
    host.advance(SettleSeconds);
    return topScreenAs<MicroBusinessViewController>();
}

void closeAlert(Host& host, const char* button) {
    auto alert =
        std::dynamic_pointer_cast<MMCustomAlertView>(host.waitToShow([&] { return host.find<MMCustomAlertView>(); }));
    if (alert && alert->closeBtn()) {
        host.tap(alert->closeBtn());
    } else if (button) {
        host.tapText(button);
    } else if (alert) {
        // A sheet closes on a tap on the dimmed screen above it.
        host.tapAt({10, 10});
    }
    host.advance(SettleSeconds);
}

void putPictureInAlbum(const std::string& name, uint8_t red, uint8_t green, uint8_t blue) {
    auto album = kit::PhotoLibrary::shared()->folder();
    std::filesystem::create_directories(album);
    if (auto png = kit::ui::Image::filled(480, 480, kit::ui::Color::fromRGB(red, green, blue))->pngData()) {
        kit::writeFileAtomically(album / name, *png);
    }
}

bool pickFromAlbum(Host& host, size_t number) {
    auto library = findShown<kit::ui::Button>(host, [](const kit::ui::Button& button) {
        if (button.tag() != EditPhotoView::LibraryTag) {
            return false;
        }
        for (auto up = button.superview(); up; up = up->superview()) {
            if (dynamic_cast<const EditPhotoView*>(up.get())) {
                return true;
            }
        }
        return false;
    });
    if (!library || !host.tap(library)) {
        return false;
    }
    host.advance(SettleSeconds);
    // The album's pictures are tagged from 1 in the picker.
    bool picked = host.tap(host.waitToShow([&] { return host.findTag(int64_t(number)); }));
    // The picker reads the picture off the main thread.
    picked = host.waitForQuiet() && picked;
    host.advance(SettleSeconds);
    return picked;
}

} // namespace headless
