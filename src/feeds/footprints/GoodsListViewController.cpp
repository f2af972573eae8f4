#include "GoodsListViewController.h"

#include "store/FootprintsModel.h"

void GoodsListViewController::viewDidLoad() {
    MMViewController::viewDidLoad();
    if (m_fpModel) {
        setTitle(m_fpModel->fpName);
    }
}
