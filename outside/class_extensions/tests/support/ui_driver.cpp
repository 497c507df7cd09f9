/*
 * Plays the part of the user for the widget tests. Modal windows and menus can hold up the code
 * that opens them, so their helpers start a polling timer and return at once; the timer finds the
 * window from inside the running event loop and acts on it. The other helpers act directly, by key
 * events, clicks and context-menu events sent to the widget. Pump and WaitFor run the event loop
 * in between and carry out postponed deletions.
 */
#include "outside/class_extensions/tests/support/ui_driver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include "outside/class_extensions/report_view.h"
#include "platform/ui/control_id.h"
#include "platform/ui/qt_text.h"

namespace class_extensions::testing {

namespace {

// Runs `step` every 20 ms until it answers true.
void Poll(std::function<bool()> step) {
    auto* timer = new QTimer;
    timer->setInterval(20);
    // The lambda holds its own copy of the step, which therefore outlives the call to Poll. The
    // timer has no parent and removes itself after the step succeeds.
    QObject::connect(timer, &QTimer::timeout, [timer, step] {
        if (!step()) return;
        timer->stop();
        // This code runs inside the timer's own signal, so the timer must not be deleted on the
        // spot.
        timer->deleteLater();
    });
    timer->start();
}

}  // namespace

void OnNextModal(std::function<void(QWidget*)> act) {
    Poll([act] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) return false;
        // The modal window takes the focus as it would on a desktop.
        modal->activateWindow();
        // A window that does not become active within a second is tried again on a later tick.
        if (!QTest::qWaitForWindowActive(modal, 1000)) return false;
        act(modal);
        return true;
    });
}

void ChooseFromNextMenu(unsigned id, std::map<unsigned, bool>* enabled,
                        std::vector<std::string>* texts) {
    Poll([id, enabled, texts] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible()) return false;
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions()) {
            if (action->isSeparator()) continue;
            // The id is read from the object name of the action. A name that is no number gives 0,
            // so such an entry shows up in `texts` but not in `enabled`.
            const unsigned command = action->objectName().toUInt();
            if (enabled && command) (*enabled)[command] = action->isEnabled();
            if (texts) texts->push_back(action->text().toStdString());
            if (command == id && id != 0 && !action->menu() && action->isEnabled()) chosen = action;
        }
        if (chosen) {
            menu->setActiveAction(chosen);
            // Return triggers the active entry and closes the menu, as it does for a user.
            QTest::keyClick(menu, Qt::Key_Return);
        } else {
            menu->close();
        }
        return true;
    });
}

void Pump(int ms) {
    QElapsedTimer timer;
    timer.start();
    // The body runs before the time is checked, so Pump(0) still makes one pass.
    do {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        // processEvents does not carry out deleteLater by itself, so these events are sent
        // explicitly.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    } while (timer.elapsed() < ms);
}

bool WaitFor(const std::function<bool()>& done, int ms) {
    QElapsedTimer timer;
    timer.start();
    // Asked before any event is handled: a condition that already holds returns at once.
    while (!done()) {
        if (timer.elapsed() > ms) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

void TypeInto(QWidget* window, int id, const std::string& text) {
    auto* edit = platform::ui::Control<QLineEdit>(window, id);
    if (!edit) return;
    edit->setFocus();
    edit->selectAll();
    // The old text goes by a key press, because a change made by calling the field would not count
    // as typed.
    QTest::keyClick(edit, Qt::Key_Delete);
    if (!text.empty()) QTest::keyClicks(edit, platform::ui::FromBytes(text));
}

void Press(QWidget* window, int id) {
    // click() does nothing on a disabled button.
    if (auto* button = platform::ui::Control<QAbstractButton>(window, id)) button->click();
}

bool IsEnabled(QWidget* window, int id) {
    auto* control = platform::ui::Control<QWidget>(window, id);
    return control && control->isEnabled();
}

void RightClick(QWidget* widget, QPoint pos) {
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, widget->mapToGlobal(pos));
    QApplication::sendEvent(widget, &event);
}

void RightClickLine(CReportView* view, int line, int position) {
    QTreeView* list = view->ListCtrl();
    QPoint pos;
    if (line >= 0) {
        // `position` counts columns as they stand on the screen; the model wants the logical
        // number.
        const int section = list->header()->logicalIndex(position);
        const QModelIndex cell = list->model()->index(line, section);
        // Scrolled into view first, since the rectangle below depends on the scroll position.
        list->scrollTo(cell);
        pos = list->visualRect(cell).center();
    } else {
        // 5 pixels inside the left edge of the column and 5 above the bottom; the lines must not
        // reach down that far.
        pos = QPoint(
            list->header()->sectionViewportPosition(list->header()->logicalIndex(position)) + 5,
            list->viewport()->height() - 5);
    }
    RightClick(list->viewport(), pos);
}

void RightClickHeader(CReportView* view, int position) {
    QHeaderView* header = view->ListCtrl()->header();
    const int section = header->logicalIndex(position);
    RightClick(header->viewport(),
               QPoint(header->sectionViewportPosition(section) + 5, header->height() / 2));
}

QWidget* InPlaceEditOf(CReportView* view) {
    return view->ListCtrl()->viewport()->findChild<QWidget*>("InPlaceEdit");
}

void FinishInPlaceEdit(CReportView* view, const std::string& text, bool accept) {
    QWidget* field = InPlaceEditOf(view);
    if (!field) return;
    if (auto* combo = qobject_cast<QComboBox*>(field)) {
        // A text that is not in the list gives index -1, which leaves the combo without a choice.
        combo->setCurrentIndex(combo->findText(platform::ui::FromBytes(text)));
    } else if (auto* edit = qobject_cast<QLineEdit*>(field)) {
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, platform::ui::FromBytes(text));
    }
    QTest::keyClick(field, accept ? Qt::Key_Return : Qt::Key_Escape);
    // Lets the events queued by closing the editor run before the caller goes on.
    Pump(0);
}

}  // namespace class_extensions::testing
