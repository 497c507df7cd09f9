#pragma once
// CDriveViewEx, the tree view of both panes of the main window: the PC's drives, folders and
// files, and the instrument ports, as one tree. Folders are read when expanded and forgotten
// when collapsed; media are told apart by their serial; a drive is re-read after an operation
// that changed it. The browser view derives from it and fills the ports through the virtual
// operations.
//
// This header is the interface the frame and the application use; the tree's own parts add to
// it. Drive indices are positions in the process's drive list (platform/drives.h).
//
// On the PC side an item keeps its name as the file system's bytes (kNameRole); the label shows
// them, and every path is built from the bytes, so a name that cannot be shown exactly still
// names its file. A drive root's name is its root folder ("/", "/home/ann"); paths below it are
// joined with '/', labels on the instrument side with '\'.
#include <QPointer>
#include <QTreeWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "data_exchange/app/core/command_states.h"
#include "data_exchange/app/document/instrument_side.h"
#include "platform/drives.h"
#include "platform/ui/document.h"

class CTravanDoc;
class QLabel;
class QMenu;
class CTreeEdit;
class CImageList;
namespace travan {
class DriveWatcher;
class StopSignal;
}  // namespace travan

class CDriveViewEx : public QTreeWidget, public platform::ui::View {
public:
    // View flags.
    enum : uint32_t {
        DVF_FIXED = 0x01,
        DVF_FLOPPY_CD = 0x02,
        DVF_REMOTE = 0x04,
        DVF_RAMDISK = 0x08,
        DVF_PORTS = 0x10,
        DVF_FILES = 0x20,
        DVF_CARDS = 0x40,
    };
    // Item data bits.
    enum : uint32_t {
        DIF_DELETE = 0x01,
        DIF_DRAG = 0x02,
        DIF_RENAME = 0x04,
        DIF_FOLDER = 0x08,
        DIF_MEDIUM = 0x10,
        DIF_NEWFOLDER = 0x20,
        DIF_DROP = 0x40,
        DIF_FILE = 0x80,
        DIF_NOMEDIUM = 0x100,
        DIF_INSTRUMENT = 0x400,
    };
    // Where an item keeps what the tree knows of it.
    static constexpr int kFlagsRole = Qt::UserRole;      // the item data bits (uint)
    static constexpr int kNameRole = Qt::UserRole + 1;   // the label's bytes (QByteArray)
    static constexpr int kImageRole = Qt::UserRole + 2;  // image index, or kImageCallback
    // Folders: the image follows the item, open while expanded.
    static constexpr int kImageCallback = -1;
    static constexpr int kMaxDrives = 30;
    static constexpr int kPortFlagCount = travan::InstrumentSide::kPortFlagCount;
    static constexpr int kUsbPortNumber = travan::InstrumentSide::kUsbPortNumber;
    // Actions of ExpandOrCollapse.
    enum { kCollapse = 1, kExpand = 2 };
    // Item data the view gives.
    static constexpr uint32_t kRootData = 0x70, kNoCardRootData = 0x110, kCdRootData = 0x10,
                              kPortData = 0x10, kFolderData = 0x6F, kReadOnlyFolderData = 0x0A,
                              kCardQxfFolderData = 0x6A, kFileData = 0x87, kReadOnlyFileData = 0x82;

    explicit CDriveViewEx(QWidget* parent = nullptr);
    ~CDriveViewEx() override;

    // Set by the frame right after creating the pane, before the initial update.
    void SetViewFlags(uint32_t flags) { m_nViewFlags = flags; }
    uint32_t ViewFlags() const { return m_nViewFlags; }
    void SetAddressField(QLabel* field) { m_pAddressBar = field; }
    // "*" or an extension without its dot (at most three characters).
    void SetFilter(const std::string& filter) { m_strFilter = filter; }
    const std::string& Filter() const { return m_strFilter; }
    // The document's instrument side (ports, drivers, first expansions), null without a
    // document of the program.
    CTravanDoc* Document() const;
    travan::InstrumentSide* Instruments() const;
    // The ports the view lists: the document's port list, empty without one.
    std::vector<std::string> PortList() const;
    // Where the drive list is read from at FillTree and Refresh (tests give a fake mount table).
    void SetDriveSources(platform::DriveSources sources) { m_driveSources = std::move(sources); }
    // The reader of a medium's serial (platform::VolumeSerial unless a test gives another).
    using SerialSource = std::function<std::optional<uint64_t>(const std::string& root)>;
    void SetVolumeSerialSource(SerialSource source) { m_volumeSerial = std::move(source); }
    // Called after the view was resized (the frame re-lays out its address bar).
    void SetSizeHook(std::function<void(CDriveViewEx*)> hook) { m_sizeHook = std::move(hook); }

