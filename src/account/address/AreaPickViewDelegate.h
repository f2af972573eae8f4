#pragma once
// What hears the area picker's answer: the chosen names joined, or nullopt when the user cancelled.

#include <optional>
#include <string>

class AreaPickViewDelegate {
public:
    virtual ~AreaPickViewDelegate() = default;
    virtual void newAreaResult(const std::optional<std::string>& area) = 0;
};
