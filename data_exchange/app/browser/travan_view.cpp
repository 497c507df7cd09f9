/*
 * Gives a browser pane its instrument ports, its drops and its file commands. AddPortItem and
 * OnPortItemAdded create a port's driver, let it fill the tree and hand it to the document's
 * instrument side, where DriverOf later finds it by the port prefix of an item's path; Refresh
 * repeats this for ports already shown. DropItem gives a drop to a driver or, between two PC
 * folders, to StartFileCopy or StartFolderCopy, which meet in StartCopy. There each copy gets its
 * own thread, which reaches the GUI only through CopyLink. The thread's last message brings
 * event() to ReapCopies, which joins it; a run must be joined before its CopyRun is destroyed.
 */
#include "data_exchange/app/browser/travan_view.h"

#include <sys/stat.h>
#include <QApplication>
#include <QMouseEvent>
#include <algorithm>
#include <atomic>
#include <cctype>
#include <ctime>
#include <filesystem>
#include <thread>

#include "data_exchange/app/browser/instrument_factory.h"
#include "data_exchange/app/core/command_ids.h"
#include "data_exchange/app/core/port_list.h"
#include "data_exchange/app/document/travan_doc.h"
#include "data_exchange/app/travan_strings.h"
#include "data_exchange/app/tree/tree_images.h"
#include "data_exchange/app/tree/wait_cursor.h"
#include "data_exchange/app/windows/copy_dialog.h"
#include "data_exchange/app/windows/file_info_dlg.h"
#include "data_exchange/app/windows/viewer.h"
#include "data_exchange/drivers/classify/classify_transfer.h"
#include "data_exchange/drivers/classify/transfer_questions.h"
#include "data_exchange/drivers/files/file_utils.h"
#include "data_exchange/drivers/krv.h"
#include "data_exchange/formats/detection/detect_file_kind.h"
#include "platform/c_locale.h"
#include "platform/desktop/x11_windows.h"
#include "platform/message_box.h"
#include "platform/prompt.h"
#include "platform/text.h"
#include "platform/ui/posted_message.h"
#include "platform/ui/qt_text.h"
#include "settings/af_ini.h"

using platform::ui::PostedMessage;
using platform::ui::WM_USER;
using travan::CKRV;
using travan::ui::QtDriverTree;

namespace {

// Must stay apart from WM_USER, WM_USER + 11 and WM_USER + 12, which CopyLink posts for other
// purposes.
constexpr unsigned kMsgCopyEnded = WM_USER + 13;
constexpr uint32_t kPortItemData = 0x410;
// Equals kPortItemData with bit 0x10 cleared; SetPlaceholder writes it once a port has been dealt
// with.
constexpr uint32_t kHandledPortData = 0x400;

std::string Upper(std::string text) {
    return platform::ToUpperAscii(text);
}

// Whether the pane shows a port item for `name`: its device opens, or an instrument is
// registered on it and no device is there yet (the user plugs it in or starts it later, and
// expanding the port tells that nothing answers). A port another program holds is not shown.
bool PortShown(const std::string& name) {
    // A port that opens needs no registered instrument. One that does not open passes only when no
    // device is there, so a port in use elsewhere fails both tests.
    if (travan::PortOpensExclusively(name)) return true;
    std::string instrument = name;  // the instrument registered on the slot of this port name
    return travan::PortHasNoDevice(name) && CAfIni::GetInstrument(0, instrument) &&
           !instrument.empty();
}

// The process's port list made anew.
std::vector<std::string> ProbedPorts() {
    const travan::PortList* list = nullptr;
    const int count = travan::BuildPortList(&list, true);
    // Only the first `count` entries are taken, and a null list gives an empty vector, so callers
    // need no null check.
    return list ? std::vector<std::string>(list->begin(), list->begin() + count)
                : std::vector<std::string>{};
}

// Turns the port number given to Refresh into the name used for root items and drivers: 3 becomes
// "COM3", and kUsbPortNumber becomes "USB".
std::string PortNameOf(int port) {
    if (port == CDriveViewEx::kUsbPortNumber) return "USB";
    return "COM" + std::to_string(port);
}

// The launcher's window, whose title reads "Brevant": any case of "BREVANT".
void ForwardClickToLauncher(const QPoint& point) {
    // Made at the first click and shared by all views. If the display is not valid the pointer
    // stays null for the rest of the process, and every later click returns at once instead of
    // trying to connect again.
    static std::unique_ptr<platform::desktop::X11Display> display = [] {
        auto made = std::make_unique<platform::desktop::X11Display>();
        return made->Valid() ? std::move(made) : nullptr;
    }();
    if (!display) return;
    // Only the first window with a matching title gets the click. The flush sends the buffered
    // request now, rather than whenever the next X11 request happens to go out.
    for (platform::desktop::WindowId window : display->TopLevelWindows()) {
        if (Upper(display->Title(window)) != "BREVANT") continue;
        display->SendClick(window, point.x(), point.y());
        display->Flush();
        return;
    }
}

}  // namespace

