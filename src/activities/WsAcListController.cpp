/*
 * Builds the page when its view loads; uid and count must be set before that, because viewDidLoad
 * copies them into the list and title.
 */
#include "WsAcListController.h"

#include "ActivityListView.h"

void WsAcListController::viewDidLoad() {
    MMViewController::viewDidLoad();
    setTitle("Ta发布的" + std::to_string(m_ac_count) + "次活动");
    kit::ui::Rect area = view()->bounds();
    m_acList_view = ActivityListView::initWithFrame({0, 0, area.size.width, area.size.height - 64});
    m_acList_view->setType(ActivityListView::OnlineOnlyType);
    m_acList_view->setUid(m_uid);
    m_acList_view->setStatus(ActivityListView::OwnStatus);
    view()->addSubview(m_acList_view);
}
