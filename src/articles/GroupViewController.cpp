#include "GroupViewController.h"

GroupViewController::GroupViewController() {
    setTitle("露米团");
}
