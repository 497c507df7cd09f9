#pragma once
// The program's two panes in a shown window over one document, as the main frame holds them: the
// instrument pane offering COM3 (always free to open), the PC pane over a FakePc, the driver
// host; and what the user does between them with the mouse.
#include <QSplitter>
#include <QVBoxLayout>
#include <memory>

#include "data_exchange/app/browser/travan_view.h"
#include "data_exchange/app/document/travan_doc.h"
#include "data_exchange/app/driver_link/qt_driver_link.h"
#include "data_exchange/app/tree/tests/dnd_fixture.h"
#include "data_exchange/drivers/krv.h"

namespace tree_test {

class ProgramPanes {
public:
    explicit ProgramPanes(const FakePc& pc) {
        auto* layout = new QVBoxLayout(window.client);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* splitter = new QSplitter;
        layout->addWidget(splitter);
        document.Instruments().SetPorts({"COM3"});
        window.SetDocument(&document);
        ports = new CTravanView;
        ports->SetViewFlags(0x70);
        ports->SetDriveSources(pc.sources);
        ports->AttachDocument(&document);
        ports->SetPortProbe([] { return std::vector<std::string>{"COM3"}; });
        ports->SetPortOpenCheck([](const std::string&) { return true; });
        pcs = new CTravanView;
        pcs->SetViewFlags(0x2F);
        pcs->SetDriveSources(pc.sources);
        pcs->AttachDocument(&document);
        splitter->addWidget(ports);
        splitter->addWidget(pcs);
        window.resize(760, 460);
        host = std::make_unique<travan::ui::QtDriverHost>(&window, &window);
        ports->OnInitialUpdate();
        pcs->OnInitialUpdate();
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        Pump(20);
    }
    // The panes (and their drivers) go before the host.
    ~ProgramPanes() {
        window.hide();
        delete ports;
        delete pcs;
        host.reset();
    }
    ProgramPanes(const ProgramPanes&) = delete;
    ProgramPanes& operator=(const ProgramPanes&) = delete;

    QTreeWidgetItem* Port() const { return ports->topLevelItem(0); }
    // The home folder's "Jobs", the home folder opened.
    QTreeWidgetItem* Jobs() {
        QTreeWidgetItem* home = pcs->topLevelItem(FakePc::kHome);
        Open(*pcs, home);
        return Child(home, "Jobs");
    }
    // Drags `from` of one pane onto `to` of the other, as the user's mouse does it.
    static void Drag(CDriveViewEx& source, QTreeWidgetItem* from, CDriveViewEx& target,
                     QTreeWidgetItem* to) {
        const QPoint start = At(source, from);
        const QPoint end = At(target, to);
        Press(source.viewport(), start);
        MoveTo(source.viewport(), start + QPoint(0, QApplication::startDragDistance() + 2));
        MoveTo(target.viewport(), end);
        MoveTo(target.viewport(), end + QPoint(2, 0));
        Release(target.viewport(), end + QPoint(2, 0));
    }
    // The driver of COM3 idle again: no worker, not busy.
    bool Idle(int ms = 30000) {
        return WaitUntil(
            [&] {
                Pump(5);
                const auto* driver = ports->DriverOf("COM3");
                return driver && !driver->IsWorkerRunning() && !driver->IsBusy();
            },
            ms);
    }

    CTravanDoc document;  // the panes' instrument side
    Mailbox window;
    CTravanView* ports = nullptr;
    CTravanView* pcs = nullptr;
    std::unique_ptr<travan::ui::QtDriverHost> host;
};

}  // namespace tree_test