// ---- the copy and move thread ------------------------------------------------------------

// The thread's view of its windows: questions run on the GUI thread (MessageBox hands them
// there), notices are posted.
class CTravanView::CopyLink : public travan::CopyJobLink {
public:
    CopyLink(QObject* view, QObject* frame, std::atomic<bool>* done)
        : view_(view), frame_(frame), done_(done) {}
    int Ask(const platform::MessageBoxRequest& request) override {
        // The copy thread waits here for the answer, which is why the view's destructor needs its
        // GuiWaitScope before it joins.
        return platform::MessageBox(request);
    }
    void PostDriveChanged(int drive_index) override {
        platform::ui::PostMessage(view_, WM_USER, uintptr_t(drive_index));
    }
    void PostSuspendDrive(int drive_index) override {
        // StartCopy passes a null frame when the view is itself the top-level window; the suspend
        // and resume notices are then dropped.
        if (frame_) platform::ui::PostMessage(frame_, WM_USER + 11, uintptr_t(drive_index));
    }
    void PostResumeDrive(int drive_index) override {
        if (frame_) platform::ui::PostMessage(frame_, WM_USER + 12, uintptr_t(drive_index));
    }
    // Marked before the view hears of it, so the view joins a thread that is leaving.
    void PostCopyEnded() override {
        *done_ = true;
        platform::ui::PostMessage(view_, kMsgCopyEnded);
    }
    void RemoveTempFile(const std::string& path) override { CKRV::RemoveTempFile(path); }

private:
    QObject* view_;   // outlives the thread: the view joins it before it goes
    QObject* frame_;  // the view's window, which outlives the view
    std::atomic<bool>* done_;
};

// All that one copy needs while it runs. The thread holds a raw pointer to this struct and the
// link points at `done`, so a run lives on the heap and keeps its address when m_copies grows.
// Destroying a run whose thread is still joinable would end the program.
struct CTravanView::CopyRun {
    std::atomic<bool> done{false};
    std::unique_ptr<CopyLink> link;
    std::unique_ptr<CCopyDialog> window;
    std::thread thread;
};

// ---- construction ------------------------------------------------------------------------

CTravanView::CTravanView(QWidget* parent) : CDriveViewEx(parent) {
    // The default check; SetPortOpenCheck replaces it. AddPortItem calls it without testing for an
    // empty function, so one must always be set.
    m_portOpens = [](const std::string& name) { return PortShown(name); };
}

CTravanView::~CTravanView() {
    {
        // A copy's question cannot be answered while the GUI thread waits here.
        const platform::GuiWaitScope waiting;
        // Waits for every copy to run to its end; nothing here asks a thread to stop early. Only
        // after the joins may m_copies be cleared.
        for (auto& run : m_copies)
            if (run->thread.joinable()) run->thread.join();
    }
    m_copies.clear();
    // The drivers fill this pane's tree: they go with it.
    if (ViewFlags() & DVF_PORTS)
        if (travan::InstrumentSide* side = Instruments()) side->CloseDrivers();
}

