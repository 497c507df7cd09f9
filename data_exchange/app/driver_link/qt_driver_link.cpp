/*
 * Gives the instrument drivers their access to the Qt interface: a tree addressed through handles,
 * questions put to the user, and a way to keep the program responsive while the user-interface
 * thread waits on an instrument. The tree calls touch the items directly and so belong on that
 * thread, while the name and location questions go through OnGuiThread, so a worker can ask them
 * too. During a wait, KeepAnswering handles pending events with the main frame's input held back.
 * A Cancel pressed meanwhile reaches the waiting driver through the two shared wait variables and
 * KeepAnswering's result.
 */
#include "data_exchange/app/driver_link/qt_driver_link.h"

#include <QApplication>
#include <QEvent>
#include <QPushButton>
#include <QThread>

#include "data_exchange/app/travan_strings.h"
#include "data_exchange/app/tree/drive_view.h"
#include "data_exchange/app/windows/enter_name.h"
#include "data_exchange/app/windows/init_com_dlg.h"
#include "data_exchange/app/windows/location_warning.h"
#include "data_exchange/app/windows/overwrite_append.h"
#include "data_exchange/drivers/files/file_utils.h"
#include "platform/message_box.h"
#include "platform/ui/control_id.h"
#include "platform/ui/posted_message.h"
#include "platform/ui/prompt_service.h"
#include "platform/ui/qt_text.h"

