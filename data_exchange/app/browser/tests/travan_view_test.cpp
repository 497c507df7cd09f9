// The browser view over real temporary folders and the test driver of the factory, offscreen.
#include "data_exchange/app/browser/travan_view.h"

#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <filesystem>

#include "data_exchange/app/browser/instrument_factory.h"
#include "data_exchange/app/core/command_ids.h"
#include "data_exchange/app/document/travan_doc.h"
#include "data_exchange/app/tree/tests/tree_fixture.h"
#include "data_exchange/app/tree/tree_edit.h"
#include "data_exchange/app/windows/file_info_dlg.h"
#include "data_exchange/drivers/tests/test_driver.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "platform/registry_keys.h"
#include "platform/testing/qt_modal.h"
#include "platform/ui/posted_message.h"
#include "settings/af_ini.h"
#include "settings/tests/install_store.h"

namespace fs = std::filesystem;
using namespace tree_test;
using travan::testing::CTestDriver;
using V = CDriveViewEx;

namespace {

// COM1 holds the test driver's instrument, COM2 (the selected port) one without a driver
// class, COM3 the same name in lower case; nothing is registered on USB.
const char kIni[] =
    "[FileHeader]\r\nType=AF_INI\r\nVersion=1\r\n"
    "[INSTRUMENT_CLASSES]\r\nList=TESTDRV,NODRIVER\r\n"
    "[INSTRUMENTS_TESTDRV]\r\nList=TESTDRV\r\n[INSTRUMENTS_NODRIVER]\r\nList=NODRIVER\r\n"
    "[INSTRUMENTS_IN_USE]\r\nList=TESTDRV\r\n"
    "[COM]\r\nSelected=2\r\nCOM1=TESTDRV\r\nPortname1=COM1\r\nCOM2=NODRIVER\r\nPortname2=COM2\r\n"
    "COM3=testdrv\r\nPortname3=COM3\r\nCOM4=\r\nPortname4=USB\r\n";

// The drivers the factory made in this test, and whether the next one opens.
std::vector<CTestDriver*> g_made;
bool g_opens = true;
bool g_refuse = false;

// The test driver whose transfers never start and whose instrument has gone at a refresh.
class RefusingDriver : public CTestDriver {
public:
    bool Transfer(std::string, unsigned, std::string, unsigned, intptr_t, int) override {
        return false;
    }
    bool RefreshTree(int, int) override { return false; }
};

// The test driver refusing a transfer while its worker runs, as the instrument drivers do
// ("COM port is used by another thread.").
class OneAtATimeDriver : public CTestDriver {
public:
    bool Transfer(std::string source, unsigned source_flags, std::string target,
                  unsigned target_flags, intptr_t argument5, int argument6) override {
        if (IsWorkerRunning()) return CheckSourceAndIdle(source, *this);
        return CTestDriver::Transfer(source, source_flags, target, target_flags, argument5,
                                     argument6);
    }
};
bool g_one_at_a_time = false;

class TravanViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        App();
        ASSERT_TRUE(InstallStore(install_, kIni));
        g_made.clear();
        g_opens = true;
        g_refuse = false;
        g_one_at_a_time = false;
        travan::InstrumentFactory::Instance().Register(CTestDriver::kInstrumentName, [] {
            std::unique_ptr<CTestDriver> driver;
            if (g_refuse)
                driver = std::make_unique<RefusingDriver>();
            else if (g_one_at_a_time)
                driver = std::make_unique<OneAtATimeDriver>();
            else
                driver = std::make_unique<CTestDriver>();
            driver->SetOpenResult(g_opens);
            g_made.push_back(driver.get());
            return driver;
        });
    }
    void TearDown() override {
        travan::InstrumentFactory::Instance().Unregister(CTestDriver::kInstrumentName);
        CAfIni::m_csPath.clear();
        CAfIni::m_bInit = 0;
    }

    std::unique_ptr<CTravanView> MakePortView() {
        auto view = std::make_unique<CTravanView>();
        view->SetViewFlags(0x70);
        view->SetDriveSources(pc_.sources);
        doc_.Instruments().SetPorts(ports_);
        view->AttachDocument(&doc_);
        view->SetPortProbe([this] { return ports_; });
        view->SetPortOpenCheck([](const std::string&) { return true; });
        view->OnInitialUpdate();
        return view;
    }
    std::unique_ptr<CTravanView> MakePcView() {
        auto view = std::make_unique<CTravanView>();
        view->SetViewFlags(0x2F);
        view->SetDriveSources(pc_.sources);
        view->OnInitialUpdate();
        return view;
    }
    // The item of a PC folder or file below the home root, its branch expanded.
    static QTreeWidgetItem* PcItem(CTravanView& view, const std::string& home,
                                   const std::vector<std::string>& names) {
        QTreeWidgetItem* item = TopItem(view, home);
        for (const std::string& name : names) {
            view.ExpandOrCollapse(item, V::kCollapse);  // read anew
            view.ExpandOrCollapse(item, V::kExpand);
            item = Child(item, name);
            if (!item) return nullptr;
        }
        return item;
    }

    FakePc pc_;
    // The document of the instrument pane: its ports and drivers.
    CTravanDoc doc_;
    std::vector<std::string> ports_{"COM1", "COM2", "COM3", "USB"};
    const std::string install_ = pc_.dir.File("suite");
    platform::ScriptedMessageBoxes boxes_;
};