// ---- the instrument factory --------------------------------------------------------------

void CTravanView::SetPlaceholder(QTreeWidgetItem* item, unsigned text_id) {
    // Leaves the port with exactly one child, the message text. Whatever a driver had put below
    // the item is gone afterwards, so no driver may still be using those items.
    DeleteChildren(item);
    item->addChild(NewItem(travan::Strings().Load(text_id), travan::tree::kImageNoCard, 0, false));
    SetItemFlags(item, kHandledPortData);
}

// Returns false when there is no instrument side or the factory knows no driver for the registered
// instrument. An empty port or a silent device still counts as handled: the item gets a
// placeholder and the result is true.
int CTravanView::OnPortItemAdded(QTreeWidgetItem* item) {
    travan::InstrumentSide* side = Instruments();
    if (!side) return false;
    // A driver may have added ": " and the instrument's name to the label.
    const std::string port = GetDrivePrefix(ItemName(item));
    // The instrument registered on this item's own port: each port has its own instrument
    // and line settings.
    std::string instrument;
    if (!travan::InstrumentOnPort(port, instrument)) {
        SetPlaceholder(item, travan::IDS_EMPTY_PORT);
        return true;
    }
    std::unique_ptr<CKRV> driver = travan::InstrumentFactory::Instance().Create(instrument);
    if (!driver) return false;
    // Zeroed first, so a field that GetSettings does not fill is 0 and not garbage.
    SETTINGS settings{};
    CAfIni::GetSettings(instrument, settings);
    // When opening is not deferred, a driver is stored only after both OpenPort and FillTree
    // succeed. A stored driver makes AddPortItem return early, so keeping a failed one would stop
    // later attempts on this port.
    if (!side->DeferredOpen()) {
        if (driver->OpenPort(port, settings)) {
            // Clears an earlier placeholder before the driver adds its own items, or both would
            // show side by side.
            DeleteChildren(item);
            if (driver->FillTree(&m_tree, QtDriverTree::Handle(item))) {
                side->StoreDriver(port, std::move(driver));
                return true;
            }
            // The port did open but the tree could not be filled, so it is closed before the
            // driver is discarded.
            driver->ClosePort();
        }
        driver.reset();
    } else {
        DeleteChildren(item);
        // With deferred opening the driver is stored without its port being opened, and the item
        // shows the "not detected" placeholder. Refresh with `reopen` set ends this state.
        side->StoreDriver(port, std::move(driver));
    }
    SetPlaceholder(item, travan::IDS_DEVICE_NOT_DETECTED);
    return true;
}

QTreeWidgetItem* CTravanView::FindRootItem(const std::string& name, int length) const {
    // `name` itself is not cut, so a positive `length` shorter than the name can never match.
    // Callers pass the name's own length.
    const std::string wanted = Upper(name);
    for (int i = 0; i < topLevelItemCount(); ++i) {
        std::string text = ItemName(topLevelItem(i));
        if (length > 0 && text.size() > size_t(length)) text.resize(size_t(length));
        if (Upper(text) == wanted) return topLevelItem(i);
    }
    return nullptr;
}

// Relies on the root items already being in order: it stops at the first label not below the new
// one. "COM3" put among "COM1" and "USB" lands at index 1. The order is by text, so "COM10" comes
// before "COM2". The new item also becomes the current one, which Refresh undoes if an instrument
// was selected.
QTreeWidgetItem* CTravanView::InsertRootSorted(const std::string& name, int image) {
    QTreeWidgetItem* item = NewItem(name, image, kPortItemData, false);
    const std::string key = Upper(name);
    int index = 0;
    while (index < topLevelItemCount() && Upper(ItemName(topLevelItem(index))) < key) ++index;
    insertTopLevelItem(index, item);
    setCurrentItem(item);
    return item;
}

