#pragma once
// What a goods cell may ask of the list that owns it. Both are optional: a list that does not
// answer lets the overlay open.

#include <cstdint>
#include <memory>

class TagModel;

class GoodsCellDelegate {
public:
    virtual ~GoodsCellDelegate() = default;
    virtual void selectTagModel(const std::shared_ptr<TagModel>& /*tag*/, int64_t /*position*/) {}
    // NO while the list's filter panel is open: the cell's overlay then stays shut.
    virtual bool cellCheckSiftViewHide() { return true; }
};
