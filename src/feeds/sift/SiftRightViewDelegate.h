#pragma once
// What the opener of the filter panel hears: the four choices on "确定" (sale status, sex, shop
// text, the fourth group's object or nothing) and the wish to close on "取消".

#include "feeds/query/FeedCustomData.h"

#include <cstdint>
#include <string>

class SiftRightViewDelegate {
public:
    virtual ~SiftRightViewDelegate() = default;
    virtual void siftState(int64_t isYugao, int64_t sex, const std::string& shop,
                           const FeedCustomData& moreCustomData) {
        (void)isYugao;
        (void)sex;
        (void)shop;
        (void)moreCustomData;
    }
    virtual void cancelSift() {}
};
