/*
 * Shows one article as a table row: picture, title, a channel tag that can be tapped and a read
 * count. The subviews are made once without frames; setArticle() then fills them on each reuse and
 * asks for a layout, and layoutSubviews() places them by the tag's text. The channel tag is
 * optional, and its hidden state, set in setArticle(), decides where the read count goes.
 */
#include "ArticleViewCell.h"

#include "articles/ChannelViewController.h"
#include "store/ArticleModel.h"
#include "store/MMDBManager.h"
#include "widgets/BundlePicture.h"
#include "widgets/UIImageView_WebCache.h"
#include "widgets/Utils.h"

#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/TextLayout.h"

#include <nlohmann/json.hpp>

#include <algorithm>

using namespace kit::ui;

namespace {

constexpr double ArticlePictureWidth = 770.0 / 13;
constexpr double ArticlePictureHeight = 532.0 / 13;
constexpr double TagMaxWidth = 100;

// The first channel of the article, when it is an object.
const kit::Value* firstChannel(const ArticleModel& article) {
    // The order matters: the kind and emptiness are tested before element 0 is touched. The
    // returned pointer leads into the article's own list, so it must not outlive the article.
    if (!article.channel_list.is_array() || article.channel_list.empty() || !article.channel_list[0].is_object()) {
        return nullptr;
    }
    return &article.channel_list[0];
}

// Empty when there is no usable channel, which makes setArticle() hide the tag.
std::string firstChannelName(const ArticleModel& article) {
    const kit::Value* channel = firstChannel(article);
    return channel ? kit::readText(*channel, "channel_name") : std::string();
}

} // namespace

ArticleViewCell::ArticleViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)) {
    build();
}

// Stops a picture load that is still running for a row that is going away.
ArticleViewCell::~ArticleViewCell() {
    if (m_pictureLoad) {
        m_pictureLoad->cancel();
    }
}

void ArticleViewCell::build() {
    contentView()->setBackgroundColor(Color::clear());
    setSelectionStyle(TableViewCellSelectionStyle::None);

    m_imgView = std::make_shared<ImageView>();
    m_imgView->setContentMode(ContentMode::ScaleAspectFill);
    m_imgView->setClipsToBounds(true);
    m_imgView->setBackgroundColor(Color::grey(242));
    m_imgView->setImage(bundlePicture("goods_cell_place.png"));
    contentView()->addSubview(m_imgView);

    m_titleLabel = std::make_shared<Label>();
    m_titleLabel->setFont(Font::system(15));
    m_titleLabel->setNumberOfLines(1);
    contentView()->addSubview(m_titleLabel);

    m_channelLabel = std::make_shared<Label>();
    m_channelLabel->setFont(Font::system(11));
    m_channelLabel->setTextAlignment(TextAlignment::Center);
    m_channelLabel->setUserInteractionEnabled(true);
    contentView()->addSubview(m_channelLabel);

    m_readLabel = std::make_shared<Label>();
    m_readLabel->setFont(Font::system(11));
    contentView()->addSubview(m_readLabel);

    m_line = std::make_shared<View>();
    m_line->setBackgroundColor(Color::grey(228));
    contentView()->addSubview(m_line);
}

void ArticleViewCell::setArticle(std::shared_ptr<ArticleModel> article) {
    m_article = std::move(article);
    // A reused row may still be loading its previous article's picture; without the cancel that
    // picture could arrive on top of the new one.
    if (m_pictureLoad) {
        m_pictureLoad->cancel();
    }
    m_imgView->setImage(nullptr);
    if (!m_article) {
        return;
    }
    // Added once per row, as a further recogniser on each reuse would open the channel several
    // times. It needs no renewal, because openChannel() reads the current article at the time of
    // the tap.
    if (m_channelLabel->gestureRecognizers().empty()) {
        // Made here rather than with the row, which is not yet owned while it is being made.
        std::weak_ptr<ArticleViewCell> weak = weakSelf<ArticleViewCell>();
        m_channelLabel->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak](GestureRecognizer&) {
            if (auto cell = weak.lock()) {
                cell->openChannel();
            }
        }));
    }
    m_titleLabel->setText(m_article->article_title);
    // An article without pictures passes an empty address instead of reading the front of an empty
    // list.
    std::string picture = m_article->image_list.empty() ? std::string() : m_article->image_list.front();
    m_pictureLoad = UIImageView_WebCache::setImageWithURL(m_imgView, picture, nullptr);
    m_readLabel->setText("阅读 " + std::to_string(m_article->read_num));
    std::string channel = firstChannelName(*m_article);
    m_channelLabel->setText(channel);
    m_channelLabel->setHidden(channel.empty());
    applyColours(Utils::getNightModeStatus());
    // The tag's width and the read count's position depend on the text just set, so a reused row
    // of unchanged size still needs a new layout.
    setNeedsLayout();
}

void ArticleViewCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    double width = bounds().width();
    double height = bounds().height();
    m_line->setFrame({0, height - 0.5, width, 0.5});
    m_imgView->setFrame({15, 10, ArticlePictureWidth, ArticlePictureHeight});
    double left = m_imgView->frame().maxX() + 15;
    // The title starts at 15 + 59.23 + 15 = 89.23 and its width leaves 10 pt free on the right: in
    // a 320-pt row it is 220.77 wide and ends at 310.
    m_titleLabel->setFrame({left, 6, width - 40 - ArticlePictureWidth, 25});
    double top = m_titleLabel->frame().maxY() + 6;
    // Without a tag the read count takes its place at the left edge.
    if (m_channelLabel->isHidden()) {
        m_readLabel->setFrame({left, top, 100, 18});
        return;
    }
    // The tag is as wide as its text, up to 100: a 60-pt name puts the read count at about 159.2,
    // a 130-pt name is cut to 100 and puts it at about 199.2.
    double tagWidth =
        std::min(TagMaxWidth, TextLayout::measureLine(m_channelLabel->text(), m_channelLabel->font()).width);
    m_channelLabel->setFrame({left, top, tagWidth, 18});
    m_readLabel->setFrame({m_channelLabel->frame().maxX() + 10, top, 100, 18});
}

// Looks the read state up on each call, so a row shows a newly read article once it is filled
// again. Read articles move towards the background: darker at night (92 against 128), lighter by
// day (195 against 69). Both modes set every colour and the picture's alpha, so nothing lingers
// after a switch.
void ArticleViewCell::applyColours(bool night) {
    bool read = MMDBManager::sharedManager()->articleIsRead(m_article);
    setBackgroundColor(night ? Color::grey(43) : Color::white());
    if (night) {
        m_titleLabel->setTextColor(read ? Color::grey(92) : Color::grey(128));
    } else {
        m_titleLabel->setTextColor(read ? Color::grey(195) : Color::grey(69));
    }
    Color small = night ? (read ? Color::grey(92) : Color::grey(128)) : (read ? Color::grey(184) : Color::grey(116));
    m_channelLabel->setTextColor(small);
    m_readLabel->setTextColor(small);
    m_imgView->setAlpha(night ? 0.7 : 1);
}

void ArticleViewCell::openChannel() {
    // Does nothing without an article or a usable first channel.
    if (const kit::Value* channel = m_article ? firstChannel(*m_article) : nullptr) {
        ChannelViewController::pushForChannel(*channel);
    }
}
