/*
 * Sets up a tree view as a flat list of rows inside a vertical splitter. The constructor puts in
 * only the list; a derived class adds its own pane to the same splitter, below the list.
 */
#include "outside/class_extensions/list_view_ex.h"

#include <QSplitter>
#include <QTreeView>
#include <QVBoxLayout>

CListViewEx::CListViewEx(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    splitter_ = new QSplitter(Qt::Vertical, this);
    // No pane can be dragged down to nothing, so the list and a pane below it both stay within
    // reach.
    splitter_->setChildrenCollapsible(false);
    list_ = new QTreeView(splitter_);
    list_->setRootIsDecorated(false);
    list_->setItemsExpandable(false);
    list_->setUniformRowHeights(true);
    list_->setAllColumnsShowFocus(true);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    splitter_->addWidget(list_);
    layout->addWidget(splitter_);
}

CListViewEx::~CListViewEx() = default;

void CListViewEx::EnableMultiSelection(bool enable) {
    multi_ = enable;
    list_->setSelectionMode(enable ? QAbstractItemView::ExtendedSelection
                                   : QAbstractItemView::SingleSelection);
}

void CListViewEx::LineSelection(bool lines) {
    list_->setSelectionBehavior(lines ? QAbstractItemView::SelectRows
                                      : QAbstractItemView::SelectItems);
}
