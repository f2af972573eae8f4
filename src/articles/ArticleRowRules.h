#pragma once
// What every article list decides the same way for a row: which row class shows an article (by
// its picture count), how high that row is at the screen's width, the tag picture, the read-count
// text, and the dimmed title of an article the user has opened.

#include "kit/base/Value.h"
#include "kit/ui/TableView.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ArticleModel;

class ArticleRowRules {
public:
    // No pictures: `DiscoverViewCell`; one or two: `DiscoverviewCell2`; three or more: `DiscoverViewCell3`.
    enum class Kind { Text = 1, Pictures = 2, ThreePictures = 3 };
    static Kind kindOf(const ArticleModel& article);
    // "cellID1", "cellID2", "cellID3".
    static std::string reuseIdentifier(Kind kind);

    // Width and height of the pictures of a row at screen width `width`.
    static double pictureWidth(double width);
    static double pictureHeight(double width);
    // The title's height as the lists measure it: 15-point bold within width - 30, at most 70.
    static double titleHeight(const std::string& title, double width);
    // The row's height at the application frame's width (or at `width`).
    static double heightForRow(const ArticleModel& article);
    static double heightForRow(const ArticleModel& article, double width);

    // The tag picture's name by the article's attribute and age; empty for none.
    static std::string tagPictureName(const ArticleModel& article);
    // "阅读  123", "阅读  1.0万" from 10,000 on.
    static std::string readText(int64_t readNum);
    // Opened (in the read table) and carrying a tag kind other than -1.
    static bool showsAsRead(const std::shared_ptr<ArticleModel>& article);

    // The row height of a list's row: 44 for a row beyond the list.
    static constexpr double OtherRowHeight = 44;
    static double heightForRow(const std::vector<std::shared_ptr<ArticleModel>>& articles,
                               const kit::ui::IndexPath& indexPath);
    // The list's article of a row; nullptr beyond the list.
    static std::shared_ptr<ArticleModel> articleAt(const std::vector<std::shared_ptr<ArticleModel>>& articles,
                                                   const kit::ui::IndexPath& indexPath);

    // The article of an entry of the user's shared list (its "article_info"), marked with the tag
    // kind -1: the shared lists show no hot, recommended or new tag and never dim a read title.
    static std::shared_ptr<ArticleModel> sharedArticleOf(const kit::Value& entry);

    // A row of the article's kind from the table's queue, or a new one, given the article.
    static std::shared_ptr<kit::ui::TableViewCell> rowForArticle(kit::ui::TableView& table,
                                                                 const std::shared_ptr<ArticleModel>& article);
};
