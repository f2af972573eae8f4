#pragma once
// The article feed with its channel strip, over the frame it is given. For now it holds its place
// with its white background; the strip, the channel pages and their request come with the article
// channel pages work.

#include "kit/ui/View.h"

#include <memory>

class ArticleMainView : public kit::ui::View {
public:
    static std::shared_ptr<ArticleMainView> initWithFrame(const kit::ui::Rect& frame);
    explicit ArticleMainView(const kit::ui::Rect& frame);
};
