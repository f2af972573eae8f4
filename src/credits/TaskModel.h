#pragma once
// One credit task: its title and how many times it can be and has been done.

#include <cstdint>
#include <string>

class TaskModel {
public:
    std::string title;
    int64_t allNum = 0;
    int64_t userNum = 0;
};
