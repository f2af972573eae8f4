#include "RemoteImage.h"

#include "LoadedImage.h"

namespace kit {

namespace {

// What an image view keeps of its load: dropping it (the view was given another address, or went
// away) cancels the load.
struct ViewImageLoad {
    std::shared_ptr<ImageLoad> load;
    ~ViewImageLoad() {
        if (load) {
            load->cancel();
        }
    }
};

// Where a picture lands, for an image view and for a button's normal state: the view that keeps
// the load (a button keeps it on its image view), the size the picture is read at, and its showing.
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
// Sized: a picture read now gets a bound of the view's own size, not the general one.
bool hasSize(const ui::ImageView& view) {
    return view.bounds().width() > 0 && view.bounds().height() > 0;
}
bool hasSize(const ui::Button& button) {
    return button.imageDecodeBound().boxWidth > 0;
}

// Binds what `start` loads to `target`: the common part of a remote picture and an album photo.
template <class Target>
std::shared_ptr<ImageLoad> loadInto(const std::shared_ptr<Target>& target, ui::ImagePtr placeholder,
                                    std::function<void(bool loaded)> completion, bool nothingToLoad,
                                    const std::function<std::shared_ptr<ImageLoad>(ImageLoader::Completion)>& start) {
    if (!target) {
        return nullptr;
    }
    ui::ImageView& holder = holderOf(*target);
    holder.setPendingImageLoad(nullptr);
    show(*target, std::move(placeholder));
    if (nothingToLoad) {
        return nullptr;
    }
    auto pending = std::make_shared<ViewImageLoad>();
    holder.setPendingImageLoad(pending);
    std::weak_ptr<Target> weakTarget = target;
    std::weak_ptr<ViewImageLoad> weakPending = pending;
    std::shared_ptr<ImageLoad> load =
        start([weakTarget, weakPending, completion = std::move(completion)](std::shared_ptr<const DecodedImage> decoded,
                                                                            std::optional<HttpError>, ImageCacheType) {
            auto target = weakTarget.lock();
            auto current = weakPending.lock();
            if (!target || !current || holderOf(*target).pendingImageLoad() != current) {
                return;
            }
            // Done: nothing left to cancel when the view moves on.
            current->load.reset();
            holderOf(*target).setPendingImageLoad(nullptr);
            ui::ImagePtr image = decoded ? imageOf(*decoded) : nullptr;
            bool loaded = image != nullptr;
            if (loaded) {
                show(*target, std::move(image));
            }
            if (completion) {
                completion(loaded);
            }
        });
    // A picture from memory has landed already and the view holds no load any more.
    if (holder.pendingImageLoad() == pending) {
        pending->load = load;
    }
    return load;
}

// What the target reads at its size: at once when it has one, or when memory holds a picture its
// bound is met by; otherwise on the loop's next turn, once the code that made it has sized it.
template <class Target>
std::shared_ptr<ImageLoad> startSized(const std::shared_ptr<Target>& target, ImageLoader& loader, bool inMemory,
                                      std::function<std::shared_ptr<ImageLoad>(const DecodeBound&)> load) {
    if (hasSize(*target) || inMemory) {
        return load(boundOf(*target));
    }
    std::weak_ptr<Target> weakTarget = target;
    return loader.loadOnNextTurn([weakTarget, load = std::move(load)]() -> std::shared_ptr<ImageLoad> {
        auto target = weakTarget.lock();
        return target ? load(boundOf(*target)) : nullptr;
    });
}

template <class Target>
std::shared_ptr<ImageLoad> loadRemote(const std::shared_ptr<Target>& target, const std::string& url,
                                      ui::ImagePtr placeholder, std::function<void(bool loaded)> completion,
                                      std::shared_ptr<ImageLoader> loader) {
    if (!loader) {
        loader = ImageLoader::shared();
    }
    return loadInto(target, std::move(placeholder), std::move(completion), url.empty(),
                    [&](ImageLoader::Completion done) {
                        auto kept = loader->imageFromMemory(url);
                        bool inMemory = kept && boundOf(*target).isMetBy(*kept);
                        return startSized(target, *loader, inMemory,
                                          [loader, url, done = std::move(done)](const DecodeBound& bound) {
                                              return loader->loadImage(url, bound, done);
                                          });
                    });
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
    return loadInto(
        view, std::move(placeholder), std::move(completion), path.empty(), [&](ImageLoader::Completion done) {
            return startSized(view, *loader, false, [loader, path, done = std::move(done)](const DecodeBound& bound) {
                return loader->loadFile(path, bound, done);
            });
        });
}

} // namespace kit
