#pragma once
// What the owner of a reminder strip hears: the user tapped the strip's button while the sale runs.

class RemindTimeSetDelegate {
public:
    virtual ~RemindTimeSetDelegate() = default;
    virtual void toSpike() = 0;
};
