#pragma once
// The attribute of an article: the corner mark of the article cells (1 hot, other values other
// marks).

#include <cstdint>
#include <memory>
#include <string>

class AttrInfo {
public:
    static std::shared_ptr<AttrInfo> initAttrInfo();

    int64_t attr_id = 0;
    std::string attr_name;

    bool operator==(const AttrInfo&) const = default;
};
