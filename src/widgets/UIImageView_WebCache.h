#pragma once
// Remote pictures in image views, as every list cell shows them: the placeholder at once, the
// loaded picture when it arrives. The view keeps its load (kit::loadImageInto): given another
// address, it cancels the earlier one, so a reused cell never shows its earlier row's picture.

#include "kit/net/ImageLoader.h"
#include "kit/ui/ImageView.h"

#include <functional>
#include <memory>
#include <string>

class UIImageView_WebCache {
public:
    using Completion = std::function<void(bool loaded)>;

    // Shows `placeholder` (nothing when null) and starts loading `url` through the app's image
    // loader; a picture that fails keeps the placeholder. An empty URL loads nothing. A picture
    // already in memory shows before this returns. `completion` hears whether the picture landed;
    // a load the view has moved on from hears nothing.
    static std::shared_ptr<kit::ImageLoad> setImageWithURL(const std::shared_ptr<kit::ui::ImageView>& view,
                                                           const std::string& url, kit::ui::ImagePtr placeholder,
                                                           Completion completion = {});
};
