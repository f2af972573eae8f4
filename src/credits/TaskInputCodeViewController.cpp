#include "TaskInputCodeViewController.h"

void TaskInputCodeViewController::viewDidLoad() {
    MMViewController::viewDidLoad();
    setTitle(m_task ? m_task->title : "");
}
