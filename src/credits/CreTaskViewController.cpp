#include "CreTaskViewController.h"

void CreTaskViewController::viewDidLoad() {
    MMViewController::viewDidLoad();
    setTitle(m_task ? m_task->title : "");
}
