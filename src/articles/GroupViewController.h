#pragma once
// The group-buy list screen "露米团", opened by the "more" link of the home page's group-buy block.
// For now it shows only its title; its paged list comes with the group-buy channel work.

#include "MMViewController.h"

class GroupViewController : public MMViewController {
public:
    GroupViewController();
};
