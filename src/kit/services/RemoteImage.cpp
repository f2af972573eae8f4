#include "RemoteImage.h"

#include "LoadedImage.h"

#include "kit/base/Timer.h"
#include "kit/ui/Animation.h"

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

// Whether `bound` asks more pixels of a picture of `width` x `height` than `asked` did. Both are
// weighed on the same picture, so the answer does not hang on how the decoder reads it: a view that
// has not grown never asks again, whatever came back from its last read.
bool asksMoreThan(const DecodeBound& bound, const DecodeBound& asked, int width, int height) {
    if (width <= 0 || height <= 0) {
        return false; // a picture handed over whole: there is nothing sharper to read
    }
    auto [boundWidth, boundHeight] = bound.sizeFor(width, height);
    auto [askedWidth, askedHeight] = asked.sizeFor(width, height);
    return boundWidth > askedWidth || boundHeight > askedHeight;
}

// One address bound to one view: the first picture, then a sharper one each time the view has
// grown past the bound its last read was asked at. The caller's load handle is the binding itself,
// so cancelling it also stops the sharper reads. Only one read or wait is under way at a time. The
// first read begins on the loop's next turn, once the code that gave the view its address has laid
// it out (a reused row is given its address before its new frame); a sharper one waits until the
// view's size has held for a moment on the loop's clock, so a view that grows through a drag or on
// every frame reads once it has stopped, not on each frame.
template <class Target>
class PictureBinding final : public ImageLoad,
                             public ui::ImageBinding,
                             public std::enable_shared_from_this<PictureBinding<Target>> {
public:
    // How long a grown view's size must hold before its sharper picture is read: a few frames, so
    // a drag or a growing header reads once it rests.
    static constexpr double SettleSeconds = 0.1;

    PictureBinding(const std::shared_ptr<Target>& target, std::shared_ptr<ImageLoader> loader, PictureReader read,
                   std::function<void(bool loaded)> completion)
        : m_target(target), m_loader(std::move(loader)), m_read(std::move(read)), m_completion(std::move(completion)) {}

    // A picture in memory that meets the view's bound shows at once; any other is read on the loop's
    // next turn, at the size the view has by then.
    void start(bool inMemory) {
        if (inMemory) {
            readAt(boundOf(*m_target.lock()));
        } else {
            readOnNextTurn();
        }
    }

    void cancel() override {
        stop();
        auto target = m_target.lock();
        if (target && holderOf(*target).imageBinding().get() == this) {
            holderOf(*target).setImageBinding(nullptr);
        }
    }

    void unbind() override { stop(); }

    void pictureAreaResized() override { askForSharperIfGrown(); }

private:
    void readOnNextTurn() {
        auto loader = m_loader.lock();
        if (!loader) {
            return;
        }
        m_load = loader->loadOnNextTurn([weak = this->weak_from_this()]() -> std::shared_ptr<ImageLoad> {
            auto self = weak.lock();
            auto target = self ? self->m_target.lock() : nullptr;
            if (!target || self->m_stopped) {
                return nullptr;
            }
            return self->readAt(boundOf(*target));
        });
    }

    // A read at `bound`; a picture from memory lands before this returns.
    std::shared_ptr<ImageLoad> readAt(const DecodeBound& bound) {
        uint64_t landings = m_landings;
        m_asked = bound;
        auto load = m_read(bound, [weak = this->weak_from_this()](std::shared_ptr<const DecodedImage> decoded,
                                                                  std::optional<HttpError>, ImageCacheType) {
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
        m_settling.invalidate();
        if (auto load = std::exchange(m_load, nullptr)) {
            load->cancel();
        }
    }

    // The view has grown past the bound it last asked at, and the picture it shows lacks the pixels
    // of its new bound. Only a growth asks again, so no answer of the decoder can make a view ask
    // twice for one bound.
    bool needsSharper(Target& target) const {
        if (!isCurrent(target) || !m_held || !m_asked || !hasSize(target) || !showsOurs(target)) {
            return false;
        }
        DecodeBound bound = boundOf(target);
        return asksMoreThan(bound, *m_asked, m_held->sourceWidth, m_held->sourceHeight) && !bound.isMetBy(*m_held);
    }

    // Each change of size starts the wait again; a read already under way is let land first.
    void askForSharperIfGrown() {
        auto target = m_target.lock();
        if (m_load || !target || !needsSharper(*target)) {
            return;
        }
        RunLoop* loop = ui::uiLoop();
        if (!loop) {
            readOnNextTurn(); // no app runs, so no clock to wait on
            return;
        }
        m_settling.start(*loop, SettleSeconds, false, [weak = this->weak_from_this()] {
            auto self = weak.lock();
            auto target = self ? self->m_target.lock() : nullptr;
            if (target && !self->m_load && self->needsSharper(*target)) {
                self->readAt(boundOf(*target));
            }
        });
    }

    std::weak_ptr<Target> m_target;
    // Views may outlive the app's loader (and its loop): they keep it only weakly.
    std::weak_ptr<ImageLoader> m_loader;
    PictureReader m_read;
    std::function<void(bool loaded)> m_completion;
    // The read under way, or the turn it waits for, cancelled when the view moves on.
    std::shared_ptr<ImageLoad> m_load;
    // The wait for a grown view's size to hold, on the running app's loop. Like the loop's other
    // timers it is no pending load (a run waiting for the loader to rest would wait for ever on a
    // manual clock); once the clock passes it, the read it starts is one.
    Timer m_settling;
    // The bound the last read was asked at: a view asks again only once it has grown past it.
    std::optional<DecodeBound> m_asked;
    // The size of the picture shown (its pixels are the view's), to tell whether a bound is met.
    std::optional<DecodedImage> m_held;
    std::weak_ptr<const ui::Image> m_shown;
    uint64_t m_landings = 0;
    bool m_stopped = false;
};

// Binds what `read` loads to `target`: the common part of a remote picture and an album photo.
template <class Target>
std::shared_ptr<ImageLoad> loadInto(const std::shared_ptr<Target>& target, ui::ImagePtr placeholder,
                                    std::function<void(bool loaded)> completion, bool nothingToLoad,
                                    std::shared_ptr<ImageLoader> loader, PictureReader read, bool inMemory) {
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
    PictureReader read = [weakLoader = std::weak_ptr(loader), url](const DecodeBound& bound,
                                                                   ImageLoader::Completion done) {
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

std::shared_ptr<ImageLoad> loadPictureInto(const std::shared_ptr<ui::ImageView>& view, PictureReader read,
                                           ui::ImagePtr placeholder, std::function<void(bool loaded)> completion,
                                           std::shared_ptr<ImageLoader> loader) {
    if (!loader) {
        loader = ImageLoader::shared();
    }
    bool nothingToLoad = !read;
    return loadInto(view, std::move(placeholder), std::move(completion), nothingToLoad, std::move(loader),
                    std::move(read), false);
}

std::shared_ptr<ImageLoad> loadFileInto(const std::shared_ptr<ui::ImageView>& view, const std::filesystem::path& path,
                                        ui::ImagePtr placeholder, std::function<void(bool loaded)> completion) {
    auto loader = ImageLoader::shared();
    PictureReader read;
    if (!path.empty()) {
        read = [weakLoader = std::weak_ptr(loader), path](const DecodeBound& bound, ImageLoader::Completion done) {
            auto loader = weakLoader.lock();
            return loader ? loader->loadFile(path, bound, std::move(done)) : nullptr;
        };
    }
    return loadPictureInto(view, std::move(read), std::move(placeholder), std::move(completion), loader);
}

} // namespace kit
