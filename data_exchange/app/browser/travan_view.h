#pragma once
// CTravanView, the browser view of both panes: the drive view with the instrument side added.
// It puts a root item for each usable port, makes the port's driver (the instrument factory),
// opens and refreshes the drivers, turns a drop between the panes into a driver transfer or a
// PC copy or move, and carries out the file commands (view, copy, move, file information).
// The drivers are the document's (its instrument side); they see the pane that lists the ports
// only as the tree they fill (travan::DriverTree).
#include <QPointer>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data_exchange/app/browser/copy_job.h"
#include "data_exchange/app/driver_link/qt_driver_link.h"
#include "data_exchange/app/tree/drive_view.h"

namespace travan {
class CKRV;
}

class CTravanView : public CDriveViewEx {
public:
    explicit CTravanView(QWidget* parent = nullptr);
    ~CTravanView() override;

    // The drive view's hooks.
    int OnPortItemAdded(QTreeWidgetItem* item) override;
    int DeleteRemote(QTreeWidgetItem* item) override;
    int Refresh(int mode, int reopen, int port) override;
    int QueryDropEffect(CDriveViewEx* source, QTreeWidgetItem* dragged,
                        QTreeWidgetItem* target) override;
    void DropItem(CDriveViewEx* source, QTreeWidgetItem* dragged, QTreeWidgetItem* target,
                  int mode) override;
    bool AddPortItem(const std::string& port_name, int mode) override;

    // Among the root items, the first whose text cut to `length` (all of it for 0 or less)
    // equals `name` ignoring case: also finds "COM1: KRV1000" for "COM1".
    QTreeWidgetItem* FindRootItem(const std::string& name, int length) const;

    // Commands: the browser's file commands before the drive view's.
    bool OnCmdMsg(int id) override;
    bool HandlesCommand(int id) const override;
    void OnViewFile();
    void OnMoveItem();
    void OnCopyItem();
    void OnFileInformation();
    // Whether a driver of the ports this view lists is busy (the PC pane lists none).
    bool AnyDriverBusy() const;

    // The PC copy or move of a dragged file or folder into `target_folder`; false when
    // nothing was started.
    bool StartFileCopy(const std::string& source, const std::string& target_folder, int mode);
    bool StartFolderCopy(const std::string& source, const std::string& target_folder, int mode);

    // The document's driver of `port` when this view lists the ports, else nullptr.
    travan::CKRV* DriverOf(const std::string& port) const;
    bool CopyRunning() const { return !m_copies.empty(); }
    QWidget* CopyWindow() const;

    // Where the ports are listed anew at Refresh (BuildPortList unless a test gives another),
    // and whether a port gets its item (its device opens, or it is registered and absent).
    void SetPortProbe(std::function<std::vector<std::string>()> probe) {
        m_portProbe = std::move(probe);
    }
    void SetPortOpenCheck(std::function<bool(const std::string&)> check) {
        m_portOpens = std::move(check);
    }
    // The frame the copy thread posts its drive brackets to (the view's window by default).
    void SetMainFrame(QObject* frame) { m_pMainFrame = frame; }

    // The tree as the drivers fill it.
    travan::DriverTree* Tree() { return &m_tree; }

protected:
    bool event(QEvent* event) override;
    // Left clicks also go to the launcher's window; the view handles them as well.
    bool viewportEvent(QEvent* event) override;

private:
    struct CopyRun;
    class CopyLink;

    QTreeWidgetItem* InsertRootSorted(const std::string& name, int image);
    void SetPlaceholder(QTreeWidgetItem* item, unsigned text_id);
    void HandlePortRefresh(const std::string& name, int mode, const std::string& selected);
    // `shown_source` is the user's file, also when a converted temporary file is copied.
    bool StartCopy(travan::COPY_JOB job, const std::string& shown_source);
    void ReapCopies();

    travan::ui::QtDriverTree m_tree{this};
    std::vector<std::unique_ptr<CopyRun>> m_copies;
    std::function<std::vector<std::string>()> m_portProbe;
    std::function<bool(const std::string&)> m_portOpens;
    QPointer<QObject> m_pMainFrame;
};