bool CTravanView::AddPortItem(const std::string& port_name, int mode) {
    // A port with a driver is left as it is, and its device is not probed again while the driver
    // may hold it open.
    if (DriverOf(port_name)) return true;
    const int length = int(port_name.size());
    QTreeWidgetItem* item = FindRootItem(port_name, length);
    // USB skips the open check, which is for the named serial ports.
    if (port_name == "USB") {
        if (!item) item = InsertRootSorted(port_name, travan::tree::kImageHardDisk);
    } else {
        // Held by another program, or gone with nothing registered on it: not offered.
        if (!m_portOpens(port_name)) {
            // Deleting the item also takes it and its children out of the tree; a null item is
            // harmless here.
            delete item;
            return false;
        }
        if (!item) item = InsertRootSorted(port_name, travan::tree::kImagePort);
    }
    // A negative mode only puts the item there, without making a driver. The result tells that the
    // port is shown, not that its device answered.
    if (mode >= 0) OnPortItemAdded(item);
    return true;
}

// The gate for all driver access in this view: a pane that does not list ports gets nullptr even
// when the document has a driver for the port.
CKRV* CTravanView::DriverOf(const std::string& port) const {
    const travan::InstrumentSide* side = Instruments();
    return side && (ViewFlags() & DVF_PORTS) ? side->DriverOf(port) : nullptr;
}

int CTravanView::DeleteRemote(QTreeWidgetItem* item) {
    const std::string path = GetItemPath(item);
    // The prefix of the item's path names the port and so the driver. True means the request was
    // handed over, not that the driver deleted anything.
    CKRV* driver = DriverOf(GetDrivePrefix(path));
    if (!driver) return false;
    driver->Delete(path, QtDriverTree::Handle(item));
    return true;
}

// ---- refresh -----------------------------------------------------------------------------

void CTravanView::HandlePortRefresh(const std::string& name, int mode,
                                    const std::string& selected) {
    travan::InstrumentSide* side = Instruments();
    if (!side) return;
    const int length = int(name.size());
    CKRV* driver = DriverOf(name);
    // Mode 2 starts the port afresh: driver and root item both go, and AddPortItem can then build
    // them again. The driver is closed while its items still exist, and `driver` must not be used
    // after that.
    if (mode == 2) {
        side->CloseDriver(name);
        delete FindRootItem(name, length);
        return;
    }
    if (!driver) return;
    // Mode 1 refreshes the port whatever is selected; modes 0 and 3 only when it is the selected
    // one. With mode 0, "COM2" is left alone while "COM1" is selected.
    if (mode == 1 || ((mode == 0 || mode == 3) && name == selected)) {
        QTreeWidgetItem* root = FindRootItem(name, length);
        if (!driver->RefreshTree(0, 1)) {
            // A driver that cannot refresh is closed and its items give way to the placeholder.
            // With no driver left, the AddPortItem call that follows in Refresh tries the port
            // again, except in mode 3, where the placeholder stays.
            side->CloseDriver(name);
            if (root) SetPlaceholder(root, travan::IDS_DEVICE_NOT_DETECTED);
        }
    }
}

// The result counts the ports AddPortItem accepted, including those that already had a driver.
// Mode 3 refreshes without adding, so it gives 0.
int CTravanView::Refresh(int mode, int reopen, int port) {
    travan::InstrumentSide* side = Instruments();
    // Comes before any port is handled, so that drivers made in this pass open their ports at
    // once.
    if (side && reopen) side->EndDeferredOpen();
    const travan::tree::WaitCursor wait;
    // The new port list must be in place before PortList is read below.
    if (side) side->SetPorts(m_portProbe ? m_portProbe() : ProbedPorts());
    RefreshDrives();
    int added = 0;
    if (side && (ViewFlags() & DVF_PORTS)) {
        // Noted before any port is handled, since mode 2 deletes the selected root and a new root
        // takes over the selection. It stays empty when the current item is not on an instrument.
        std::string selected;
        if (QTreeWidgetItem* current = currentItem();
            current && (GetItemFlags(current) & DIF_INSTRUMENT))
            selected = GetDrivePrefix(GetItemPath(current));
        const std::vector<std::string> ports = PortList();
        if (port > 0) {
            const std::string name = PortNameOf(port);
            // Runs even if the port is missing from the new list, so the driver of a port that has
            // gone can still be closed. Only a listed port is added.
            HandlePortRefresh(name, mode, selected);
            if (mode != 3 && std::find(ports.begin(), ports.end(), name) != ports.end() &&
                AddPortItem(name, mode))
                ++added;
        } else {
            for (const std::string& name : ports) {
                if (name != selected) continue;
                HandlePortRefresh(name, mode, selected);
                if (mode != 3 && AddPortItem(name, mode)) ++added;
            }
        }
        // Puts the selection back on the port's root, which may be a new item by now. A selection
        // deeper in the instrument's tree also ends at the root.
        if (!selected.empty())
            if (QTreeWidgetItem* root = FindRootItem(selected, int(selected.size())))
                setCurrentItem(root);
    }
    viewport()->repaint();
    return added;
}

