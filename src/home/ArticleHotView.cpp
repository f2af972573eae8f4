/*
 * Shows up to three goods as columns over a footer link and keeps their countdowns current. The
 * factory subscribes the strip to the shared timer first; the goods arrive later, and columns and
 * footer are built from them. Goods and time labels share one index, which the timer tick uses to
 * rewrite the texts. A picture's tag carries that same index to the tap handler, which passes the
 * goods item to the router, while the footer link pushes the full list.
 */
#include "ArticleHotView.h"

#include "AppDelegate.h"
#include "goods/NavUniPush.h"
#include "goods/TagListViewController.h"
#include "store/GoodsModel.h"
#include "store/TagModel.h"
#include "widgets/BundlePicture.h"
#include "widgets/MMTimer.h"
#include "widgets/UIImageView_WebCache.h"
#include "widgets/Utils.h"

#include "kit/base/AppContext.h"
#include "kit/services/AnalyticsClient.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"

#include <cstdio>

using namespace kit::ui;

namespace {

std::shared_ptr<Label> hotLabel(const Rect& frame, double size, const Color& colour) {
    auto text = std::make_shared<Label>(frame);
    text->setFont(Font::system(size));
    text->setTextColor(colour);
    return text;
}

// Two decimals whatever the price: 12.5 becomes "￥ 12.50".
std::string yuanPriceText(double price) {
    char text[64];
    std::snprintf(text, sizeof text, "￥ %.2f", price);
    return text;
}

} // namespace

double ArticleHotView::pictureSide() {
    // 40 is four gaps of 10, two at the edges and two between the pictures. At a width of 320 the
    // side is 280 / 3, about 93.3.
    return (Screen::current().applicationFrame().width() - 40) / 3;
}

double ArticleHotView::stripHeight() {
    // Below the picture's side, 110 holds the texts, which end at side + 55, and the footer, whose
    // line starts at side + 69.5. A change to the offsets in createUI or buildFooter has to be
    // matched here.
    return pictureSide() + 110;
}

std::shared_ptr<ArticleHotView> ArticleHotView::initWithFrame(const Rect& frame) {
    auto view = std::make_shared<ArticleHotView>(frame);
    // Subscribing passes a shared pointer to the view, so it waits until make_shared has finished
    // and cannot move into the constructor.
    view->startTimer();
    return view;
}

ArticleHotView::ArticleHotView(const Rect& frame) : View(frame) {
    setBackgroundColor(Color::white());
}

// A subscriber of its own, so that the visible list below keeps its countdowns.
void ArticleHotView::startTimer() {
    MMTimer::sharedTimer()->subscribeCountDown(sharedSelf<ArticleHotView>(), &ArticleHotView::refreshCountDownAction);
}

void ArticleHotView::setHotArray(GoodsList goods) {
    m_hotArray = std::move(goods);
    // A shorter list gives fewer columns, and an empty one just the footer. Goods past the third
    // stay in m_hotArray but get no column.
    for (int column = 0; column < 3 && column < int(m_hotArray.size()); ++column) {
        createUI(column);
    }
    buildFooter();
}