namespace travan::ui {

// A null parent puts the item at the top level. Either way it is appended last, and the tree owns
// it from then on.
TreeItem QtDriverTree::InsertItem(TreeItem parent, const std::string& text, int image,
                                  uint32_t data) {
    QTreeWidgetItem* item = CDriveViewEx::NewItem(text, image, data, false);
    if (QTreeWidgetItem* above = Item(parent))
        above->addChild(item);
    else
        view_->addTopLevelItem(item);
    return Handle(item);
}

void QtDriverTree::DeleteItem(TreeItem item) {
    // Deleting a QTreeWidgetItem takes it out of its tree and deletes its children too, so handles
    // to any of them are invalid afterwards. A null handle does nothing.
    delete Item(item);
}

// A null item stands for the root, so its first child is the first top-level item, or null in an
// empty tree.
TreeItem QtDriverTree::FirstChild(TreeItem item) const {
    QTreeWidgetItem* above = Item(item);
    if (!above) return Handle(view_->topLevelItem(0));
    return Handle(above->childCount() ? above->child(0) : nullptr);
}

TreeItem QtDriverTree::NextSibling(TreeItem item) const {
    QTreeWidgetItem* self = Item(item);
    if (!self) return nullptr;
    QTreeWidgetItem* parent = self->parent();
    // Qt items have no link to their next sibling, so the position is searched for in the parent,
    // or in the view for a top-level item. Of three children, the one at index 2 has none after
    // it, since 2 + 1 reaches the count.
    const int index = parent ? parent->indexOfChild(self) : view_->indexOfTopLevelItem(self);
    const int count = parent ? parent->childCount() : view_->topLevelItemCount();
    if (index < 0 || index + 1 >= count) return nullptr;
    return Handle(parent ? parent->child(index + 1) : view_->topLevelItem(index + 1));
}

// Null is the answer for a top-level item as well as for a null handle.
TreeItem QtDriverTree::Parent(TreeItem item) const {
    return Item(item) ? Handle(Item(item)->parent()) : nullptr;
}

std::string QtDriverTree::ItemText(TreeItem item) const {
    return CDriveViewEx::ItemName(Item(item));
}

void QtDriverTree::SetItemText(TreeItem item, const std::string& text) {
    if (QTreeWidgetItem* self = Item(item)) {
        // The exact bytes are kept in a role beside the displayed text, because a name that is not
        // valid text may not survive the conversion. Both must change together, or the label and
        // the stored name would disagree.
        self->setData(0, CDriveViewEx::kNameRole, QByteArray::fromStdString(text));
        self->setText(0, platform::ui::FromBytes(text));
    }
}

// A null handle gives 0, the same as an item without flags.
uint32_t QtDriverTree::ItemData(TreeItem item) const {
    return Item(item) ? CDriveViewEx::GetItemFlags(Item(item)) : 0;
}

void QtDriverTree::SetItemData(TreeItem item, uint32_t data) {
    if (Item(item)) CDriveViewEx::SetItemFlags(Item(item), data);
}

void QtDriverTree::Expand(TreeItem item, bool expand) {
    if (Item(item)) Item(item)->setExpanded(expand);
}

void QtDriverTree::Select(TreeItem item) {
    if (Item(item)) view_->setCurrentItem(Item(item));
}

std::string QtDriverTree::ItemPath(TreeItem item) const {
    return view_->GetItemPath(Item(item));
}

TreeItem QtDriverTree::InsertItemAfter(TreeItem parent, TreeItem after, const std::string& text,
                                       int image, uint32_t data) {
    QTreeWidgetItem* item = CDriveViewEx::NewItem(text, image, data, false);
    // A null `after` inserts at the front; an item at index 2 puts the new one at 3. If `after` is
    // not a child of `parent`, its index is -1 and the new item also goes first.
    QTreeWidgetItem* previous = Item(after);
    if (QTreeWidgetItem* above = Item(parent))
        above->insertChild(previous ? above->indexOfChild(previous) + 1 : 0, item);
    else
        view_->insertTopLevelItem(previous ? view_->indexOfTopLevelItem(previous) + 1 : 0, item);
    return Handle(item);
}

int QtDriverTree::FileImage(const std::string& name) const {
    return view_->GetFileIconIndex(name, false);
}

namespace {

// The waits of the user-interface thread on an instrument (GUI thread only): how deep they
// nest, and whether an initiate-communication window's Cancel came in one since a driver last
// showed or hid its window.
int g_waits = 0;
bool g_wait_cancelled = false;

// CInitComDlg behind the driver's interface. Its Cancel hides it; pressed while the
// user-interface thread waits on the instrument, it ends that wait too.
class QtInitComWindow : public InitComWindow {
public:
    // The window is the context of the connection, so the handler goes when the window does.
    // Without such a button, nothing is connected and the flag stays unset.
    explicit QtInitComWindow(QWidget* owner) : window_(owner) {
        window_.Create();
        if (auto* cancel = platform::ui::Control<QPushButton>(&window_, 2))
            QObject::connect(cancel, &QPushButton::clicked, &window_, [] {
                // A click outside a wait is not recorded; otherwise it would end the next wait
                // before the user had cancelled it.
                if (g_waits > 0) g_wait_cancelled = true;
            });
    }
    void Show(unsigned first_id, unsigned second_id) override {
        // A Cancel from an earlier attempt must not end the one now starting.
        g_wait_cancelled = false;
        window_.SetTextIds(first_id, second_id);
    }
    void Hide() override {
        g_wait_cancelled = false;
        window_.Hide();
    }
    void SetStatus(const std::string& text) override {
        // The text is stored even while the window is hidden, but the labels are updated only when
        // it is visible.
        window_.m_strText2 = text;
        if (window_.isVisible()) window_.UpdateTexts();
    }

private:
    CInitComDlg window_;
};

// Painting, timers and posted messages are left out, so the frame still redraws and workers'
// messages still arrive during a wait. A type missing here reaches the frame as usual.
bool IsUserInput(QEvent::Type type) {
    switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        // Shortcuts arrive as events of their own, so holding back the key presses alone would not
        // be enough to stop a menu command.
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::TabletMove:
        case QEvent::Close:
            return true;
        default:
            return false;
    }
}

// While it lives, no user input reaches the main frame (nor its menus and actions): no
// command, drop or close starts inside a wait on the instrument. Other windows keep theirs:
// the initiate-communication window's Cancel, a transfer's progress window, a box.
class FrameInputHold : public QObject {
public:
    // The filter sits on the application, so it sees events for the frame's children and actions
    // as well as for the frame. With a null frame nothing is installed, and the destructor makes
    // the same test.
    explicit FrameInputHold(QObject* frame) : frame_(frame) {
        if (frame_) QCoreApplication::instance()->installEventFilter(this);
    }
    ~FrameInputHold() override {
        if (frame_) QCoreApplication::instance()->removeEventFilter(this);
    }
    FrameInputHold(const FrameInputHold&) = delete;
    FrameInputHold& operator=(const FrameInputHold&) = delete;

protected:
    bool eventFilter(QObject* target, QEvent* event) override {
        // False lets the event go on to its target; true below ends its delivery. Held events are
        // dropped, not kept for later.
        if (!IsUserInput(event->type()) || !InFrame(target)) return false;
        event->ignore();  // a close request refused, not carried out
        return true;
    }

private:
    bool InFrame(QObject* target) const {
        // A modal dialog over the frame is a window of its own.
        if (auto* widget = qobject_cast<QWidget*>(target); widget && widget->window()->isModal())
            return false;
        // Follows the parents upward from the target itself, which also catches objects that are
        // not widgets, such as the frame's actions.
        for (QObject* object = target; object; object = object->parent())
            if (object == frame_) return true;
        return false;
    }

