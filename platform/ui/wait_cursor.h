#pragma once
// The wait cursor for as long as a scope lasts (a load, a fill, a sort, a database step),
// restored on every way out.
#include <QApplication>

namespace platform::ui {

class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace platform::ui
