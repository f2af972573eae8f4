#include "DiscoverArticleCell.h"

#include "ArticleRowRules.h"
#include "ChannelViewController.h"

#include "store/ArticleModel.h"
#include "widgets/BundlePicture.h"
#include "widgets/Utils.h"

#include "kit/services/LoadedImage.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TextLayout.h"

#include <algorithm>
#include <cmath>

using namespace kit::ui;

namespace {

constexpr double Side = 15;
// Width divided by height: a picture 143 wide is 100 high.
constexpr double PictureShape = 1.43;
constexpr double TitleLines = 3;
const Color Grey116 = Color::fromRGB(116, 116, 116);

std::shared_ptr<Label> smallGreyLabel() {
    auto label = std::make_shared<Label>();
    label->setFont(Font::system(11));
    label->setTextColor(Grey116);
    return label;
}

} // namespace

DiscoverArticleCell::DiscoverArticleCell(TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)) {
    setSelectionStyle(TableViewCellSelectionStyle::None);
    setBorderWidth(0.25);
    m_typeImgVIew = std::make_shared<ImageView>(Rect{0, 0, 18, 18});
    m_typeImgVIew->setBackgroundColor(Color::clear());
    m_titleLabel = std::make_shared<Label>();
    m_titleLabel->setFont(Font::boldSystem(15));
    m_titleLabel->setNumberOfLines(int(TitleLines));
    m_titleLabel->setLineBreakMode(LineBreakMode::WordWrap);
    m_fromlabel = smallGreyLabel();
    m_readLabel = smallGreyLabel();
    m_readNum = smallGreyLabel();
    m_channelView = ArticleChannelView::initWithFrame({0, 0, 200, LabelLineHeight});
    for (const auto& part : std::initializer_list<std::shared_ptr<View>>{m_titleLabel, m_fromlabel, m_channelView,
                                                                         m_readLabel, m_readNum}) {
        contentView()->addSubview(part);
    }
    // Over the title, whose first line starts under it.
    contentView()->addSubview(m_typeImgVIew);
}

DiscoverArticleCell::~DiscoverArticleCell() {
    cancelLoads();
}

std::shared_ptr<ImageView> DiscoverArticleCell::addPictureView() {
    auto picture = std::make_shared<ImageView>();
    picture->setContentMode(ContentMode::ScaleAspectFit);
    picture->setClipsToBounds(true);
    picture->setBackgroundColor(Color::fromRGB(242, 242, 242));
    picture->setImage(bundlePicture("goods_cell_place.png"));
    // Index 0 puts the picture beneath the labels and the tag picture, even though it is added
    // after them.
    contentView()->insertSubview(picture, 0);
    m_pictureViews.push_back(picture);
    return picture;
}

// The order matters. Old loads are cancelled before the row class starts new ones, or a late
// picture of the previous article could land in this row. Each text is set before the step that
// measures it: the title before placeTitleAndPictures, the author, age and read count before
// placeLabelLine. With a null article only the loads are cancelled, and the parts keep their
// former contents.
void DiscoverArticleCell::setArtModel(std::shared_ptr<ArticleModel> article) {
    m_artModel = std::move(article);
    cancelLoads();
    if (!m_artModel) {
        return;
    }
    chooseTagPicture();
    m_titleLabel->setText(m_artModel->article_title);
    m_fromlabel->setText(m_artModel->user_name);
    double width = Screen::current().applicationFrame().width();
    double bottom = placeTitleAndPictures(width);
    m_readNum->setText(Utils::changeTime(double(m_artModel->create_time)));
    m_readLabel->setText(ArticleRowRules::readText(m_artModel->read_num));
    placeLabelLine(bottom + 10, width);
    m_channelView->setArray(m_artModel->channel_list);
    m_channelView->setSelectTag(ChannelViewController::pushForChannel);
    initColorWithStatus(Utils::getNightModeStatus());
}

void DiscoverArticleCell::chooseTagPicture() {
    std::string name = ArticleRowRules::tagPictureName(*m_artModel);
    // An empty name means the article has no tag, and the null image clears the one left from the
    // row's last use.
    m_typeImgVIew->setImage(name.empty() ? nullptr : bundlePicture(name));
}

// Returns the title's bottom edge, from which a row class can place what follows: a measured
// height of 40 gives 13 + 40 = 53. The measurement uses the label's own font, wrapping and line
// limit so that it agrees with what is drawn.
double DiscoverArticleCell::placeTitle(double titleWidth) {
    Size measured = TextLayout::measure(m_titleLabel->text(), m_titleLabel->font(), {titleWidth, MaxTitleHeight},
                                        LineBreakMode::WordWrap, int(TitleLines));
    m_titleLabel->setFrame({Side, TitleTop, titleWidth, std::min(measured.height, MaxTitleHeight)});
    return m_titleLabel->frame().maxY();
}