    void OnInitialUpdate() override;
    // Re-reads the drives and re-adds the ports; the arguments are for the browser view.
    virtual int Refresh(int mode, int reopen, int port);
    void RefreshDrive(int drive_index);
    // Refresh's PC half: the drive list read anew and the branch of every drive refreshed.
    void RefreshDrives();
    // WM_USER from a watcher (posted) or from the frame (sent): a change on that drive.
    void OnDriveChanged(int drive_index);
    // The document's view after this one, wrapping to the first.
    CDriveViewEx* GetNextView() const;

    // Own virtual operations; the browser view overrides some of them.
    virtual void NewFolderRemote(QTreeWidgetItem* item);
    virtual int OnPortItemAdded(QTreeWidgetItem* item);
    virtual bool RenameRemote(const std::string& old_path, const std::string& new_path,
                              QTreeWidgetItem* item);
    virtual int DeleteRemote(QTreeWidgetItem* item);
    // Effects allowed: bit 1 move, bit 2 copy.
    virtual int QueryDropEffect(CDriveViewEx* source, QTreeWidgetItem* dragged,
                                QTreeWidgetItem* target);
    virtual void DropItem(CDriveViewEx* source, QTreeWidgetItem* dragged, QTreeWidgetItem* target,
                          int mode);
    virtual void SetAddressText(const std::string& path);
    virtual bool CanAccessPath(std::string& path);
    // The initial fill; the number of drive and port items added.
    virtual int FillTree();
    // `mode` 0 or more runs the instrument factory on the item.
    virtual bool AddPortItem(const std::string& port_name, int mode);

    // The path of an item: a PC path from its drive root down, or "COM1\JOBS\..." below a port.
    std::string GetItemPath(const QTreeWidgetItem* item) const;
    static uint32_t GetItemFlags(const QTreeWidgetItem* item);
    static void SetItemFlags(QTreeWidgetItem* item, uint32_t flags);
    // A PC path (absolute); every other path belongs to the instrument side.
    static bool IsDrivePath(std::string_view path);
    static bool IsFolderItem(const QTreeWidgetItem* item);
    // The path lies on a removable drive that this view lists as a memory card drive.
    bool IsCardDrive(const std::string& path) const;
    // `root` is the root of such a drive; `card_present` tells whether its root can be read.
    bool IsCardRoot(const std::string& root, bool* card_present) const;
    // The index of the listed drive that holds the path, or -1.
    int DriveOfPath(std::string_view path) const;
    // The leading part of a path before its first ':' and '\' ("COM1\JOBS" gives "COM1").
    static std::string GetDrivePrefix(std::string_view path);
    // Among `first` and its following siblings, the first whose name equals `name` ignoring case.
    static QTreeWidgetItem* FindChildByName(QTreeWidgetItem* first, std::string_view name);
    static bool IsDirectChild(const QTreeWidgetItem* parent, const QTreeWidgetItem* item);
    int DeleteChildren(QTreeWidgetItem* item);
    static QTreeWidgetItem* GetRootItem(QTreeWidgetItem* item);
    static bool IsRootItem(const QTreeWidgetItem* item);
    void AddPlaceholderChild(QTreeWidgetItem* item);
    bool HasSubItems(const std::string& path) const;
    void UpdateChildIndicator(const std::string& path, QTreeWidgetItem* item);
    int FillFolder(const std::string& path, QTreeWidgetItem* parent);
    bool IsMediumUnchanged(const std::string& path);
    void ExpandOrCollapse(QTreeWidgetItem* item, int action);
    void SelectDriveItem(const std::string& root);
    bool AddDriveItem(int drive_index);
    void SyncFolder(QTreeWidgetItem* item);
    int GetFileIconIndex(const std::string& path, bool allow_add);
    // The Update command (32776).
    void OnUpdateCommand();

    void OnRename();
    void OnNewFolder();
    void OnDelete();
    // Commands through the frame's route (menu bar, tool bar and context menu alike): the
    // view's id-to-handler table, and the state of the file commands from its selection
    // (core/command_states.h). A file command the view does not carry out is disabled.
    bool OnCmdMsg(int id) override;
    bool OnUpdateCmdUI(platform::ui::CmdUI& ui) override;
    virtual bool HandlesCommand(int id) const;
    travan::PaneSelection Selection() const;
    // Bits of the other pane's QueryDropEffect for this pane's selection (1 move, 2 copy).
    int SelectionDropEffect() const;
    // The context menu 132 or 133 of the frame's commands, brought up to date as it opens;
    // null outside the program's frame.
    std::unique_ptr<QMenu> CreateContextMenu();
    // Drive index of the item under label edit, -1 when none.
    int EditDrive() const { return m_nEditDrive; }

