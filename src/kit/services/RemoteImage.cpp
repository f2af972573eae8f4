#include "RemoteImage.h"

#include "LoadedImage.h"

#include <cstdint>
#include <optional>
#include <utility>

namespace kit {

namespace {

// Where a picture lands, for an image view and for a button's normal state: the view that keeps
// the binding (a button keeps it on its image view), the size the picture is read at, and its showing.
ui::ImageView& holderOf(ui::ImageView& view) {
    return view;
}
ui::ImageView& holderOf(ui::Button& button) {
    return *button.imageView();
}
DecodeBound boundOf(const ui::ImageView& view) {
    return view.decodeBound();
}
DecodeBound boundOf(const ui::Button& button) {
    return button.imageDecodeBound();
}
void show(ui::ImageView& view, ui::ImagePtr image) {
    view.setImage(std::move(image));
}
void show(ui::Button& button, ui::ImagePtr image) {
    button.setImage(std::move(image));
}
ui::ImagePtr shownBy(const ui::ImageView& view) {
    return view.image();
}
ui::ImagePtr shownBy(const ui::Button& button) {
    return button.image(ui::ControlState::Normal);
}
// Sized: a picture read now gets a bound of the view's own size, not the general one.
bool hasSize(const ui::ImageView& view) {
    return view.bounds().width() > 0 && view.bounds().height() > 0;
}
bool hasSize(const ui::Button& button) {
    return button.imageDecodeBound().boxWidth > 0;
}

using Reader = std::function<std::shared_ptr<ImageLoad>(const DecodeBound&, ImageLoader::Completion)>;

// One address bound to one view: the first picture, then a sharper one each time the view has
// grown past what the picture it shows was read for. The caller's load handle is the binding
// itself, so cancelling it also stops the sharper reads. Only one read or wait is under way at a
// time, and a view that keeps changing size waits for a turn of the loop without a change, so a
// view resized by every layout pass does not start a load for each.
template <class Target>
class PictureBinding final : public ImageLoad,
                             public ui::ImageBinding,
                             public std::enable_shared_from_this<PictureBinding<Target>> {
public:
    PictureBinding(const std::shared_ptr<Target>& target, std::shared_ptr<ImageLoader> loader, Reader read,
                   std::function<void(bool loaded)> completion)
        : m_target(target), m_loader(std::move(loader)), m_read(std::move(read)), m_completion(std::move(completion)) {}

    // What the view reads at its size: at once when it has one, or when memory holds a picture its
    // bound is met by; otherwise on the loop's next turn, once the code that made it has sized it.
    void start(bool inMemory) {
        auto target = m_target.lock();
        auto weak = this->weak_from_this();
        if (hasSize(*target) || inMemory) {
            readAt(boundOf(*target), weak);
            return;
        }
        auto loader = m_loader.lock();
        if (!loader) {
            return;
        }
        m_load = loader->loadOnNextTurn([weak]() -> std::shared_ptr<ImageLoad> {
            auto self = weak.lock();
            auto target = self ? self->m_target.lock() : nullptr;
            if (!target || self->m_stopped) {
                return nullptr;
            }
            return self->readAt(boundOf(*target), weak);
        });
    }

    void cancel() override {
        stop();
        auto target = m_target.lock();
        if (target && holderOf(*target).imageBinding().get() == this) {
            holderOf(*target).setImageBinding(nullptr);
        }
    }

    void unbind() override { stop(); }

    void pictureAreaResized() override {
        ++m_resizes;
        askForSharperIfGrown();
    }

private:
    // A read at `bound`; a picture from memory lands before this returns.
    std::shared_ptr<ImageLoad> readAt(const DecodeBound& bound, const std::weak_ptr<PictureBinding>& weak) {
        uint64_t landings = m_landings;
        auto load = m_read(
            bound, [weak](std::shared_ptr<const DecodedImage> decoded, std::optional<HttpError>, ImageCacheType) {
                if (auto self = weak.lock()) {
                    self->landed(std::move(decoded));
                }
            });
        if (m_landings == landings && !m_stopped) {
            m_load = load;
        }
        return load;
    }

    bool isCurrent(Target& target) const { return !m_stopped && holderOf(target).imageBinding().get() == this; }

    // Whether the view still shows the picture this binding put there (nobody has set another).
    bool showsOurs(const Target& target) const {
        auto shown = m_shown.lock();
        return shown && shownBy(target) == shown;
    }

    void landed(std::shared_ptr<const DecodedImage> decoded) {
        auto target = m_target.lock();
        if (!target || !isCurrent(*target)) {
            return;
        }
        m_load.reset();
        ++m_landings;
        bool first = !m_held;
        auto completion = first ? std::exchange(m_completion, nullptr) : nullptr;
        ui::ImagePtr image = decoded ? imageOf(*decoded) : nullptr;
        if (image && (first || showsOurs(*target))) {
            m_held = DecodedImage{decoded->width,       decoded->height,      0, false, {},
                                  decoded->sourceWidth, decoded->sourceHeight};
            m_shown = image;
            show(*target, std::move(image));
        } else {
            // Nothing landed, a sharper read failed (the picture shown stays), or the view shows
            // a picture set since: there is nothing more to ask for.
            stopHere(*target);
        }
        if (completion) {
            completion(first && m_held.has_value());
        }
        // The view may have grown while the picture was on its way.
        askForSharperIfGrown();
    }

    // The view's picture is no longer this binding's business: it lets go of the view.
    void stopHere(Target& target) {
        stop();
        holderOf(target).setImageBinding(nullptr);
    }

    void stop() {
        m_stopped = true;
        m_completion = nullptr;
        if (auto load = std::exchange(m_load, nullptr)) {
            load->cancel();
        }
    }

    bool needsSharper(Target& target) const {
        return isCurrent(target) && m_held && hasSize(target) && showsOurs(target) && !boundOf(target).isMetBy(*m_held);
    }

    void askForSharperIfGrown() {
        auto target = m_target.lock();
        if (m_load || !target || !needsSharper(*target)) {
            return;
        }
        waitForSettledSize();
    }

    // Reads again once the view's size has held for a whole turn of the loop. A turn runs the
    // posted calls, then timers and sockets (where layout passes and touches resize views), then
    // the posted calls again: a size seen unchanged by three posted calls in a row has held
    // across timers and sockets, and across what runs between turns.
    static constexpr int CalmChecksBeforeReading = 3;

    void waitForSettledSize(int calmChecks = 0) {
        auto weak = this->weak_from_this();
        uint64_t resizes = m_resizes;
        auto loader = m_loader.lock();
        if (!loader) {
            return;
        }
        m_load = loader->loadOnNextTurn([weak, resizes, calmChecks]() -> std::shared_ptr<ImageLoad> {
            auto self = weak.lock();
            auto target = self ? self->m_target.lock() : nullptr;
            if (!target) {
                return nullptr;
            }
            self->m_load.reset();
            if (!self->needsSharper(*target)) {
                return nullptr;
            }
            int calm = self->m_resizes == resizes ? calmChecks + 1 : 0;
            if (calm < CalmChecksBeforeReading) {
                self->waitForSettledSize(calm);
                return nullptr;
            }
            return self->readAt(boundOf(*target), weak);
        });
    }

    std::weak_ptr<Target> m_target;
    // Views may outlive the app's loader (and its loop): they keep it only weakly.
    std::weak_ptr<ImageLoader> m_loader;
    Reader m_read;
    std::function<void(bool loaded)> m_completion;
    // The read or the wait under way, cancelled when the view moves on.
    std::shared_ptr<ImageLoad> m_load;
    // The size of the picture shown (its pixels are the view's), to tell whether a bound is met.
    std::optional<DecodedImage> m_held;
    std::weak_ptr<const ui::Image> m_shown;
    uint64_t m_resizes = 0;
    uint64_t m_landings = 0;
    bool m_stopped = false;
};

// Binds what `read` loads to `target`: the common part of a remote picture and an album photo.
template <class Target>
std::shared_ptr<ImageLoad> loadInto(const std::shared_ptr<Target>& target, ui::ImagePtr placeholder,
                                    std::function<void(bool loaded)> completion, bool nothingToLoad,
                                    std::shared_ptr<ImageLoader> loader, Reader read, bool inMemory) {
    if (!target) {
        return nullptr;
    }
    ui::ImageView& holder = holderOf(*target);
    holder.setImageBinding(nullptr);
    show(*target, std::move(placeholder));
    if (nothingToLoad) {
        return nullptr;
    }
    auto binding =
        std::make_shared<PictureBinding<Target>>(target, std::move(loader), std::move(read), std::move(completion));
    holder.setImageBinding(binding);
    binding->start(inMemory);
    return binding;
}

template <class Target>
std::shared_ptr<ImageLoad> loadRemote(const std::shared_ptr<Target>& target, const std::string& url,
                                      ui::ImagePtr placeholder, std::function<void(bool loaded)> completion,
                                      std::shared_ptr<ImageLoader> loader) {
    if (!loader) {
        loader = ImageLoader::shared();
    }
    bool inMemory = false;
    if (target && !url.empty()) {
        auto kept = loader->imageFromMemory(url);
        inMemory = kept && boundOf(*target).isMetBy(*kept);
    }
    Reader read = [weakLoader = std::weak_ptr(loader), url](const DecodeBound& bound, ImageLoader::Completion done) {
        auto loader = weakLoader.lock();
        return loader ? loader->loadImage(url, bound, std::move(done)) : nullptr;
    };
    return loadInto(target, std::move(placeholder), std::move(completion), url.empty(), std::move(loader),
                    std::move(read), inMemory);
}

} // namespace

std::shared_ptr<ImageLoad> loadImageInto(const std::shared_ptr<ui::ImageView>& view, const std::string& url,
                                         ui::ImagePtr placeholder, std::function<void(bool loaded)> completion,
                                         std::shared_ptr<ImageLoader> loader) {
    return loadRemote(view, url, std::move(placeholder), std::move(completion), std::move(loader));
}

std::shared_ptr<ImageLoad> loadImageInto(const std::shared_ptr<ui::Button>& button, const std::string& url,
                                         ui::ImagePtr placeholder, std::function<void(bool loaded)> completion,
                                         std::shared_ptr<ImageLoader> loader) {
    return loadRemote(button, url, std::move(placeholder), std::move(completion), std::move(loader));
}

std::shared_ptr<ImageLoad> loadFileInto(const std::shared_ptr<ui::ImageView>& view, const std::filesystem::path& path,
                                        ui::ImagePtr placeholder, std::function<void(bool loaded)> completion) {
    auto loader = ImageLoader::shared();
    Reader read = [weakLoader = std::weak_ptr(loader), path](const DecodeBound& bound, ImageLoader::Completion done) {
        auto loader = weakLoader.lock();
        return loader ? loader->loadFile(path, bound, std::move(done)) : nullptr;
    };
    return loadInto(view, std::move(placeholder), std::move(completion), path.empty(), loader, std::move(read), false);
}

} // namespace kit