// Author and channels run from the left edge, age and read count from the right. At width 320, an
// age 40 wide starts at 320 - 15 - 40 = 265, and a read count 50 wide ends 8 points before it,
// starting at 265 - 8 - 50 = 207. The age must be placed first, since the read count's position
// comes from its frame.
void DiscoverArticleCell::placeLabelLine(double top, double width) {
    double authorWidth =
        m_fromlabel->text().empty() ? 0 : TextLayout::measureLine(m_fromlabel->text(), m_fromlabel->font()).width;
    // Rounded up so that a fractional width does not cut the last character.
    authorWidth = std::ceil(authorWidth);
    m_fromlabel->setFrame({Side, top, authorWidth, LabelLineHeight});
    // With an author 60 wide the channels start at 75, exactly where the name ends; without an
    // author they move left to 5.
    m_channelView->setFrame({authorWidth == 0 ? 5 : authorWidth + Side, top, 200, LabelLineHeight});
    double timeWidth = std::ceil(TextLayout::measureLine(m_readNum->text(), m_readNum->font()).width);
    m_readNum->setFrame({width - Side - timeWidth, top, timeWidth, LabelLineHeight});
    double readWidth = std::ceil(TextLayout::measureLine(m_readLabel->text(), m_readLabel->font()).width);
    m_readLabel->setFrame({m_readNum->frame().x() - 8 - readWidth, top, readWidth, LabelLineHeight});
}

// Depends on the current article for the dimmed title, so setArtModel calls it after storing the
// model; it can also be called alone when the night mode changes.
void DiscoverArticleCell::initColorWithStatus(bool night) {
    setBackgroundColor(night ? Color::fromRGB(43, 43, 43) : Color::white());
    contentView()->setBackgroundColor(Color::clear());
    setBorderColor(night ? Color::fromRGB(63, 63, 63) : Color::fromRGB(228, 228, 228));
    bool dimmed = ArticleRowRules::showsAsRead(m_artModel);
    if (night) {
        m_titleLabel->setTextColor(dimmed ? Color::fromRGB(92, 92, 92) : Color::fromRGB(128, 128, 128));
    } else {
        m_titleLabel->setTextColor(dimmed ? Color::fromRGB(162, 162, 162) : Color::fromRGB(69, 69, 69));
    }
    m_fromlabel->setTextColor(night ? Color::fromRGB(128, 128, 128) : Grey116);
    double alpha = night ? 0.7 : 1;
    m_typeImgVIew->setAlpha(alpha);
    for (const auto& picture : m_pictureViews) {
        picture->setAlpha(alpha);
    }
}

// A 1430 by 1600 picture has a band 1000 high, cut from y = 300, so 300 pixels go at top and
// bottom. At 1430 by 900 the height is below the band and the picture is returned as it is. Null
// stays null.
ImagePtr DiscoverArticleCell::cutToPictureShape(const ImagePtr& picture) {
    if (!picture) {
        return nullptr;
    }
    double width = picture->pixelWidth();
    double height = picture->pixelHeight();
    double band = width / PictureShape;
    if (height <= band) {
        return picture;
    }
    return picture->cropped({0, (height - band) / 2, width, band});
}

// The view must have its frame already, because its bounds decide the decoding size. The old image
// goes first, so an empty address or a failed load leaves the plain background instead of another
// article's picture.
void DiscoverArticleCell::loadPicture(const std::shared_ptr<ImageView>& view, const std::string& url) {
    view->setImage(nullptr);
    if (url.empty()) {
        return;
    }
    // The load may finish after the row is gone; the weak reference lets the callback notice that
    // and do nothing.
    std::weak_ptr<ImageView> weak = view;
    // The picture is cut to the view's shape, so it is read to cover the view's pixels: a tall
    // picture read to fit would leave its band narrower than the view.
    kit::DecodeBound bound = ImageView::pixelBound(view->bounds().size, true);
    m_loads.push_back(kit::ImageLoader::shared()->loadImage(
        url, bound,
        [weak](std::shared_ptr<const kit::DecodedImage> decoded, std::optional<kit::HttpError>, kit::ImageCacheType) {
            auto target = weak.lock();
            if (target && decoded) {
                target->setImage(cutToPictureShape(kit::imageOf(*decoded)));
            }
        }));
}

void DiscoverArticleCell::cancelLoads() {
    for (const auto& load : m_loads) {
        if (load) {
            load->cancel();
        }
    }
    m_loads.clear();
}