// ---- drag and drop -----------------------------------------------------------------------

int CTravanView::QueryDropEffect(CDriveViewEx* source, QTreeWidgetItem* dragged,
                                 QTreeWidgetItem* target) {
    // A drop within the same pane is refused, as is one where the target lacks DIF_DROP or the
    // dragged item lacks DIF_DRAG.
    if (!dragged || !target || source == this) return 0;
    const uint32_t target_data = GetItemFlags(target);
    const uint32_t dragged_data = GetItemFlags(dragged);
    if (!(target_data & DIF_DROP) || !(dragged_data & DIF_DRAG)) return 0;
    // The result combines the modes that DropItem takes, 1 for move and 2 for copy. Moving needs
    // an item that may be deleted, so without DIF_DELETE only copy, 2, is offered.
    return (dragged_data & DIF_DELETE) ? 3 : 2;
}

void CTravanView::DropItem(CDriveViewEx* source, QTreeWidgetItem* dragged, QTreeWidgetItem* target,
                           int mode) {
    if (!source || !dragged || !target) return;
    const uint32_t source_data = GetItemFlags(dragged), target_data = GetItemFlags(target);
    const std::string source_path = source->GetItemPath(dragged);
    const std::string target_path = GetItemPath(target);
    // `item` is the instrument's end of the transfer, whichever side that is. The driver is marked
    // busy before the transfer begins, so AnyDriverBusy already sees it during the call.
    const auto transfer = [&](CKRV* driver, QTreeWidgetItem* item) {
        if (!driver) return;
        driver->SetBusy(true);
        // A drop the driver refuses because a transfer of its own runs leaves that transfer
        // marked busy: its end clears the flag.
        if (!driver->Transfer(source_path, source_data, target_path, target_data,
                              intptr_t(QtDriverTree::Handle(item)), mode) &&
            !driver->IsTransferRunning())
            driver->SetBusy(false);
    };
    // The source is tested first, so a drag from an instrument goes to its own driver even if the
    // target is an instrument too. That driver is asked of the source view, because this pane may
    // list no ports and would find none.
    if (source_data & DIF_INSTRUMENT) {
        auto* view = dynamic_cast<CTravanView*>(source);
        transfer(view ? view->DriverOf(GetDrivePrefix(source_path)) : nullptr, dragged);
    } else if (target_data & DIF_INSTRUMENT) {
        transfer(DriverOf(GetDrivePrefix(target_path)), target);
    } else if ((target_data & (DIF_FOLDER | DIF_MEDIUM)) && (target_data & DIF_DROP)) {
        if (source_data & DIF_FOLDER)
            StartFolderCopy(source_path, target_path, mode);
        else
            StartFileCopy(source_path, target_path, mode);
    }
}

