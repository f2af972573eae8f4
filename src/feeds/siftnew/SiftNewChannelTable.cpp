// The footprint sift screen's channel table: the shared channel sift table, with no sections at
// all while an edit mode shows the footprint grid alone.
#include "SiftNewViewController.h"

#include "feeds/footprints/SiftHeadCell.h"

#include "store/ChannelModel.h"

using namespace kit::ui;

int SiftNewViewController::numberOfSections(TableView& /*tableView*/) {
    return m_editFootmark ? 0 : m_channelTable.numberOfSections();
}

int SiftNewViewController::numberOfRows(TableView& /*tableView*/, int section) {
    return m_channelTable.numberOfRows(section);
}

std::shared_ptr<TableViewCell> SiftNewViewController::cellForRow(TableView& tableView, const IndexPath& indexPath) {
    return m_channelTable.cellForRow(tableView, indexPath, weakSelf<SiftNewViewController>());
}

double SiftNewViewController::heightForRow(TableView& /*tableView*/, const IndexPath& indexPath) {
    return ChannelSiftTable::heightForRow(indexPath);
}

double SiftNewViewController::heightForHeader(TableView& /*tableView*/, int /*section*/) {
    return 0;
}

double SiftNewViewController::heightForFooter(TableView& /*tableView*/, int /*section*/) {
    return 0;
}

void SiftNewViewController::didSelectRow(TableView& tableView, const IndexPath& indexPath) {
    m_channelTable.didSelectRow(tableView, indexPath);
}

void SiftNewViewController::selectedAction(SiftHeadCell& cell) {
    m_channelTable.selectedAction(cell);
}

bool SiftNewViewController::foldActtion(SiftHeadCell& cell) {
    return m_channelTable.foldActtion(*m_tableView, cell);
}
