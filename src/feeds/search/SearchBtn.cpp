/*
 * Dresses a button for one keyword: the keyword's kind picks picture and title colour, and the
 * name's measured width sets the button's size. The size is final once `setFpModel` returns, and a
 * caller that lays out rows can read it from the frame.
 */
#include "SearchBtn.h"

#include "store/FootprintsModel.h"
#include "widgets/BundlePicture.h"

#include "kit/ui/TextLayout.h"

#include <algorithm>

using namespace kit::ui;

namespace {

// Operation tags are kind 9; keywords 3 and operation tags stand out in red.
constexpr int64_t KindOperationTag = 9;

struct Look {
    const char* picture;
    Color title;
};

// A kind that is none of the three, such as the 0 used for a null keyword, gets the red picture
// with a grey title.
Look lookOf(int64_t kind) {
    if (kind == FootprintsModel::KindKeyword || kind == KindOperationTag) {
        return {"search_red.png", Color::fromRGB(251, 66, 74)};
    }
    if (kind == FootprintsModel::KindSearchText) {
        return {"search_hot.png", Color::fromRGB(69, 69, 69)};
    }
    return {"search_red.png", Color::fromRGB(69, 69, 69)};
}

} // namespace

std::shared_ptr<SearchBtn> SearchBtn::make() {
    return std::make_shared<SearchBtn>();
}

SearchBtn::SearchBtn() : Button(ButtonType::Custom) {}

void SearchBtn::setFpModel(std::shared_ptr<FootprintsModel> keyword) {
    m_fpModel = std::move(keyword);
    std::string name = m_fpModel ? m_fpModel->fpName : std::string();
    Look look = lookOf(m_fpModel ? m_fpModel->fpCat : 0);
    Font font = Font::system(TitleFontSize);
    titleLabel()->setFont(font);
    setTitle(name, ControlState::Normal);
    setTitleColor(look.title, ControlState::Normal);
    ImagePtr picture = bundlePicture(look.picture);
    Size pictureSize = picture ? picture->size() : Size{};
    if (picture) {
        // Caps of half the picture's size keep its rounded corners unscaled, so only the middle
        // stretches.
        setBackgroundImage(picture->stretchable(pictureSize.width / 2, pictureSize.height / 2), ControlState::Normal);
    }
    // The name gets 20 points of padding, but the button never gets narrower than its picture.
    // With a picture 40 wide, a name of 50 gives 70 and a name of 12 gives 40.
    double width = std::max(TextLayout::measureLine(name, font).width + 20, pictureSize.width);
    Rect current = frame();
    setFrame({current.origin, Size{width, pictureSize.height}});
}