namespace {

// A dragged file or folder that went meanwhile: said plainly, nothing started.
bool SourceStillThere(const std::string& source) {
    std::error_code error;
    // Looks at the link itself and not at what it points to, so a dangling link still counts as
    // present.
    if (std::filesystem::exists(std::filesystem::symlink_status(source, error))) return true;
    CKRV::ShowErrorWithName(0, travan::IDS_ERROR, travan::IDS_CANNOT_OPEN_FILE, ": " + source);
    return false;
}

// The copy would land on its own source (the other pane shows the same folder).
bool LandsOnItself(const std::string& source, const std::string& target) {
    std::error_code error;
    // Compares the files themselves and not the path text, so another spelling or a link to the
    // same file is caught. If the comparison fails, for instance because the target does not exist
    // yet, the result is false and the copy goes on.
    return std::filesystem::equivalent(source, target, error);
}

}  // namespace

bool CTravanView::StartFileCopy(const std::string& source, const std::string& target_folder,
                                int mode) {
    if (!SourceStillThere(source)) return false;
    travan::ClassifiedFile file;
    travan::DriverTransferQuestions questions;
    // Classification can put a converted temporary file in place of the source and choose another
    // name for the target. If it returns false, no job is made.
    if (!travan::ClassifyTransferFile(file, source, target_folder, questions)) return false;
    travan::COPY_JOB job;
    job.source = file.source_path;
    job.target =
        travan::CopyTargetPath(target_folder, source, file.destination_name, file.converted);
    // Checks the user's own file, not the temporary one. No thread will take over the converted
    // file when the copy is dropped, so it is removed here.
    if (LandsOnItself(source, job.target)) {
        if (file.converted) CKRV::RemoveTempFile(file.source_path);
        return false;
    }
    // The move or copy mode and the converted mark share one word: a converted copy is 2 with
    // kJobConverted added.
    job.mode = unsigned(mode) | (file.converted ? travan::kJobConverted : 0u);
    job.card = IsCardDrive(job.target);
    job.folder = false;
    return StartCopy(std::move(job), source);
}

bool CTravanView::StartFolderCopy(const std::string& source, const std::string& target_folder,
                                  int mode) {
    if (!SourceStillThere(source)) return false;
    travan::COPY_JOB job;
    job.source = source;
    job.target = target_folder;
    // job.target stays the folder that receives the copy, with one closing slash: "/a/b" becomes
    // "/a/b/". For the check, the source's name is added, so "/x/data" is compared with
    // "/a/b/data".
    if (job.target.empty() || job.target.back() != '/') job.target += '/';
    if (LandsOnItself(source, job.target + travan::FileNameOf(source))) return false;
    job.mode = unsigned(mode);
    job.card = IsCardDrive(job.target);
    job.folder = true;
    job.source_drive = DriveOfPath(job.source);
    job.target_drive = DriveOfPath(job.target);
    return StartCopy(std::move(job), source);
}

bool CTravanView::StartCopy(travan::COPY_JOB job, const std::string& shown_source) {
    // Stays off until ReapCopies finds no run left.
    m_bDragEnabled = false;
    auto run = std::make_unique<CopyRun>();
    // window() returns the view itself when it has no parent window. The link then gets no frame,
    // so frame messages are not posted to the view.
    QObject* frame = m_pMainFrame ? m_pMainFrame.data() : window();
    run->link = std::make_unique<CopyLink>(this, frame != this ? frame : nullptr, &run->done);
    run->window = std::make_unique<CCopyDialog>();
    // Reads job.mode and job.target, so it must come before the job is moved into the thread.
    run->window->ShowCopyProgress(
        travan::Strings().Load(job.mode & travan::kJobMove ? travan::IDS_MOVE : travan::IDS_COPY),
        travan::ShortenPath(shown_source), travan::ShortenPath(job.target));
    // Taken before the move empties `run`. The pointer stays valid until ReapCopies or the
    // destructor has joined the thread.
    CopyRun* raw = run.get();
    m_copies.push_back(std::move(run));
    raw->thread =
        std::thread([raw, job = std::move(job)] { travan::CopyMoveThread(job, *raw->link); });
    return true;
}

