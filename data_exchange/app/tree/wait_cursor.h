#pragma once
// The wait cursor over a fill, a refresh or an expansion, for as long as the scope lasts.
#include <QApplication>

namespace travan::tree {

class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace travan::tree
