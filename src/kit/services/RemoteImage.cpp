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

// Binds what `start` loads to `view`: the common part of a remote picture and an album photo.
std::shared_ptr<ImageLoad> loadInto(const std::shared_ptr<ui::ImageView>& view, ui::ImagePtr placeholder,
                                    std::function<void(bool loaded)> completion, bool nothingToLoad,
                                    const std::function<std::shared_ptr<ImageLoad>(ImageLoader::Completion)>& start) {
    if (!view) {
        return nullptr;
    }
    view->setPendingImageLoad(nullptr);
    view->setImage(std::move(placeholder));
    if (nothingToLoad) {
        return nullptr;
    }
    auto pending = std::make_shared<ViewImageLoad>();
    view->setPendingImageLoad(pending);
    std::weak_ptr<ui::ImageView> weakView = view;
    std::weak_ptr<ViewImageLoad> weakPending = pending;
    std::shared_ptr<ImageLoad> load =
        start([weakView, weakPending, completion = std::move(completion)](std::shared_ptr<const DecodedImage> decoded,
                                                                          std::optional<HttpError>, ImageCacheType) {
            auto view = weakView.lock();
            auto current = weakPending.lock();
            if (!view || !current || view->pendingImageLoad() != current) {
                return;
            }
            // Done: nothing left to cancel when the view moves on.
            current->load.reset();
            view->setPendingImageLoad(nullptr);
            ui::ImagePtr image = decoded ? imageOf(*decoded) : nullptr;
            bool loaded = image != nullptr;
            if (loaded) {
                view->setImage(std::move(image));
            }
            if (completion) {
                completion(loaded);
            }
        });
    // A picture from memory has landed already and the view holds no load any more.
    if (view->pendingImageLoad() == pending) {
        pending->load = load;
    }
    return load;
}

bool hasSize(const ui::ImageView& view) {
    return view.bounds().width() > 0 && view.bounds().height() > 0;
}

// What the view reads at its size: at once when it has one, or when memory holds a picture its
// bound is met by; otherwise on the loop's next turn, once the code that made the view has sized it.
std::shared_ptr<ImageLoad> startSized(const std::shared_ptr<ui::ImageView>& view, ImageLoader& loader, bool inMemory,
                                      std::function<std::shared_ptr<ImageLoad>(const DecodeBound&)> load) {
    if (hasSize(*view) || inMemory) {
        return load(view->decodeBound());
    }
    std::weak_ptr<ui::ImageView> weakView = view;
    return loader.loadOnNextTurn([weakView, load = std::move(load)]() -> std::shared_ptr<ImageLoad> {
        auto view = weakView.lock();
        return view ? load(view->decodeBound()) : nullptr;
    });
}

} // namespace

std::shared_ptr<ImageLoad> loadImageInto(const std::shared_ptr<ui::ImageView>& view, const std::string& url,
                                         ui::ImagePtr placeholder, std::function<void(bool loaded)> completion,
                                         std::shared_ptr<ImageLoader> loader) {
    if (!loader) {
        loader = ImageLoader::shared();
    }
    return loadInto(
        view, std::move(placeholder), std::move(completion), url.empty(), [&](ImageLoader::Completion done) {
            auto kept = loader->imageFromMemory(url);
            bool inMemory = kept && view->decodeBound().isMetBy(*kept);
            return startSized(view, *loader, inMemory, [loader, url, done = std::move(done)](const DecodeBound& bound) {
                return loader->loadImage(url, bound, done);
            });
        });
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
