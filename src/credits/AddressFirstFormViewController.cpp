#include "AddressFirstFormViewController.h"

#include "AddressScreenParts.h"
#include "AppNavigation.h"
#include "EntityExcViewController.h"

#include "kit/ui/NavigationController.h"

// The confirmation opened from here has no delegate: the gift page learns of the exchange only
// through the shared gift record.
void AddressFirstFormViewController::didStoreAddress(const std::shared_ptr<AddressModel>& stored) {
    auto confirmation = std::make_shared<EntityExcViewController>();
    confirmation->setAddress(stored);
    confirmation->setInteModel(m_inteModel);
    auto nav = appNav();
    if (!nav) {
        return;
    }
    nav->popViewController(false);
    nav->pushViewController(confirmation, true);
}
