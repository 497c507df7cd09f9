#pragma once
// The road alignment editor's windows under the offscreen platform: one application for the
// test process, scripted message boxes and file dialogs, and a user's typing and clicks.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>
#include <string>
#include <vector>

#include "platform/message_box.h"
#include "platform/testing/qt_app.h"
#include "platform/ui/control_id.h"
#include "platform/ui/file_dialog.h"

namespace dorvek::testing {

// A fixture's first base, so that its widgets come after the test program's one application.
struct WithApp {
    QApplication& qt_app = platform::testing::QtApp("dorvek_app_tests");
};

template <typename W = QWidget>
W* Find(const QWidget* parent, int id) {
    W* widget = platform::ui::Control<W>(parent, id);
    EXPECT_NE(widget, nullptr) << "control " << id;
    return widget;
}

// Types into the edit `id` as a user would, after emptying it.
inline void Type(const QWidget* parent, int id, const QString& text) {
    auto* edit = Find<QLineEdit>(parent, id);
    edit->clear();
    QTest::keyClicks(edit, text);
}

inline void Click(const QWidget* parent, int id) {
    auto* button = Find<QAbstractButton>(parent, id);
    ASSERT_TRUE(button->isEnabled()) << "button " << id << " is disabled";
    QTest::mouseClick(button, Qt::LeftButton);
}

inline bool Enabled(const QWidget* parent, int id) {
    return Find<QWidget>(parent, id)->isEnabled();
}

// The texts of the list `id`, row by row.
inline std::vector<std::vector<std::string>> Rows(const QWidget* parent, int id) {
    std::vector<std::vector<std::string>> rows;
    const auto* list = Find<QTreeWidget>(parent, id);
    for (int r = 0; r < list->topLevelItemCount(); ++r) {
        std::vector<std::string> row;
        for (int c = 0; c < list->columnCount(); ++c)
            row.push_back(list->topLevelItem(r)->text(c).toStdString());
        rows.push_back(row);
    }
    return rows;
}

// Clicks row `row` of the list `id` (-1: the empty space below the rows).
inline void ClickRow(const QWidget* parent, int id, int row) {
    auto* list = Find<QTreeWidget>(parent, id);
    const QPoint at = row >= 0 ? list->visualItemRect(list->topLevelItem(row)).center()
                               : QPoint(10, list->viewport()->height() - 3);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
}

// Waits at most `ms` for `done`, serving the windows meanwhile.
template <typename F>
bool WaitUntil(F done, int ms = 5000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        QTest::qSleep(5);
    }
    return true;
}

inline std::vector<std::string> Texts(const std::vector<platform::MessageBoxRequest>& boxes) {
    std::vector<std::string> out;
    for (const auto& b : boxes) out.push_back(b.text);
    return out;
}

}  // namespace dorvek::testing