TEST_F(TravanViewTest, EachPortGetsTheDriverOfItsOwnInstrumentOpenedOnlyOnceAsked) {
    auto view = MakePortView();
    QTreeWidgetItem* com1 = view->FindRootItem("COM1", 4);
    ASSERT_TRUE(com1);
    // Deferred open: stored, not opened, shown as not detected.
    ASSERT_EQ(g_made.size(), 1u);
    EXPECT_EQ(view->DriverOf("COM1"), g_made[0]);
    EXPECT_TRUE(g_made[0]->Calls().empty());
    EXPECT_EQ(ChildNames(com1), std::vector<std::string>{"<device not detected>"});
    EXPECT_EQ(V::GetItemFlags(com1), 0x400u);
    // The selected port's instrument has no driver class, nor has a name in another case:
    // those items stay as they were.
    for (const char* port : {"COM2", "COM3"}) {
        QTreeWidgetItem* item = view->FindRootItem(port, 4);
        ASSERT_TRUE(item) << port;
        EXPECT_EQ(view->DriverOf(port), nullptr);
        EXPECT_EQ(item->childCount(), 0) << port;
        EXPECT_EQ(V::GetItemFlags(item), 0x410u);
    }
    QTreeWidgetItem* usb = view->FindRootItem("USB", 3);
    ASSERT_TRUE(usb);
    EXPECT_EQ(ChildNames(usb), std::vector<std::string>{"<empty>"});
    EXPECT_EQ(V::GetItemFlags(usb), 0x400u);

    // "Update" with no instrument item selected re-probes but reopens nothing.
    view->setCurrentItem(nullptr);
    view->Refresh(2, 1, 0);
    EXPECT_FALSE(doc_.Instruments().DeferredOpen());
    EXPECT_TRUE(g_made[0]->Calls().empty());

    // The first expansion of the port: removed, inserted again, its driver opened and filling.
    view->Refresh(2, 1, 1);
    ASSERT_EQ(g_made.size(), 2u);
    EXPECT_EQ(g_made[1]->Calls(), (std::vector<std::string>{"open COM1", "fill"}));
    com1 = view->FindRootItem("COM1", 4);
    ASSERT_TRUE(com1);
    EXPECT_EQ(ChildNames(com1), std::vector<std::string>{"JOB1"});
    EXPECT_EQ(view->DriverOf("COM1"), g_made[1]);

    // Refresh of the selected port asks its driver.
    view->setCurrentItem(com1);
    view->Refresh(0, 0, 0);
    EXPECT_EQ(g_made[1]->Calls().back(), "refresh 0 1");
}

// Update opens the selected port's driver anew and keeps its branch open as it was.
TEST_F(TravanViewTest, UpdateKeepsTheInstrumentTreeOpen) {
    auto view = MakePortView();
    view->Refresh(2, 1, 1);
    QTreeWidgetItem* com1 = view->FindRootItem("COM1", 4);
    ASSERT_TRUE(com1);
    ASSERT_EQ(ChildNames(com1), std::vector<std::string>{"JOB1"});
    com1->setExpanded(true);  // the first expansion builds the branch anew, closed
    com1 = view->FindRootItem("COM1", 4);
    ASSERT_TRUE(com1);
    com1->setExpanded(true);
    ASSERT_TRUE(com1->isExpanded());
    view->setCurrentItem(com1);
    const size_t made = g_made.size();
    view->OnUpdateCommand();
    EXPECT_GT(g_made.size(), made);  // a new driver filled the branch
    com1 = view->FindRootItem("COM1", 4);
    ASSERT_TRUE(com1);
    EXPECT_EQ(ChildNames(com1), std::vector<std::string>{"JOB1"});
    EXPECT_TRUE(com1->isExpanded());
    EXPECT_FALSE(view->FindRootItem("COM3", 4)->isExpanded());
}

