#pragma once
// Drives windows as a user would, for the tests of the class-extension widgets and of the
// windows built on them: modal windows and pop-up menus are answered from timers while they
// are up, lines are right-clicked through context-menu events, fields are typed into.
#include <QPoint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class QWidget;
class CReportView;

namespace class_extensions::testing {

// Runs `act` on the next modal window once it is up.
void OnNextModal(std::function<void(QWidget*)> act);
// Picks command `id` from the next pop-up menu once it is up (by the Return key on it); the
// menu closes unpicked when `id` is 0, not there or greyed. `enabled` (optional) receives the
// enabled state of every command shown (id -> enabled); `texts` (optional) the texts shown.
void ChooseFromNextMenu(unsigned id, std::map<unsigned, bool>* enabled = nullptr,
                        std::vector<std::string>* texts = nullptr);
// Lets queued events and timers run for `ms` milliseconds; windows closed meanwhile go.
void Pump(int ms = 0);
// Runs the event loop until `done` holds or `ms` pass; whether it held. Windows closed
// meanwhile go.
bool WaitFor(const std::function<bool()>& done, int ms = 5000);

// Types `text` (bytes) into the edit of control `id` below `window`, replacing what it holds.
void TypeInto(QWidget* window, int id, const std::string& text);
// Presses the button of control `id` below `window`.
void Press(QWidget* window, int id);
// Whether the button of control `id` below `window` is enabled (false when there is none).
bool IsEnabled(QWidget* window, int id);

// A right click at `pos` of `widget` (a context-menu event, as the mouse sends it).
void RightClick(QWidget* widget, QPoint pos);
// A right click on screen line `line` of a report view, in the column at screen position
// `position`; on the empty area below the lines when `line` is -1.
void RightClickLine(CReportView* view, int line, int position = 0);
// A right click on the header of the column at screen position `position`.
void RightClickHeader(CReportView* view, int position);
// The in-place edit of a report view while it is up, or null.
QWidget* InPlaceEditOf(CReportView* view);
// Types `text` into the in-place edit and presses Return (or Escape without `accept`).
void FinishInPlaceEdit(CReportView* view, const std::string& text, bool accept = true);

}  // namespace class_extensions::testing
