#pragma once
// CDriveViewEx, the tree view of both panes of the main window: the PC's drives, folders and
// files, and the instrument ports, as one tree. Folders are read when expanded and forgotten
// when collapsed; media are told apart by their serial; a drive is re-read after an operation
// that changed it. The browser view derives from it and fills the ports through the virtual
// operations.
//
// This header is the interface the frame and the application use; the tree's own parts add to
// it. Drive indices are positions in the process's drive list (platform/drives.h).
#include <QTreeWidget>
#include <cstdint>
#include <string>

#include "platform/ui/document.h"

class QLabel;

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

    explicit CDriveViewEx(QWidget* parent = nullptr);
    ~CDriveViewEx() override;

    // Set by the frame right after creating the pane, before the initial update.
    void SetViewFlags(uint32_t flags) { m_nViewFlags = flags; }
    uint32_t ViewFlags() const { return m_nViewFlags; }
    void SetAddressField(QLabel* field) { m_pAddressBar = field; }
    // "*" or an extension without its dot (at most three characters).
    void SetFilter(const std::string& filter) { m_strFilter = filter; }
    const std::string& Filter() const { return m_strFilter; }

    void OnInitialUpdate() override;
    // Re-reads the drives and re-adds the ports; the arguments are for the browser view.
    virtual int Refresh(int mode, int reopen, int port);
    void RefreshDrive(int drive_index);
    // WM_USER from a watcher (posted) or from the frame (sent): a change on that drive.
    void OnDriveChanged(int drive_index);
    // The document's view after this one, wrapping to the first.
    CDriveViewEx* GetNextView() const;

protected:
    uint32_t m_nViewFlags = 0x3E;
    QLabel* m_pAddressBar = nullptr;
    std::string m_strFilter = "*";
};

// The frame's drive brackets (WM_USER+11 and WM_USER+12), from its right pane.
void BeginDriveOperation(CDriveViewEx* view, int drive_index);
void EndDriveOperation(CDriveViewEx* view, int drive_index);