void CTravanView::ReapCopies() {
    // The end message does not say which copy ended, so every run's flag is looked at. One message
    // may clear several runs, and a later one that finds nothing finished does no harm. Erasing a
    // run also destroys its progress window.
    for (auto it = m_copies.begin(); it != m_copies.end();) {
        if ((*it)->done) {
            (*it)->thread.join();
            it = m_copies.erase(it);
        } else {
            ++it;
        }
    }
    // No drag starts while a copy into this pane still runs.
    m_bDragEnabled = m_copies.empty();
}

QWidget* CTravanView::CopyWindow() const {
    // With several copies running, this is the window of the one started last.
    return m_copies.empty() ? nullptr : m_copies.back()->window.get();
}

bool CTravanView::event(QEvent* event) {
    // The type is tested first because the cast is valid only for a PostedMessage; the message
    // number then confirms which one it is.
    if (event->type() == PostedMessage::TypeOf(kMsgCopyEnded) &&
        static_cast<PostedMessage*>(event)->message() == kMsgCopyEnded) {
        ReapCopies();
        return true;
    }
    return CDriveViewEx::event(event);
}

bool CTravanView::viewportEvent(QEvent* event) {
    // Qt reports the second press of a double click as MouseButtonDblClick, so both types are
    // needed for the launcher to get both clicks.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) ForwardClickToLauncher(mouse->position().toPoint());
    }
    return CDriveViewEx::viewportEvent(event);
}

// ---- commands ----------------------------------------------------------------------------

namespace {

// The browser's commands and their handlers; the drive view's follow.
struct BrowserCommand {
    int id;
    void (CTravanView::*handler)();
};
// OnCmdMsg and HandlesCommand both search this table, so a command added here is at once enabled
// and carried out. Two ids lead to the same viewer handler.
constexpr BrowserCommand kBrowserCommands[] = {
    {travan::ID_VIEW_FILE, &CTravanView::OnViewFile},
    {travan::ID_VIEW, &CTravanView::OnViewFile},
    {travan::ID_MOVE, &CTravanView::OnMoveItem},
    {travan::ID_COPY, &CTravanView::OnCopyItem},
    {travan::ID_FILE_INFO, &CTravanView::OnFileInformation},
};

const BrowserCommand* FindBrowserCommand(int id) {
    for (const BrowserCommand& command : kBrowserCommands)
        if (command.id == id) return &command;
    return nullptr;
}

}  // namespace

bool CTravanView::OnCmdMsg(int id) {
    const BrowserCommand* command = FindBrowserCommand(id);
    // An id that is not in the table goes on to the drive view, whose answer is returned.
    if (!command) return CDriveViewEx::OnCmdMsg(id);
    (this->*command->handler)();
    return true;
}

bool CTravanView::HandlesCommand(int id) const {
    return FindBrowserCommand(id) || CDriveViewEx::HandlesCommand(id);
}

void CTravanView::OnViewFile() {
    const travan::tree::WaitCursor wait;
    const QTreeWidgetItem* item = currentItem();
    if (!item) return;
    const std::string path = GetItemPath(item);
    // Items on an instrument have no path on the PC's drives, so nothing is opened for them.
    if (!IsDrivePath(path)) return;
    auto* viewer = new CViewer;  // deletes itself when closed
    // A viewer that could not open the path is deleted here, since its self-deletion depends on
    // being closed.
    if (!viewer->Open(path)) delete viewer;
}

void CTravanView::OnMoveItem() {
    // Acts as a drop on the other pane, with that pane's current item as target and 1 for move.
    // DropItem itself returns when either pane has no current item.
    if (CDriveViewEx* other = GetNextView(); other && other != this)
        other->DropItem(this, currentItem(), other->currentItem(), 1);
}

void CTravanView::OnCopyItem() {
    // The same path as a move, with mode 2 for copy.
    if (CDriveViewEx* other = GetNextView(); other && other != this)
        other->DropItem(this, currentItem(), other->currentItem(), 2);
}

bool CTravanView::AnyDriverBusy() const {
    const travan::InstrumentSide* side = Instruments();
    return side && (ViewFlags() & DVF_PORTS) && side->AnyDriverBusy();
}

