/*
 * Hosts one separate tool program at a time below a strip of tabs. Start-up and tab selections go
 * through StartHostedProgram, which closes the running tool, starts the next by its position in
 * sequence_ and goes back to the previous one on failure. Tab data holds module numbers, because
 * dragging reorders the tabs but not sequence_. The active flag decides whether the launcher
 * accepts input, a new tab or a close. OnInitDialog has to follow construction, since the tabs,
 * the first tool and the timer start there.
 */
#include "launcher/brevant_dlg.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTabBar>
#include <QWindow>
#include <algorithm>

#include "hosting/active_flags.h"
#include "launcher/launcher_strings.h"
#include "launcher/modules.h"
#include "launcher/window_size.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/ui/control_id.h"
#include "platform/ui/qt_text.h"

using platform::ui::FromUtf8;

namespace {

// Template 102 is 592 by 336 dialog units of an 8-point font.

void Exclamation(unsigned id) {
    platform::MessageBox(brevant::Strings(), id, {},
                         platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

// A module number that is not in the table gives an empty text.
QString TabText(int module) {
    const brevant::Module* m = brevant::FindModule(module);
    return m ? FromUtf8(brevant::Strings().Text(m->tab_text)) : QString();
}

// The program icon: a window under a strip of two tabs, drawn for the suite.
QIcon ProgramIcon() {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 70, 110), 1.5));
    p.setBrush(QColor(70, 120, 180));
    p.drawRoundedRect(QRectF(2.5, 3.5, 12, 7), 2, 2);
    p.setBrush(QColor(150, 180, 215));
    p.drawRoundedRect(QRectF(14.5, 3.5, 12, 7), 2, 2);
    p.setBrush(QColor(245, 245, 245));
    p.drawRect(QRectF(2.5, 9.5, 27, 20));
    p.setPen(QPen(QColor(200, 120, 40), 2));
    p.drawLine(QPointF(7, 24), QPointF(14, 15));
    p.drawLine(QPointF(14, 15), QPointF(25, 21));
    return QIcon(pixmap);
}

// Lists the events that eventFilter may hold back. Paint, move and timer events are not among
// them, so the window keeps drawing and following its tool while its input is blocked.
bool IsInput(QEvent::Type type) {
    switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride:
            return true;
        default:
            return false;
    }
}

}  // namespace

CBrevantDlg::CBrevantDlg(std::string folder, QWidget* parent, brevant::ToolHost::Timing timing)
    : QDialog(parent), folder_(std::move(folder)), host_(x11_, timing) {
    setObjectName("102");
    setWindowTitle("Brevant");
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // Sizable, so that a tool's whole form shows; the size the user leaves stays.
    setMinimumSize(brevant::kSmallestWindow.width, brevant::kSmallestWindow.height);
    const brevant::WindowSize size = brevant::LoadWindowSize();
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize room = screen ? screen->availableGeometry().size() : QSize(size.width, size.height);
    // The order of the two limits matters: the stored size is first cut to the free screen area,
    // then raised to the minimum, so the minimum wins on a very small screen. A stored 3000 by
    // 2000 on a free area of 1920 by 1040 opens at 1920 by 1040, if the minimum is smaller.
    resize(QSize(size.width, size.height).boundedTo(room).expandedTo(minimumSize()));
    setWindowIcon(ProgramIcon());

    tabs_ = platform::ui::WithId(new QTabBar(this), 1000);
    tabs_->setMovable(true);
    tabs_->setExpanding(false);
    tabs_->setUsesScrollButtons(true);
    tabs_->setGeometry(0, 0, width(), kTabStripHeight);
    // Code that changes the tabs itself sets quiet_ first; without it, the change would arrive
    // here like a user's click and start a program.
    connect(tabs_, &QTabBar::currentChanged, this, [this](int tab) {
        if (quiet_) return;
        // Dragging tabs moves the index of the running tool's tab: that selects nothing new.
        if (tab >= 0 && host_.HasTool() && tabs_->tabData(tab).toInt() == running_module_) {
            selected_tab_ = tab;
            return;
        }
        OnTabSelected(tab);
    });
    connect(tabs_, &QTabBar::tabMoved, this,
            [this](int, int) { selected_tab_ = tabs_->currentIndex(); });

    for (unsigned command : brevant::MenuOrder()) {
        const brevant::Module* m = brevant::FindModuleByCommand(command);
        QAction* action = menu_.addAction(TabText(m->number));
        // The object name carries the command number; OnInitDialog and UpdateMenuChecks read it
        // back to match an action to its module.
        action->setObjectName(QString::number(command));
        action->setCheckable(true);
        connect(action, &QAction::triggered, this, [this, command] { OnMenuToggle(command); });
    }
    connect(&menu_, &QMenu::aboutToShow, this, [this] { UpdateMenuChecks(); });

    timer_.setInterval(500);
    connect(&timer_, &QTimer::timeout, this, [this] { OnTimer(); });
    // The filter sits on the application because child widgets and the menu receive their own
    // events, which a filter on the dialog alone would not see.
    qApp->installEventFilter(this);
}