    // Only tested for null and compared, not dereferenced.
    QObject* frame_;
};

}  // namespace

// SetDriverHost makes this host the current one and returns the former, which the destructor puts
// back. Nested hosts must therefore be destroyed in the reverse order of their making.
QtDriverHost::QtDriverHost(QObject* main_frame, QWidget* dialog_parent)
    : main_frame_(main_frame), dialog_parent_(dialog_parent), previous_(SetDriverHost(this)) {}

QtDriverHost::~QtDriverHost() {
    SetDriverHost(previous_);
}

void QtDriverHost::PostToMainFrame(unsigned message, uintptr_t wparam) {
    // QPointer is read on the poster's thread: the frame outlives every driver, whose workers
    // are joined before it goes.
    if (QObject* frame = main_frame_.data()) platform::ui::PostMessage(frame, message, wparam);
}

int QtDriverHost::AskOverwriteAppend(const std::string&) {
    // The full qualification is needed: inside the class the plain name would find this member
    // instead of the free function. The string argument is not used.
    return travan::ui::AskOverwriteAppend(dialog_parent_.data());
}

bool QtDriverHost::AskNewName(std::string& name, unsigned prompt_id,
                              const std::vector<std::string>& in_use) {
    // The entry is collected apart from `name`, so that the caller's name stays unchanged unless
    // the user confirms.
    std::string entered;
    const int answer = platform::ui::OnGuiThread(
        [&] {
            CEnterName dialog(dialog_parent_.data());
            dialog.m_strTitle = Strings().Load(IDS_ENTER_NEW_NAME);
            dialog.m_strPrompt = Strings().Load(prompt_id);
            dialog.m_strName = name;
            // The dialog holds a pointer to the caller's list, which stays valid because this
            // function does not return until the dialog has been answered.
            dialog.m_pExistingNames = &in_use;
            const int result = dialog.DoModal();
            // The name must be copied out here, as the dialog is destroyed when the lambda
            // returns.
            if (result == platform::IDOK) entered = dialog.m_strName;
            return result;
        },
        platform::IDCANCEL);
    if (answer != platform::IDOK) return false;
    name = entered;
    return true;
}

bool QtDriverHost::AskLocationWarning(const std::string& source, const std::string& destination,
                                      unsigned first_id, unsigned second_id) {
    const int answer = platform::ui::OnGuiThread(
        [&] {
            CLocationWarning dialog(dialog_parent_.data());
            dialog.m_strTexts[0] = Strings().Load(first_id);
            // The paths are shortened for display alone; the caller's strings are not changed.
            dialog.m_strTexts[1] = ShortenPath(source);
            dialog.m_strTexts[2] = ShortenPath(destination);
            dialog.m_strTexts[3] = Strings().Load(second_id);
            return dialog.DoModal();
        },
        platform::IDNO);
    // Only an explicit Yes goes ahead; closing the dialog in any other way counts as a refusal.
    return answer == platform::IDYES;
}

std::unique_ptr<InitComWindow> QtDriverHost::MakeInitComWindow() {
    return std::make_unique<QtInitComWindow>(dialog_parent_.data());
}

// Meant to be called again and again from a driver's waiting loop; true tells the loop that the
// user has cancelled.
bool QtDriverHost::KeepAnswering() {
    const QCoreApplication* app = QCoreApplication::instance();
    // A worker thread gets false at once: it must not handle the interface's events, and its own
    // waiting does not block them.
    if (!app || QThread::currentThread() != app->thread()) return false;
    {
        // The inner block limits the hold to the event handling, so the frame accepts input again
        // as soon as this round ends.
        const FrameInputHold hold(main_frame_.data());
        // A counter, not a flag, because a handler run below may itself wait on an instrument.
        // When that inner wait goes from 2 back to 1, a Cancel must still count for the outer one.
        ++g_waits;
        // Handles what is pending and returns without waiting for more, so the pace of the polling
        // is up to the caller.
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        --g_waits;
    }
    // The flag is not cleared by reading it: nested waits all see the Cancel, until an
    // initiate-communication window is next shown or hidden.
    return g_wait_cancelled;
}

}  // namespace travan::ui