TEST_F(TravanViewTest, APortThatDoesNotOpenShowsNotDetectedAndGoneDevicesDisappear) {
    auto view = MakePortView();
    g_opens = false;
    view->Refresh(2, 1, 1);
    EXPECT_EQ(view->DriverOf("COM1"), nullptr);
    EXPECT_EQ(ChildNames(view->FindRootItem("COM1", 4)),
              std::vector<std::string>{"<device not detected>"});

    view->SetPortOpenCheck([](const std::string& name) { return name != "COM2"; });
    EXPECT_FALSE(view->AddPortItem("COM2", 0));
    EXPECT_EQ(view->FindRootItem("COM2", 4), nullptr);
}

TEST_F(TravanViewTest, AFailedRefreshDropsTheDriverAndTheNextOneFindsThePortByItsName) {
    auto view = MakePortView();
    g_refuse = true;
    view->Refresh(2, 1, 1);
    QTreeWidgetItem* com1 = view->FindRootItem("COM1", 4);
    ASSERT_TRUE(com1);
    EXPECT_EQ(Name(com1), "COM1: TESTDRV");  // labelled by its driver
    view->setCurrentItem(com1);
    g_refuse = false;
    const size_t made = g_made.size();
    view->Refresh(0, 0, 0);
    // The failed driver went; the port's item, found by its name, got a new one at once.
    ASSERT_EQ(g_made.size(), made + 1);
    EXPECT_EQ(view->DriverOf("COM1"), g_made.back());
    EXPECT_EQ(g_made.back()->Calls(), (std::vector<std::string>{"open COM1", "fill"}));
    EXPECT_EQ(view->DriverOf("COM1: TESTDRV"), nullptr);
}

TEST_F(TravanViewTest, DropEffectsFollowTheItemBits) {
    auto left = MakePortView();
    auto right = MakePcView();
    QTreeWidgetItem a(QStringList{"a"}), b(QStringList{"b"});
    struct Case {
        uint32_t dragged, target;
        bool same_view;
        int effect;
    };
    const Case cases[] = {
        {0x87, 0x6F, false, 3},  // a deletable file onto a folder
        {0x82, 0x6F, false, 2},  // read-only: copy only
        {0x87, 0x6F, true, 0},   // nothing is dropped within one pane
        {0x85, 0x6F, false, 0},  // may not be dragged
        {0x87, 0x0A, false, 0},  // a read-only folder takes no drop
    };
    for (const Case& c : cases) {
        V::SetItemFlags(&a, c.dragged);
        V::SetItemFlags(&b, c.target);
        EXPECT_EQ(right->QueryDropEffect(c.same_view ? right.get() : left.get(), &a, &b), c.effect)
            << std::hex << c.dragged << " " << c.target;
    }
    EXPECT_EQ(right->QueryDropEffect(left.get(), nullptr, &b), 0);
}

TEST_F(TravanViewTest, DropOntoThePortRunsTheDriversTransferMarkedBusy) {
    auto left = MakePortView();
    auto right = MakePcView();
    left->Refresh(2, 1, 1);
    ASSERT_EQ(g_made.size(), 2u);
    CTestDriver* driver = g_made[1];
    const std::string file = pc_.Write(pc_.home + "/job.txt", "data");
    QTreeWidgetItem* dragged = PcItem(*right, pc_.home, {"job.txt"});
    ASSERT_TRUE(dragged);
    QTreeWidgetItem* port = left->FindRootItem("COM1", 4);
    driver->SetGateOpen(false);
    left->DropItem(right.get(), dragged, port, 2);
    EXPECT_TRUE(driver->WaitUntilWorking());
    EXPECT_TRUE(left->AnyDriverBusy());
    EXPECT_FALSE(right->AnyDriverBusy());  // the PC pane has no drivers
    EXPECT_EQ(driver->Calls()[2], "transfer " + file + "->COM1: TESTDRV");
    driver->SetGateOpen(true);
    EXPECT_TRUE(WaitUntil([&] { return !left->AnyDriverBusy() && !driver->IsWorkerRunning(); }));

    // A transfer that cannot start leaves the driver idle again.
    g_refuse = true;
    left->Refresh(2, 1, 1);
    port = left->FindRootItem("COM1", 4);
    left->DropItem(right.get(), dragged, port, 2);
    EXPECT_EQ(left->DriverOf("COM1"), g_made.back());
    EXPECT_FALSE(left->AnyDriverBusy());
}

