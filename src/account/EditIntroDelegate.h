#pragma once
// What the nickname and introduction editor hands back to the profile screen: the text as typed
// (untrimmed) and which of the two it was.

#include <cstdint>
#include <string>

class EditIntroDelegate {
public:
    virtual ~EditIntroDelegate() = default;
    // `type`: 0 nickname, 1 introduction.
    virtual void introChangedWithEditResult(const std::string& editResult, int64_t type) = 0;
};
