#pragma once
// What the home page's channel strip tells the home page.

#include <cstdint>

class FirstTopScrollDelegate {
public:
    virtual ~FirstTopScrollDelegate() = default;
    // A tab was tapped (also the tab already selected).
    virtual void didSelectNameButtonIndex(int64_t index) = 0;
    // The "more" button asks to open (true) or close the channel editor; false refuses.
    virtual bool topScrollEdit(bool open) = 0;
    // The editor's edit (drag and delete) mode was switched on or off.
    virtual void topScrollIsEdit(bool isEdit) = 0;
};
