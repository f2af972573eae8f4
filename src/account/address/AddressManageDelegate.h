#pragma once
// What the screen that opens the address management (the chooser) hears when the user leaves it:
// the whole list as it stands, so the opener needs no request of its own.

#include "AddressModel.h"

class AddressManageDelegate {
public:
    virtual ~AddressManageDelegate() = default;
    virtual void resetAddressArray(const AddressModel::List& addresses) = 0;
};