// Renaming and new folders do nothing on an instrument's items: the label edit of a card file
// ends with its old label, the driver is not asked, and no folder appears.
TEST_F(TravanViewTest, AnInstrumentsItemKeepsItsLabelAndGetsNoNewFolder) {
    auto view = MakePortView();
    view->Refresh(2, 1, 1);
    ASSERT_EQ(g_made.size(), 2u);
    view->resize(300, 300);
    view->show();
    QTreeWidgetItem* port = view->FindRootItem("COM1", 4);
    ASSERT_TRUE(port);
    port->setExpanded(true);
    Pump(10);
    // The first expanding reads the port anew: its item and its driver are new ones.
    port = view->FindRootItem("COM1", 4);
    ASSERT_TRUE(port);
    CTestDriver* driver = g_made.back();
    // A card file as the card drivers list it: its data carries the rename bit.
    auto* file = new QTreeWidgetItem(port, QStringList{"README.TXT"});
    V::SetItemFlags(file, 0x487);
    Pump(10);
    const auto calls = driver->Calls();
    for (const int key : {int(Qt::Key_Return), int(Qt::Key_Escape)}) {
        view->setCurrentItem(file);
        view->OnRename();
        CTreeEdit* edit = view->TreeEdit();
        ASSERT_TRUE(edit->isVisible()) << key;
        edit->setText("NOTES.TXT");
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(edit, &press);
        Pump(20);
        EXPECT_FALSE(edit->isVisible()) << key;
        EXPECT_EQ(file->text(0), "README.TXT") << key;
    }
    view->setCurrentItem(file);
    view->OnNewFolder();
    EXPECT_EQ(file->childCount(), 0);
    EXPECT_EQ(port->childCount(), 2);
    EXPECT_EQ(driver->Calls(), calls) << "the driver is not asked";
}

// A second drop refused because a transfer runs leaves the running transfer marked busy, so
// the frame keeps "Port settings" and "Update" off until it ends.
TEST_F(TravanViewTest, ARefusedSecondDropKeepsTheRunningTransferBusy) {
    g_one_at_a_time = true;
    auto left = MakePortView();
    auto right = MakePcView();
    left->Refresh(2, 1, 1);
    ASSERT_EQ(g_made.size(), 2u);
    CTestDriver* driver = g_made[1];
    pc_.Write(pc_.home + "/job.txt", "data");
    pc_.Write(pc_.home + "/other.txt", "data");
    // Both from one reading of the folder: each reading makes its items anew.
    QTreeWidgetItem* first = PcItem(*right, pc_.home, {"job.txt"});
    QTreeWidgetItem* second = first ? Child(first->parent(), "other.txt") : nullptr;
    ASSERT_TRUE(first && second);
    QTreeWidgetItem* port = left->FindRootItem("COM1", 4);
    driver->SetGateOpen(false);
    left->DropItem(right.get(), first, port, 2);
    ASSERT_TRUE(driver->WaitUntilWorking());
    boxes_.Clear();
    left->DropItem(right.get(), second, port, 2);
    ASSERT_EQ(boxes_.Shown().size(), 1u) << "the second drop is refused";
    EXPECT_TRUE(driver->IsBusy());
    EXPECT_TRUE(left->AnyDriverBusy());
    driver->SetGateOpen(true);
    EXPECT_TRUE(WaitUntil([&] { return !left->AnyDriverBusy() && !driver->IsWorkerRunning(); }));
}

