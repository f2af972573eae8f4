/*
 * Turns an article into the choices its list row depends on, keeping no state of its own. The
 * picture count picks one of three kinds, and that kind decides the height formula, the reuse
 * identifier and the row class, so these have to change together. A list gets the height by index
 * path through articleAt and the row itself through rowForArticle. sharedArticleOf marks an
 * article with attr_id -1, which tagPictureName and showsAsRead then honour.
 */
#include "ArticleRowRules.h"

#include "DiscoverViewCell.h"
#include "DiscoverViewCell3.h"
#include "DiscoverviewCell2.h"

#include "store/ArticleModel.h"
#include "store/AttrInfo.h"
#include "store/MMDBManager.h"
#include "store/MMJsonPaserManager.h"
#include "widgets/Utils.h"

#include "kit/ui/Screen.h"

#include <cstdio>

namespace {

// Above the label line, the line itself and below it.
constexpr double LabelLine = 10 + 18 + 10;

// An article without attr_info counts as kind 0, so tagPictureName falls through to its age test.
int64_t attrIdOf(const ArticleModel& article) {
    return article.attr_info ? article.attr_info->attr_id : 0;
}

} // namespace

ArticleRowRules::Kind ArticleRowRules::kindOf(const ArticleModel& article) {
    size_t pictures = article.image_list.size();
    if (pictures == 0) {
        return Kind::Text;
    }
    return pictures < 3 ? Kind::Pictures : Kind::ThreePictures;
}

std::string ArticleRowRules::reuseIdentifier(Kind kind) {
    return "cellID" + std::to_string(int(kind));
}

// Three pictures share what 40 points of margins and gaps leave: at width 320 each is 280 / 3 =
// 93.3 wide and, by pictureHeight, 65.3 high.
double ArticleRowRules::pictureWidth(double width) {
    return (width - 40) / 3;
}

double ArticleRowRules::pictureHeight(double width) {
    return pictureWidth(width) / 1.43;
}

double ArticleRowRules::titleHeight(const std::string& title, double width) {
    return MMJsonPaserManager::sharedPaser()->heightForRowWithTitleString(title, {width - 30, 70});
}

double ArticleRowRules::heightForRow(const ArticleModel& article) {
    return heightForRow(article, kit::ui::Screen::current().applicationFrame().width());
}

double ArticleRowRules::heightForRow(const ArticleModel& article, double width) {
    switch (kindOf(article)) {
    case Kind::Text:
        return titleHeight(article.article_title, width) + 13 + LabelLine;
    // With one or two pictures the title adds nothing to the height: at width 320 the row is 65.3
    // + 12 + 38 = 115.3 high.
    case Kind::Pictures:
        return pictureHeight(width) + 12 + LabelLine;
    case Kind::ThreePictures:
        break;
    }
    return titleHeight(article.article_title, width) + 19 + pictureHeight(width) + LabelLine;
}

double ArticleRowRules::heightForRow(const std::vector<std::shared_ptr<ArticleModel>>& articles,
                                     const kit::ui::IndexPath& indexPath) {
    auto article = articleAt(articles, indexPath);
    return article ? heightForRow(*article) : OtherRowHeight;
}

std::shared_ptr<ArticleModel> ArticleRowRules::articleAt(const std::vector<std::shared_ptr<ArticleModel>>& articles,
                                                         const kit::ui::IndexPath& indexPath) {
    // The sign is tested before the cast, as a negative row would turn into a huge size_t.
    if (indexPath.row < 0 || size_t(indexPath.row) >= articles.size()) {
        return nullptr;
    }
    return articles[size_t(indexPath.row)];
}

std::string ArticleRowRules::tagPictureName(const ArticleModel& article) {
    switch (attrIdOf(article)) {
    case 1:
        return "tag_hot.png";
    case 2:
        return "tag_rec.png";
    case -1:
        return {};
    default:
        return Utils::compareWithOneDay(double(article.create_time)) > 0 ? "tag_new.png" : std::string();
    }
}

std::string ArticleRowRules::readText(int64_t readNum) {
    if (readNum < 10000) {
        return "阅读  " + std::to_string(readNum);
    }
    // One decimal, rounded: 12345 gives "1.2万" and 99999 gives "10.0万".
    char tenThousands[32];
    std::snprintf(tenThousands, sizeof tenThousands, "%.1f", double(readNum) / 10000);
    return "阅读  " + std::string(tenThousands) + "万";
}

bool ArticleRowRules::showsAsRead(const std::shared_ptr<ArticleModel>& article) {
    // The tests run left to right, so a null article or one of kind -1 never reaches the database.
    return article && attrIdOf(*article) != -1 && MMDBManager::sharedManager()->articleIsRead(article);
}

std::shared_ptr<kit::ui::TableViewCell> ArticleRowRules::rowForArticle(kit::ui::TableView& table,
                                                                       const std::shared_ptr<ArticleModel>& article) {
    Kind kind = article ? kindOf(*article) : Kind::Text;
    std::string identifier = reuseIdentifier(kind);
    // The identifier carries the kind, so a queued row already has the right class; an empty queue
    // gives null and a new row is made below.
    auto row = std::dynamic_pointer_cast<DiscoverArticleCell>(table.dequeueReusableCell(identifier));
    if (!row) {
        auto style = kit::ui::TableViewCellStyle::Subtitle;
        if (kind == Kind::Text) {
            row = std::make_shared<DiscoverViewCell>(style, identifier);
        } else if (kind == Kind::Pictures) {
            row = std::make_shared<DiscoverviewCell2>(style, identifier);
        } else {
            row = std::make_shared<DiscoverViewCell3>(style, identifier);
        }
    }
    row->setArtModel(article);
    return row;
}

std::shared_ptr<ArticleModel> ArticleRowRules::sharedArticleOf(const kit::Value& entry) {
    const kit::Value* info = kit::member(entry, "article_info");
    auto article = info && info->is_object() ? ArticleModel::jsonPaserOneArticleWithDictionary(*info) : nullptr;
    if (article) {
        // The mark needs an attr_info to sit in, so one is made when the entry brought none.
        if (!article->attr_info) {
            article->attr_info = AttrInfo::initAttrInfo();
        }
        article->attr_info->attr_id = -1;
    }
    return article;
}