CBrevantDlg::~CBrevantDlg() {
    qApp->removeEventFilter(this);
}

// The tool is a window of its own, so its place is given in screen coordinates: the dialog's
// client area less the tab strip.
brevant::Rect CBrevantDlg::ToolRect() const {
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    return {origin.x(), origin.y() + kTabStripHeight, width(), height() - kTabStripHeight};
}

void CBrevantDlg::OnInitDialog() {
    if (initialized_) return;
    initialized_ = true;

    sequence_ = brevant::LoadSequence();
    for (int module : sequence_) in_sequence_[module] = true;
    for (int module : sequence_) {
        const brevant::Module* m = brevant::FindModule(module);
        // A module whose program file is absent gets no tab but stays in sequence_, so a tab index
        // and a position in sequence_ can differ from the start.
        if (platform::FileExists(platform::JoinPath(folder_, m->program))) {
            AddTab(module);
        } else {
            // actions() returns the list by value, so deleting an action does not disturb the
            // loop.
            for (QAction* a : menu_.actions())
                if (a->objectName() == QString::number(m->command))
                    delete a;  // its command leaves the menu
        }
    }
    SelectTabQuietly(0);

    bool any = false;
    // Tries the positions in order until one tool is hosted. started_ is still false here, so a
    // failure moves on to the next position instead of falling back to an earlier tool. If none
    // starts, the timer stays off.
    for (int position = 0; position < 6 && !any; ++position) any = StartHostedProgram(position);
    if (!any) {
        Exclamation(brevant::IDS_NO_EXECUTABLE);
        return;
    }
    if (QScreen* screen = this->screen()) {
        const QRect s = screen->geometry();
        move(s.x() + (s.width() - frameGeometry().width()) / 2,
             s.y() + (s.height() - frameGeometry().height()) / 2);
    }
    setWindowTitle(FromUtf8(brevant::Strings().Text(brevant::IDS_TITLE)));
    SetLauncherActiveFlag(1);
    started_ = true;
    // The tab of the tool that runs is the selected one.
    SelectTabQuietly(std::max(0, TabOfModule(running_module_)));
    host_.Place(ToolRect());
    timer_.start();
}

// Takes a position in sequence_, not a tab index. Returns 1 when a tool is hosted at the end,
// which after a failure may be the previous one, so callers check running_module_ to learn which.
// Returns 0 with the old tool still in place when that tool does not close.
int CBrevantDlg::StartHostedProgram(int position) {
    const brevant::Rect rect = ToolRect();
    std::string program;
    if (position >= 0 && position < int(sequence_.size()))
        program =
            platform::JoinPath(folder_, brevant::FindModule(sequence_[size_t(position)])->program);

    // The old tool must be gone before the next one starts, since host_ holds one tool at a time.
    const int closed = CloseHostedProgram();
    if (!closed) return 0;

    if (!program.empty()) {
        switch (host_.Start(program, rect)) {
            case brevant::ToolHost::StartResult::Hosted:
                current_ = position;
                running_module_ = sequence_[size_t(position)];
                host_.KeepInFront();
                return 1;
            case brevant::ToolHost::StartResult::CannotStart:
                Exclamation(brevant::IDS_OPEN_FAILED);
                break;
            case brevant::ToolHost::StartResult::TimedOut:
                Exclamation(brevant::IDS_NO_WINDOW);
                break;
            case brevant::ToolHost::StartResult::NoWindow:
                break;
        }
    }
    // A position past the end of the list names no program: nothing is started for it.
    running_module_ = -1;
    // Falls back to the last position that was hosted. With current_ 0 and a time-out at position
    // 2, the call runs again for 0; if that fails too, restarting_ stops a further round and the
    // result is 0.
    if (started_ && !restarting_) {
        restarting_ = true;
        const int restarted = StartHostedProgram(current_);
        restarting_ = false;
        return restarted;
    }
    return 0;
}