class PcCopyTest : public TravanViewTest {
protected:
    void SetUp() override {
        TravanViewTest::SetUp();
        FakePc::Mkdir(pc_.home + "/dst");
        FakePc::Mkdir(pc_.home + "/src");
        FakePc::Mkdir(pc_.home + "/QXF");
        a_ = MakePcView();
        b_ = MakePcView();
    }
    // Drops home/src/<name> from pane a onto home/<folder> of pane b; true when a copy started.
    bool Drop(const std::string& name, const std::string& folder, int mode) {
        QTreeWidgetItem* dragged = PcItem(*a_, pc_.home, {"src", name});
        QTreeWidgetItem* target = PcItem(*b_, pc_.home, {folder});
        EXPECT_TRUE(dragged && target);
        if (!dragged || !target) return false;
        b_->DropItem(a_.get(), dragged, target, mode);
        return b_->CopyRunning();
    }
    void WaitForCopy() {
        ASSERT_TRUE(WaitUntil([&] { return !b_->CopyRunning(); }));
    }

    std::unique_ptr<CTravanView> a_, b_;
};

TEST_F(PcCopyTest, CopyRunsInItsThreadWithNoDragMeanwhileAndMoveRemovesTheSource) {
    pc_.Write(pc_.home + "/src/report.html", "<p>");
    ASSERT_TRUE(Drop("report.html", "dst", 2));
    EXPECT_FALSE(b_->DragEnabled());
    ASSERT_TRUE(b_->CopyWindow());
    EXPECT_EQ(b_->CopyWindow()->windowTitle(), "Copy");
    WaitForCopy();
    EXPECT_TRUE(b_->DragEnabled());
    EXPECT_EQ(platform::ReadFile(pc_.home + "/dst/report.html").value_or(""), "<p>");
    EXPECT_TRUE(fs::exists(pc_.home + "/src/report.html"));

    pc_.Write(pc_.home + "/src/README", "r");
    ASSERT_TRUE(Drop("README", "dst", 1));
    WaitForCopy();
    EXPECT_TRUE(fs::exists(pc_.home + "/dst/README"));
    EXPECT_FALSE(fs::exists(pc_.home + "/src/README"));
    EXPECT_TRUE(boxes_.Shown().empty());
}

TEST_F(PcCopyTest, FolderMoveBracketsTheDrivesAtTheFrame) {
    FakePc::Mkdir(pc_.home + "/src/sub");
    pc_.Write(pc_.home + "/src/sub/f.txt", "f");
    struct Frame : QObject {
        std::vector<std::pair<unsigned, uintptr_t>> got;
        bool event(QEvent* event) override {
            if (auto* m = dynamic_cast<platform::ui::PostedMessage*>(event)) {
                got.emplace_back(m->message() - platform::ui::WM_USER, m->wparam());
                return true;
            }
            return QObject::event(event);
        }
    } frame;
    b_->SetMainFrame(&frame);
    ASSERT_TRUE(Drop("sub", "dst", 1));
    WaitForCopy();
    Pump(50);
    EXPECT_TRUE(fs::exists(pc_.home + "/dst/sub/f.txt"));
    EXPECT_FALSE(fs::exists(pc_.home + "/src/sub"));
    using P = std::pair<unsigned, uintptr_t>;
    EXPECT_EQ(
        frame.got,
        (std::vector<P>{
            {11, FakePc::kHome}, {11, FakePc::kHome}, {12, FakePc::kHome}, {12, FakePc::kHome}}));
}

TEST_F(PcCopyTest, AVanishedFileIsReportedAndNothingStarts) {
    pc_.Write(pc_.home + "/src/gone.txt");
    QTreeWidgetItem* dragged = PcItem(*a_, pc_.home, {"src", "gone.txt"});
    QTreeWidgetItem* target = PcItem(*b_, pc_.home, {"dst"});
    fs::remove(pc_.home + "/src/gone.txt");
    b_->DropItem(a_.get(), dragged, target, 2);
    EXPECT_FALSE(b_->CopyRunning());
    EXPECT_TRUE(b_->DragEnabled());
    ASSERT_EQ(boxes_.Shown().size(), 1u);
    EXPECT_NE(boxes_.Shown()[0].text.find("Cannot open file"), std::string::npos);
    EXPECT_FALSE(fs::exists(pc_.home + "/dst/gone.txt"));
}