    // Drag and drop between the panes. 0 no drop, 1 move, 2 copy.
    void SetDragMode(int mode);
    // Takes the drag and its image lists (owned from now on) over from the view it left.
    void TakeOverDrag(QTreeWidgetItem* item, CDriveViewEx* source, CImageList* images,
                      CImageList* cursors, int mode);
    // The first view of the document whose client area holds the point (global).
    CDriveViewEx* FindViewAtPoint(const QPoint& global_point) const;
    // The point lies outside the window the drag image is locked to.
    bool IsOutsideFrame(const QPoint& global_point) const;
    // WM_USER+13: the copy and move thread that a drop into this view started has ended.
    void OnCopyFinished();
    // Ends a drag this view owns without a drop (the view goes).
    void CancelDrag();
    bool IsDragging() const { return m_bDragging; }
    bool DragEnabled() const { return m_bDragEnabled; }
    int DragMode() const { return m_nDragMode; }
    int DropEffect() const { return m_nDropEffect; }
    QTreeWidgetItem* DropHighlight() const;
    // The window the drag image is drawn in and locked to: the splitter, else the view.
    QWidget* DragOwner() const;

    // The label's bytes of an item.
    static std::string ItemName(const QTreeWidgetItem* item);
    // A new item labelled with `name`: PC names are the file system's bytes, others the suite's.
    static QTreeWidgetItem* NewItem(std::string_view name, int image, uint32_t flags, bool pc_name);
    static void SetItemImage(QTreeWidgetItem* item, int image);
    // The top-level item of a drive of the list, or nullptr.
    QTreeWidgetItem* DriveRootItem(int drive_index) const;

    // State, for the frame and the tests.
    int WatcherCount() const { return m_nWatchers; }
    bool IsWatching(int drive_index) const;
    std::set<std::string> WatchedFolders(int drive_index) const;
    int DriveState(int drive_index) const;
    // The document's first-expansion flags of the ports (the Update command, and the frame
    // after the port settings, clear them all): no port asks for its refresh again.
    bool PortNeedsRefresh(int number) const;
    void ClearPortRefreshFlags();
    CTreeEdit* TreeEdit();
    const std::vector<platform::Drive>& Drives() const { return m_drives; }

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override;
    // The label edit: its begin (refused or allowed) and its end, typed text or none.
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void commitData(QWidget* editor) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    bool CanLabelEdit(QTreeWidgetItem* item);
    bool OnBeginLabelEdit(QTreeWidgetItem* item);
    void OnEndLabelEdit(QTreeWidgetItem* item, const std::optional<std::string>& text);
    // TVN_BEGINDRAG, and the mouse and keys of a running drag.
    void OnBeginDrag(QTreeWidgetItem* item);
    void OnDragMouseMove(QMouseEvent* event);
    void OnDragDrop(QMouseEvent* event);
    // A drop onto `target` of this pane that cannot run: the reason in a box; none for an item
    // let go onto itself.
    void ShowDropRefusal(CDriveViewEx* source, QTreeWidgetItem* dragged, QTreeWidgetItem* target);
    void OnRightClick(const QPoint& global_point);

    // TVN_ITEMEXPANDING (both halves), TVN_ITEMEXPANDED and TVN_SELCHANGED.
    void OnItemExpanding(QTreeWidgetItem* item);
    void OnItemCollapsing(QTreeWidgetItem* item);
    void OnItemExpanded(QTreeWidgetItem* item);
    void OnSelChanged(QTreeWidgetItem* item);
    // When the view goes: stops and joins every watcher before anything else of it goes.
    void OnDestroy();

    void StartDriveWatcher(int drive_index);
    // The count of changes the drive's watcher has read, after it read what is queued now; 0
    // without a watcher.
    uint64_t CaughtUpChanges(int drive_index);

    uint32_t m_nViewFlags = 0x3E;
    QLabel* m_pAddressBar = nullptr;
    std::string m_strFilter = "*";