// Returns 1 when no tool is left, also when there was none to begin with. On 0 the tool is still
// there, so it is brought to the front again; the user is told only when it is still running, not
// when it refused.
int CBrevantDlg::CloseHostedProgram() {
    if (!host_.HasTool()) return 1;
    switch (host_.Close()) {
        case brevant::ToolHost::CloseResult::Closed:
            started_ = true;
            return 1;
        case brevant::ToolHost::CloseResult::StillRunning:
            started_ = true;
            Exclamation(brevant::IDS_STILL_RUNNING);
            RedrawHosted();
            return 0;
        case brevant::ToolHost::CloseResult::Refused:
            started_ = true;
            RedrawHosted();
            return 0;
    }
    return 0;
}

// The first tab cannot be closed. For the running tool's tab, the selection and the hosted program
// move to the first position before the caller removes the tab.
int CBrevantDlg::CanCloseTab(int tab) {
    if (tab == 0) {
        Exclamation(brevant::IDS_DEFAULT_PAGE);
        host_.KeepInFront();
        return 0;
    }
    if (tabs_->tabData(tab).toInt() == running_module_) {
        SelectTabQuietly(0);
        StartHostedProgram(0);
        host_.KeepInFront();
    }
    return 1;
}

void CBrevantDlg::OnTabSelected(int tab) {
    if (tab < 0) return;
    // The bar has already switched by now, but selected_tab_ still holds the earlier tab, so the
    // selection can be put back.
    if (!IsActiveFlagSet()) {
        SelectTabQuietly(selected_tab_);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int module = tabs_->tabData(tab).toInt();
    // Looks the position up by module number because tabs can be dragged. With sequence_ {3, 1, 5}
    // and the tab of 5 dragged to the front, tab 0 means position 2.
    const auto it = std::find(sequence_.begin(), sequence_.end(), module);
    const int position = it != sequence_.end() ? int(it - sequence_.begin()) : module;
    if (StartHostedProgram(position)) {
        // After a fall-back to the previous tool, its tab is the selected one.
        SelectTabQuietly(running_module_ == module ? tab
                                                   : std::max(0, TabOfModule(running_module_)));
    } else {
        SelectTabQuietly(selected_tab_);
    }
    if (GetActiveFlag() != 2) host_.Place(ToolRect());
    RedrawHosted();
    QApplication::restoreOverrideCursor();
}

// Switching a module on only appends it to the tabs and to sequence_; its tool starts when the tab
// is selected. Switching it off needs the consent of CanCloseTab, and a refusal leaves everything
// as it was.
void CBrevantDlg::OnMenuToggle(unsigned command) {
    const brevant::Module* m = brevant::FindModuleByCommand(command);
    if (!m) return;
    if (!in_sequence_[m->number]) {
        AddTab(m->number);
        sequence_.push_back(m->number);
        in_sequence_[m->number] = true;
        return;
    }
    const int tab = TabOfModule(m->number);
    if (tab >= 0) {
        if (!CanCloseTab(tab)) return;
        // Removing the current tab makes the bar select a neighbour, which must not start that
        // neighbour's program.
        quiet_ = true;
        tabs_->removeTab(tab);
        quiet_ = false;
        selected_tab_ = tabs_->currentIndex();
        // With {3, 1, 5} and 5 running at position 2, removing 1 leaves {3, 5}, and current_
        // becomes 1. A stale 2 would point past the list at the next fall-back.
        std::erase(sequence_, m->number);
        // Keep the running tool's position in step with the shortened list.
        const auto it = std::find(sequence_.begin(), sequence_.end(), running_module_);
        if (it != sequence_.end()) current_ = int(it - sequence_.begin());
    }
    in_sequence_[m->number] = false;
}

void CBrevantDlg::OnTimer() {
    // A message box shown below can let the timer fire again before this call returns; the guard
    // keeps such a call from running inside the first.
    if (in_timer_) return;
    in_timer_ = true;
    // A tool that ended on its own while it showed modal UI would leave the launcher deaf.
    if (host_.Ended()) {
        host_.Forget();
        running_module_ = -1;
        if (!IsActiveFlagSet()) {
            SetLauncherActiveFlag(1);
            Exclamation(brevant::IDS_ENDED);
        }
    }
    if (IsActiveFlagSet()) host_.CloseConnectionBoxes();
    in_timer_ = false;
}

// Returning true swallows the event. Input can reach the native window before the widget, so both
// kinds of object are matched.
bool CBrevantDlg::eventFilter(QObject* watched, QEvent* event) {
    if (!IsInput(event->type())) return false;
    // Only the launcher's own window and its menu are gated; its message boxes are not.
    bool ours = false;
    if (auto* widget = qobject_cast<QWidget*>(watched))
        ours = widget == this || isAncestorOf(widget) || widget == &menu_ ||
               menu_.isAncestorOf(widget);
    else if (auto* window = qobject_cast<QWindow*>(watched))
        ours = window == windowHandle() || window == menu_.windowHandle();
    return ours && !IsActiveFlagSet();
}

void CBrevantDlg::closeEvent(QCloseEvent* event) {
    // The flag is tested first, so a blocked launcher does not even ask its tool to close. If the
    // tool stays, the launcher stays too and nothing is stored.
    if (!IsActiveFlagSet() || !CloseHostedProgram()) {
        event->ignore();
        return;
    }
    // The order is read from the tabs, since dragging does not change sequence_. Modules without a
    // tab drop out of the stored list.
    std::vector<int> order;
    for (int i = 0; i < tabs_->count(); ++i) order.push_back(tabs_->tabData(i).toInt());
    brevant::StoreSequence(order);
    brevant::StoreWindowSize({width(), height()});
    timer_.stop();
    event->accept();
    QDialog::done(QDialog::Accepted);
}

// The tool does not move with the dialog by itself, so it is placed again after each move, except
// while the active flag reads 2.
void CBrevantDlg::moveEvent(QMoveEvent* event) {
    QDialog::moveEvent(event);
    if (host_.HasTool() && GetActiveFlag() != 2) host_.Place(ToolRect());
}

void CBrevantDlg::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // No layout manages the tab strip, so its width has to follow the window here.
    tabs_->setGeometry(0, 0, width(), kTabStripHeight);
    if (host_.HasTool() && GetActiveFlag() != 2) host_.Place(ToolRect());
}

