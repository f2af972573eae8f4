#pragma once
// One row of the Mine page, the settings page and the recommend switches: a title and the row's
// kind, from which MineViewCell picks the icon, the right-hand text or the switch, and by which
// the host table acts on a tap.

#include <cstdint>
#include <memory>
#include <string>

class SetModel {
public:
    // The row kinds. 13 and 14 are not used; any kind without a name draws as a plain row.
    enum Kind : int64_t {
        PointsRecord = 0,
        CreditShop = 1,
        Notice = 2,
        Orders = 3,
        Tryout = 4,
        SharedArticles = 5,
        Stare = 6,
        Alert = 7,
        ListStyle = 8,
        ClearCache = 9,
        Version = 10,
        About = 11,
        Suggestion = 12,
        PicturesOnCellular = 15,
        Push = 16,
        JoinUs = 17,
        ClearBrowse = 18,
        NightMode = 19,
        ShopCart = 20,
        RecommendApp = 21,
        RecShow = 22,
        ShowFuli = 23,
        ShowHot = 24,
        ShowSearch = 25,
    };

    static std::shared_ptr<SetModel> make(std::string title, int64_t cat) {
        auto model = std::make_shared<SetModel>();
        model->setSetTitle(std::move(title));
        model->setSetCat(cat);
        return model;
    }

    const std::string& setTitle() const { return m_setTitle; }
    void setSetTitle(std::string title) { m_setTitle = std::move(title); }
    int64_t setCat() const { return m_setCat; }
    void setSetCat(int64_t cat) { m_setCat = cat; }

private:
    std::string m_setTitle;
    int64_t m_setCat = 0;
};