void CTravanView::OnFileInformation() {
    const travan::tree::WaitCursor wait;
    const QTreeWidgetItem* item = currentItem();
    if (!item) return;
    const std::string path = GetItemPath(item);
    const uint32_t data = GetItemFlags(item);
    // An item on an instrument is left to its driver, which shows its own information; without a
    // driver nothing happens.
    if (!IsDrivePath(path)) {
        if (CKRV* driver = DriverOf(GetDrivePrefix(path))) driver->ShowFileInfo(path);
        return;
    }
    if (data & (DIF_FOLDER | DIF_MEDIUM)) return;
    struct stat st {};
    // The file may have gone since the tree was filled. On a card drive that drive is read again
    // so the tree matches what is there; elsewhere the command just ends.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        if (IsCardDrive(path)) RefreshDrive(DriveOfPath(path));
        return;
    }
    const platform::StringTable& texts = travan::Strings();
    CFileInfoDlg dialog(this);
    const std::string name = travan::FileNameOf(path);
    dialog.m_strCaption =
        platform::CFormat("%s %s", name.c_str(), texts.Load(travan::IDS_ATTRIBUTE).c_str());
    dialog.m_strFileName = name;
    dialog.m_strLocation = travan::FolderOf(path);
    dialog.m_strSize = std::to_string(uint64_t(st.st_size)) + " " + texts.Load(travan::IDS_BYTES);
    // The local date, as the user's file manager shows it.
    std::tm local{};
    // stat gives no creation time, so m_strCreated shows the time of the last change to the
    // contents.
    const std::time_t written = st.st_mtim.tv_sec;
    localtime_r(&written, &local);
    // tm_year counts from 1900 and tm_mon from 0, hence the additions; "%2.2d" pads to two digits,
    // so January prints as 01.
    dialog.m_strCreated =
        platform::CFormat("%4d-%2.2d-%2.2d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    int kind = 0, content = 0;
    // 0 means the kind was determined. On any other result the dialog still opens, with type and
    // format left as they were.
    if (DetectFileKind(path.c_str(), &kind, &content) == 0) {
        const auto text = [&](unsigned id) { return texts.Load(id); };
        switch (kind) {
            case file_kind::kUnknown: {
                // The last dot counts, so "a.b.txt" gives "TXT" followed by the word for file. A
                // name without a dot gets the unknown-format text as its type as well.
                const size_t dot = name.rfind('.');
                dialog.m_strType =
                    dot == std::string::npos
                        ? text(travan::IDS_UNKNOWN_FORMAT)
                        : platform::CFormat("%s %s", Upper(name.substr(dot + 1)).c_str(),
                                            text(travan::IDS_KIND_FILE).c_str());
                dialog.m_strFormat = text(travan::IDS_UNKNOWN_FORMAT);
                break;
            }
            case file_kind::kCodelistDb:
                dialog.m_strType = text(travan::IDS_CODE);
                dialog.m_strFormat = text(travan::IDS_CODELIST_PLOTBASE);
                break;
            case file_kind::kOvix:
                dialog.m_strType =
                    text(travan::IDS_CODE) + "/" + text(travan::IDS_FIXED_POINTS_FILE);
                dialog.m_strFormat = text(travan::IDS_OVIX);
                break;
            case file_kind::kQxf8:
            case file_kind::kQxf16:
                dialog.m_strType = text(travan::IDS_FIXED_POINTS_FILE);
                dialog.m_strFormat = text(travan::IDS_QXF);
                break;
            case file_kind::kCodelistText:
                dialog.m_strType = text(travan::IDS_CODE);
                dialog.m_strFormat = text(travan::IDS_CODE_ASCII);
                break;
            case file_kind::kFormat:
                dialog.m_strType = text(travan::IDS_KIND_FORMAT_FILES);
                dialog.m_strFormat = text(travan::IDS_FORMAT_ASCII);
                break;
            // A kind without a case here leaves type and format as the dialog made them.
            default:
                break;
        }
    }
    dialog.DoModal();
}