void CBrevantDlg::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        menu_.exec(event->globalPosition().toPoint());
        return;
    }
    QDialog::mousePressEvent(event);
}

void CBrevantDlg::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // The launcher stays directly behind its tool.
    if (event->type() == QEvent::ActivationChange && started_ && isActiveWindow())
        host_.KeepInFront();
}

// Returns -1 when the module has no tab; callers that need a tab to select turn this into 0.
int CBrevantDlg::TabOfModule(int module) const {
    for (int i = 0; i < tabs_->count(); ++i)
        if (tabs_->tabData(i).toInt() == module) return i;
    return -1;
}

void CBrevantDlg::AddTab(int module) {
    // The first tab of an empty bar becomes current inside addTab, before its module number is
    // set; an unguarded signal would then read tab data that is not there yet.
    quiet_ = true;
    const int tab = tabs_->addTab(TabText(module));
    tabs_->setTabData(tab, module);
    quiet_ = false;
    selected_tab_ = tabs_->currentIndex();
}

// Selects a tab without starting its tool, and records it as the one to return to when a later
// selection fails.
void CBrevantDlg::SelectTabQuietly(int tab) {
    quiet_ = true;
    tabs_->setCurrentIndex(tab);
    quiet_ = false;
    selected_tab_ = tabs_->currentIndex();
}

// A click flips a checkable action even when CanCloseTab then refuses, so the marks are set again
// from in_sequence_ each time the menu opens.
void CBrevantDlg::UpdateMenuChecks() {
    for (QAction* a : menu_.actions())
        if (const brevant::Module* m = brevant::FindModuleByCommand(a->objectName().toUInt()))
            a->setChecked(in_sequence_[m->number]);
}

void CBrevantDlg::RedrawHosted() {
    update();
    host_.KeepInFront();
}
