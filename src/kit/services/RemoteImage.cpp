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

} // namespace

std::shared_ptr<ImageLoad> loadImageInto(const std::shared_ptr<ui::ImageView>& view, const std::string& url,
                                         ui::ImagePtr placeholder, std::function<void(bool loaded)> completion,
                                         std::shared_ptr<ImageLoader> loader) {
    if (!loader) {
        loader = ImageLoader::shared();
    }
    return loadInto(view, std::move(placeholder), std::move(completion), url.empty(),
                    [&](ImageLoader::Completion done) { return loader->loadImage(url, std::move(done)); });
}

std::shared_ptr<ImageLoad> loadFileInto(const std::shared_ptr<ui::ImageView>& view, const std::filesystem::path& path,
                                        const DecodeBound& bound, ui::ImagePtr placeholder,
                                        std::function<void(bool loaded)> completion) {
    auto loader = ImageLoader::shared();
    return loadInto(view, std::move(placeholder), std::move(completion), path.empty(),
                    [&](ImageLoader::Completion done) { return loader->loadFile(path, bound, std::move(done)); });
}

} // namespace kit
