#include "UIImageView_WebCache.h"

#include "kit/services/LoadedImage.h"

std::shared_ptr<kit::ImageLoad> UIImageView_WebCache::setImageWithURL(const std::shared_ptr<kit::ui::ImageView>& view,
                                                                      const std::string& url,
                                                                      kit::ui::ImagePtr placeholder,
                                                                      Completion completion) {
    if (!view) {
        return nullptr;
    }
    view->setImage(std::move(placeholder));
    if (url.empty()) {
        return nullptr;
    }
    std::weak_ptr<kit::ui::ImageView> weak = view;
    return kit::ImageLoader::shared()->loadImage(
        url, [weak, completion = std::move(completion)](std::shared_ptr<const kit::DecodedImage> decoded,
                                                        std::optional<kit::HttpError>, kit::ImageCacheType) {
            auto target = weak.lock();
            kit::ui::ImagePtr image = decoded ? kit::imageOf(*decoded) : nullptr;
            if (target && image) {
                target->setImage(std::move(image));
            }
            if (completion) {
                completion(target && decoded);
            }
        });
}