// Makes one column; the caller guarantees that the index is within m_hotArray. Columns must be
// built in ascending order, since the label appended to m_timeLabelArray is matched to its goods
// by position. The single-view members are overwritten each time and end up pointing at the last
// column, while the view tree keeps the earlier ones.
void ArticleHotView::createUI(int column) {
    const GoodsModel& goods = *m_hotArray[size_t(column)];
    double side = pictureSide();
    // With a side of 93.3 the columns start at 10, 113.3 and 216.7.
    double x = column * (side + 10) + 10;

    m_goodsImage = std::make_shared<ImageView>(Rect{x, 10, side, side});
    UIImageView_WebCache::setImageWithURL(m_goodsImage, goods.goods_min_image, bundlePicture("group_cell_place.png"));
    m_goodsImage->setBorderWidth(0.5);
    m_goodsImage->setBorderColor(Color::grey(232));
    m_goodsImage->setContentMode(ContentMode::ScaleAspectFill);
    m_goodsImage->setClipsToBounds(true);
    m_goodsImage->setTag(PictureTagBase + column);
    m_goodsImage->setUserInteractionEnabled(true);
    std::weak_ptr<ArticleHotView> weak = weakSelf<ArticleHotView>();
    // The tag is copied into the action because m_goodsImage will refer to another picture once
    // the next column is built.
    int64_t tag = m_goodsImage->tag();
    m_goodsImage->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak, tag](GestureRecognizer&) {
        if (auto view = weak.lock()) {
            view->imageTapAction(tag);
        }
    }));
    addSubview(m_goodsImage);

    m_rankBgImg = std::make_shared<ImageView>(Rect{5, 0, 14.5, 18.5});
    m_rankBgImg->setImage(bundlePicture("hotSale_rank_bg.png"));
    m_goodsImage->addSubview(m_rankBgImg);
    m_rankLabel = hotLabel({5, 1, 14.5, 12}, 13, Color::white());
    m_rankLabel->setTextAlignment(TextAlignment::Center);
    m_rankLabel->setText(std::to_string(column + 1));
    m_goodsImage->addSubview(m_rankLabel);

    m_timeBgView = std::make_shared<View>(Rect{0, side - 15, side, 15});
    m_timeBgView->setBackgroundColor(Color::fromRGB(0, 0, 0, 0.4));
    m_goodsImage->addSubview(m_timeBgView);
    auto timeLabel = hotLabel({0, side - 15, side, 15}, 11, Color::white());
    timeLabel->setTextAlignment(TextAlignment::Center);
    timeLabel->setText(setCountDown(goods));
    m_goodsImage->addSubview(timeLabel);
    m_timeLabelArray.push_back(timeLabel);

    m_titleLabel = hotLabel({x, side + 20, side, 15}, 12, Color::grey(153));
    m_titleLabel->setNumberOfLines(1);
    m_titleLabel->setLineBreakMode(LineBreakMode::TruncateTail);
    m_titleLabel->setText(goods.title);
    addSubview(m_titleLabel);

    m_priceLabel = hotLabel({x - 1, side + 40, side, 15}, 14, Color::fromRGB(248, 60, 65));
    m_priceLabel->setText(yuanPriceText(goods.price));
    addSubview(m_priceLabel);
}

void ArticleHotView::buildFooter() {
    double width = bounds().width();
    // Measured up from the bottom edge: 0.5 for the line and 40 for the link. The frame's height
    // must therefore be final before the goods are set.
    m_line = std::make_shared<View>(Rect{0, bounds().height() - 40.5, width, 0.5});
    m_line->setBackgroundColor(Color::grey(228));
    addSubview(m_line);

    m_moreLabel =
        hotLabel({0, m_line->frame().maxY(), Screen::current().applicationFrame().width(), 40}, 14, Color::grey(85));
    m_moreLabel->setBackgroundColor(Color::white());
    m_moreLabel->setText(MoreLinkText);
    m_moreLabel->setUserInteractionEnabled(true);
    std::weak_ptr<ArticleHotView> weak = weakSelf<ArticleHotView>();
    m_moreLabel->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak](GestureRecognizer&) {
        if (auto view = weak.lock()) {
            view->moreTapAction();
        }
    }));
    addSubview(m_moreLabel);
}

std::string ArticleHotView::setCountDown(const GoodsModel& goods) {
    double left = double(goods.goods_endtime) - kit::AppContext::current().now();
    // A sale that ends at this very moment already counts as ended, so the formatter receives only
    // positive times.
    if (left <= 0) {
        return EndedText;
    }
    return "仅剩 " + Utils::timeDownStringFronTimeInterval(left);
}

void ArticleHotView::refreshCountDownAction() {
    // Ticks may come before the goods do; both arrays are then empty and nothing happens.
    // Afterwards the label count limits the loop to the columns built.
    for (size_t i = 0; i < m_timeLabelArray.size() && i < m_hotArray.size(); ++i) {
        m_timeLabelArray[i]->setText(setCountDown(*m_hotArray[i]));
    }
}

void ArticleHotView::imageTapAction(int64_t tag) {
    // Undoes the offset given in createUI: tag 1112 is index 2. Tags outside the list are ignored.
    int64_t index = tag - PictureTagBase;
    if (index < 0 || size_t(index) >= m_hotArray.size()) {
        return;
    }
    const auto& goods = m_hotArray[size_t(index)];
    std::string tagDesc = goods->tagModel ? goods->tagModel->tagDesc : std::string();
    // The source text counts from 0, unlike the rank badge: the first picture with tagDesc "abc"
    // gives "home_abc_0", and without a tag "home__0".
    NavUniPush::sharedUniPush()->goodsListSelectGoods(goods, sharedSelf<ArticleHotView>(), PvID,
                                                      "home_" + tagDesc + "_" + std::to_string(index));
}

void ArticleHotView::moreTapAction() {
    auto app = AppDelegate::current();
    if (app && app->nav()) {
        auto list = std::make_shared<TagListViewController>();
        // The type is set before the push, as the list starts with type 0, which is neither of its
        // two kinds.
        list->setType(TagListViewController::BestSellers);
        app->nav()->pushViewController(list, true);
    }
    // The tap is counted even when there was no navigation controller to push onto.
    kit::AnalyticsClient::shared()->event("moreHotSale");
}
