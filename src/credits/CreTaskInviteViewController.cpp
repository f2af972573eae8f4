#include "CreTaskInviteViewController.h"

void CreTaskInviteViewController::viewDidLoad() {
    MMViewController::viewDidLoad();
    setTitle(m_task ? m_task->title : "");
}
