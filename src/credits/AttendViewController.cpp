#include "AttendViewController.h"

void AttendViewController::viewDidLoad() {
    MMViewController::viewDidLoad();
    setTitle("每日签到");
}