    bool m_bDragEnabled = true;
    std::unique_ptr<travan::StopSignal> m_evStop;
    int m_nWatchers = 0;
    std::vector<std::unique_ptr<travan::DriveWatcher>> m_pWatchers;
    static constexpr uint64_t kSerialUnknown = ~uint64_t(0);
    std::array<uint64_t, kMaxDrives> m_dwVolumeSerial;
    std::array<bool, kMaxDrives> m_bWatching{};
    QPointer<CTreeEdit> m_pTreeEdit;
    std::array<int, kMaxDrives> m_nDriveState{};
    // Per drive: CaughtUpChanges when the drive was armed. A change made inside the bracket
    // whose notice the watcher has not posted yet still counts at the end.
    std::array<uint64_t, kMaxDrives> m_armedChanges{};
    // Per drive: changed while no operation ran (another program, a file a transfer made);
    // the drive is read again once the burst of changes is over.
    std::array<bool, kMaxDrives> m_changedWhileIdle{};
    bool m_idleRefreshDue = false;
    static constexpr int kIdleRefreshMs = 1000;
    void RefreshChangedDrives();

    // Drag and drop.
    // Owned by the view that owns the drag; they go over with it.
    std::unique_ptr<CImageList> m_pDragImages;
    std::unique_ptr<CImageList> m_pDragCursors;
    bool m_bDragging = false;
    CDriveViewEx* m_pDragSource = nullptr;
    QTreeWidgetItem* m_hDragItem = nullptr;
    bool m_bShiftDown = false, m_bCtrlDown = false;
    int m_nDragMode = 0;
    int m_nPreferredMode = 2;
    int m_nDropEffect = 0;
    int m_nEditDrive = -1;

private:
    friend void BeginDriveOperation(CDriveViewEx* view, int drive_index);
    friend void EndDriveOperation(CDriveViewEx* view, int drive_index);
    // The view's own changes to the tree (expanding, collapsing, selecting) are not the
    // user's: while one runs, the handlers of those notices stand aside.
    class Busy {
    public:
        explicit Busy(CDriveViewEx* view) : view_(view) { ++view_->m_nBusy; }
        ~Busy() { --view_->m_nBusy; }
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;

    private:
        CDriveViewEx* view_;
    };

    bool ValidDrive(int drive_index) const;
    // Brings the per-drive tables in line with the process's drive list, which another view
    // may have read anew; drives are matched by their root.
    void SyncDriveList();
    void AdoptDriveList(std::vector<platform::Drive> drives);
    // A medium went or changed: the root collapses and keeps one placeholder, or the card
    // message for a card drive.
    void ResetDriveRoot(QTreeWidgetItem* root, int drive_index);
    // Stores the serial of the medium in a removable or CD-ROM drive now (unknown without one).
    void NoteMedium(int drive_index);
    void AddNoCardChild(QTreeWidgetItem* root);
    // The root shows only "<no memory card plugged in>" (a card drive whose card cannot be read).
    static bool ShowsNoCard(const QTreeWidgetItem* root);
    void SyncFolderAt(QTreeWidgetItem* item, const std::string& path);
    // Points each watcher at the folders of its drive that the view shows.
    void UpdateWatches();
    void SetExpandedQuietly(QTreeWidgetItem* item, bool expanded);
    void MoveSelectionOutOf(QTreeWidgetItem* item);
    static void FollowExpansion(QTreeWidgetItem* item, bool expanded);

    platform::DriveSources m_driveSources;
    SerialSource m_volumeSerial;
    std::vector<platform::Drive> m_drives;
    std::function<void(CDriveViewEx*)> m_sizeHook;
    int m_nBusy = 0;

    // The label edit.
    QPersistentModelIndex m_editIndex;  // the item under label edit
    std::optional<std::string> m_typedLabel;
    // Drag and drop: where the left button went down, and the item there.
    QPoint m_pressPoint;
    QPersistentModelIndex m_pressIndex;
    // An item that cannot be dragged, pulled anyway: its release over another item says why.
    QPersistentModelIndex m_refusedDragIndex;
    QPersistentModelIndex m_dropHighlight;
    QPersistentModelIndex m_dragIndex;  // m_hDragItem, which its pane may delete meanwhile
    // The dragged item while it still exists in its view.
    QTreeWidgetItem* LiveDragItem() const;
    // Moves the drop highlight, the drag image hidden meanwhile.
    void SetDropHighlight(QTreeWidgetItem* item);
    // Forgets the drag after it went to another view or ended.
    void ForgetDrag();
    // Ends the drag here: images, cursor, capture and highlight (the drop's first step).
    void EndDragHere();
    QPoint OwnerPoint(const QPoint& global_point) const;
};

// The frame's drive brackets (WM_USER+11 and WM_USER+12), from its right pane.
void BeginDriveOperation(CDriveViewEx* view, int drive_index);
void EndDriveOperation(CDriveViewEx* view, int drive_index);