TEST_F(PcCopyTest, PointsConvertedOnTheWayArriveWithTheQxfExtension) {
    pc_.Write(pc_.home + "/src/site.ovx",
              "#OVIX-TEXT 1\r\n5 version=1 converter=\"x\"\r\n6 length_unit=10\r\n"
              "8 target=\"P\"\r\n34 name=\"P1\" easting=1.2 northing=-3.4 height=0\r\n#END\r\n");
    boxes_.Answer(platform::IDYES);  // "Convert to QXF format?"
    ASSERT_TRUE(Drop("site.ovx", "QXF", 2));
    WaitForCopy();
    EXPECT_GT(fs::file_size(pc_.home + "/QXF/site.QXF"), 0u);
    EXPECT_FALSE(fs::exists(pc_.home + "/QXF/site.ovx"));
    EXPECT_TRUE(fs::exists(pc_.home + "/src/site.ovx"));
    for (const auto& entry : fs::directory_iterator(platform::TempDir()))
        EXPECT_EQ(entry.path().filename().string().find("site"), std::string::npos);

    // No to the location warning: nothing copied and dragging still allowed.
    pc_.Write(pc_.home + "/src/p.qxf", "*110001+0000000000000P12 81..18+000");
    boxes_.Answer(platform::IDNO);
    EXPECT_FALSE(Drop("p.qxf", "dst", 2));
    EXPECT_TRUE(b_->DragEnabled());
}

TEST_F(PcCopyTest, MoveAndCopyCommandsAskTheOtherPaneAndCopyThere) {
    platform::ui::Document document;
    document.AddView(a_.get());
    document.AddView(b_.get());
    pc_.Write(pc_.home + "/src/locked.txt", "l");
    QTreeWidgetItem* locked = PcItem(*a_, pc_.home, {"src", "locked.txt"});
    ASSERT_TRUE(locked);
    V::SetItemFlags(locked, V::kReadOnlyFileData);  // as listed for a file the user may not write
    a_->setCurrentItem(locked);
    b_->setCurrentItem(PcItem(*b_, pc_.home, {"dst"}));
    // Not deletable: copy only.
    EXPECT_EQ(EnabledOf(*a_, travan::ID_MOVE), false);
    EXPECT_EQ(EnabledOf(*a_, travan::ID_COPY), true);
    EXPECT_EQ(EnabledOf(*a_, travan::ID_VIEW_FILE), true);
    EXPECT_EQ(EnabledOf(*b_, travan::ID_VIEW_FILE), false);  // a folder
    EXPECT_TRUE(a_->OnCmdMsg(travan::ID_COPY));
    EXPECT_TRUE(b_->CopyRunning());  // the other pane runs the drop
    WaitForCopy();
    EXPECT_TRUE(fs::exists(pc_.home + "/dst/locked.txt"));
    EXPECT_TRUE(fs::exists(pc_.home + "/src/locked.txt"));
    document.RemoveView(a_.get());
    document.RemoveView(b_.get());
}

// The file information dialog, read while it is up.
TEST_F(PcCopyTest, FileInformationNamesTypeAndFormatByKind) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* type;
        const char* format;
    };
    const Case cases[] = {
        {"notes.txt", "hello", "TXT File", "Unkown format"},
        {"NOEXT", "hello", "Unkown format", "Unkown format"},
        {"p.qxf", "*110001+0000000000000P12 81..18+000", "Fixed points/mesurements file", "QXF"},
        {"l.cde", "@new_lst_orig\r\n", "Code", "Code/Ascii"},
        {"f.frt", "x\r\n@frt_orig\r\n", "Format files", "Format/Ascii"},
    };
    for (const Case& c : cases) {
        pc_.Write(pc_.home + "/src/" + c.name, c.bytes);
        a_->setCurrentItem(PcItem(*a_, pc_.home, {"src", c.name}));
        ASSERT_EQ(EnabledOf(*a_, travan::ID_FILE_INFO), true) << c.name;
        CFileInfoDlg* seen = nullptr;
        std::string type, format, caption, size;
        const QPointer<QTimer> watch =
            platform::testing::OnModal<CFileInfoDlg>([&](CFileInfoDlg& dialog) {
                seen = &dialog;
                type = dialog.m_strType;
                format = dialog.m_strFormat;
                caption = dialog.m_strCaption;
                size = dialog.m_strSize;
                dialog.reject();
            });
        a_->OnFileInformation();
        delete watch;
        ASSERT_TRUE(seen) << c.name;
        EXPECT_EQ(type, c.type) << c.name;
        EXPECT_EQ(format, c.format) << c.name;
        EXPECT_EQ(caption, std::string(c.name) + " Attribute");
        EXPECT_EQ(size, std::to_string(c.bytes.size()) + " bytes");
    }
}

}  // namespace
