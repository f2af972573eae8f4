#pragma once
// A listener for a sent feedback; the feedback page keeps one but nothing sets it yet.

class SuggestDelegate {
public:
    virtual ~SuggestDelegate() = default;
    virtual void suggestSucess() = 0;
};
