/*
 * Forwards to kit's image loading and keeps no state of its own; the caller gets back the load
 * that kit::loadImageInto returns.
 */
#include "UIImageView_WebCache.h"

#include "kit/services/RemoteImage.h"

std::shared_ptr<kit::ImageLoad> UIImageView_WebCache::setImageWithURL(const std::shared_ptr<kit::ui::ImageView>& view,
                                                                      const std::string& url,
                                                                      kit::ui::ImagePtr placeholder,
                                                                      Completion completion) {
    return kit::loadImageInto(view, url, std::move(placeholder), std::move(completion));
}
