#pragma once
// What the goods detail screens' share panel asks of its screen: close the panel, and act on the
// chosen item's code (206 open on computer, else a share type). Both required.

#include <cstdint>

class LoaclDetailShareViewDelegate {
public:
    virtual ~LoaclDetailShareViewDelegate() = default;
    virtual void dissmissShareView() = 0;
    virtual void startShareWithShareChannel(int64_t shareCode) = 0;
};
