#pragma once
// The buy-link page: the one screen, reused for the whole run, on which a goods item's buy link is
// shown. The goods router makes it and its openers set the goods item, who hears of the close,
// the page-view id, the entrance of the tap and the kind of opening (`typeString`) before pushing
// it; closing hands the goods item back to the opener and pops the page.

#include "GoodsLinkDelegate.h"
#include "MMViewController.h"

#include <functional>
#include <memory>
#include <string>

class GoodsModel;

class GoodsLinkViewController : public MMViewController {
public:
    // Openings by kind: from goods lists and goods screens, the article page, the collection list.
    static constexpr const char* ListGoods = "list_goods";
    static constexpr const char* ArticleGoods = "article_goods";
    static constexpr const char* CollectionGoods = "collection_goods";

    void viewWillAppear(bool animated) override;

    void setCurModel(std::shared_ptr<GoodsModel> goods) { m_curModel = std::move(goods); }
    const std::shared_ptr<GoodsModel>& curModel() const { return m_curModel; }
    void setDelegate(std::weak_ptr<GoodsLinkDelegate> delegate) { m_delegate = std::move(delegate); }
    std::shared_ptr<GoodsLinkDelegate> delegate() const { return m_delegate.lock(); }
    void setPvID(std::string pvID) { m_pvID = std::move(pvID); }
    const std::string& pvID() const { return m_pvID; }
    void setEntrance(std::string entrance) { m_entrance = std::move(entrance); }
    const std::string& entrance() const { return m_entrance; }
    void setTypeString(std::string type) { m_typeString = std::move(type); }
    const std::string& typeString() const { return m_typeString; }
    // Run by the watch flow of the collection list's openings.
    void setRemoveBlock(std::function<void()> block) { m_removeBlock = std::move(block); }
    void setAddBlock(std::function<void()> block) { m_addBlock = std::move(block); }

    // Hands the goods item back to the opener, then pops the page.
    void closeButtonAction();
    void navLeftButtonAction() override { closeButtonAction(); }

private:
    std::shared_ptr<GoodsModel> m_curModel;
    std::weak_ptr<GoodsLinkDelegate> m_delegate;
    std::string m_pvID;
    std::string m_entrance;
    std::string m_typeString;
    std::function<void()> m_removeBlock;
    std::function<void()> m_addBlock;
};
