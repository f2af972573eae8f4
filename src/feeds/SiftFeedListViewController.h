#pragma once
// The goods feed of one tag, opened by tapping a tag under a goods item or a tag of the home page:
// the tag, the gender and the sort order it lists by, and whether the home page opened it with
// the category choices.

#include "MMViewController.h"

#include <cstdint>
#include <memory>

class FootprintsModel;
class TagModel;

class SiftFeedListViewController : public MMViewController {
public:
    // 0 none, 1 and 2 the genders.
    void setSex(int64_t sex) { m_sex = sex; }
    int64_t sex() const { return m_sex; }
    void setSortType(int64_t sortType) { m_sortType = sortType; }
    int64_t sortType() const { return m_sortType; }
    void setTagModel(std::shared_ptr<TagModel> tag) { m_tagModel = std::move(tag); }
    const std::shared_ptr<TagModel>& tagModel() const { return m_tagModel; }
    // The followed channel (or other footprint) whose goods are listed.
    void setFpModel(std::shared_ptr<FootprintsModel> footprint) { m_fpModel = std::move(footprint); }
    const std::shared_ptr<FootprintsModel>& fpModel() const { return m_fpModel; }
    void setMoreRadioCat(bool more) { m_moreRadioCat = more; }
    bool moreRadioCat() const { return m_moreRadioCat; }

private:
    std::shared_ptr<TagModel> m_tagModel;
    std::shared_ptr<FootprintsModel> m_fpModel;
    int64_t m_sex = 0;
    int64_t m_sortType = 0;
    bool m_moreRadioCat = false;
};
