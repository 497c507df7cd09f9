// The serial instruments' file dialog as the transfer-files command shows it on an LVQ: the
// serial check and the one remote-call connection against the simulated level on the selected
// port, the scan of the folder's version-record files, the component lines, the files of the
// chosen components, the result text, the remembered folder and the posted start.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>

#include "platform/files.h"
#include "platform/profile.h"
#include "platform/testing/qt_modal.h"
#include "platform/testing/scaled_clock.h"
#include "platform/ui/control_id.h"
#include "platform/ui/snapshot.h"
#include "platform/unique_fd.h"
#include "tools/instrument_sim/harness/instrument_runner.h"
#include "tools/instrument_sim/harness/pty_pair.h"
#include "tools/instrument_sim/rpc/loader.h"
#include "tools/instrument_sim/rpc/programs.h"
#include "tools/instrument_sim/serial/level_instrument.h"
#include "upload/app/dialogs/serial_file_dialog.h"
#include "upload/app/engine_link/program_parts.h"
#include "upload/app/ulmar_strings.h"
#include "upload/app/view/tests/view_fixture.h"
#include "upload/engine/tests/upload_files.h"

namespace ulmar::test {
namespace {

using platform::ui::Control;
using Lines = std::vector<std::string>;

// A serial instrument the dialog serves: its registered name, the simulator's model, and the
// name and number it identifies itself with.
struct SerialInstrument {
    const char* registered;
    instrument_sim::SerialModel model;
    const char* name;
    const char* number;
    int kind;
};
constexpr SerialInstrument kLevel{"LVQ", instrument_sim::SerialModel::LVQ, "LVQ1", "100815",
                                  kKindLVQ};
constexpr SerialInstrument kVks600{"VKS600", instrument_sim::SerialModel::VKS600, "VKS601",
                                   "601234", kKindVKS600};

void PrintTo(const SerialInstrument& instrument, std::ostream* out) {
    *out << instrument.registered;
}

class SerialDialogTest : public ViewTest {
protected:
    explicit SerialDialogTest(const SerialInstrument& instrument = kLevel)
        : instrument_(instrument) {}
    void SetUp() override {
        ViewTest::SetUp();
        ASSERT_TRUE(pty_.Ok()) << pty_.Error();
        // COM3 is the simulated level's line.
        ASSERT_NO_FATAL_FAILURE(MapCom3(pty_.SlavePath()));
        programs_.Install(sim_.RemoteCalls());
        loader_.Install(sim_.RemoteCalls());
        ASSERT_TRUE(runner_.Start());
        InstallProgramParts();
        // The check and the connection are the real engine's; the upload only records.
        SetEngineFactory({[this]() -> std::unique_ptr<CKRVDownload> {
                              if (++engines_made_ <= 2 || real_upload_)
                                  return std::make_unique<CKRVDownload>();
                              calls_.push_back("new engine");
                              return std::make_unique<RecordingEngine>(calls_, 0, nullptr);
                          },
                          nullptr});
        Register(instrument_.registered, "COM3", "9600");
        folder_ = root_ + "/loader";
        ASSERT_TRUE(platform::MakeDirs(folder_ + "/older"));
        ASSERT_TRUE(Start());
    }
    void TearDown() override {
        app_.reset();
        runner_.Stop();
        ViewTest::TearDown();
    }
    void Write(const std::string& name, const std::string& bytes) {
        ASSERT_TRUE(platform::WriteFileAtomically(folder_ + "/" + name, bytes));
    }
    // A version-record file for the simulated instrument (its name and number) unless told
    // other.
    void WriteVersionFile(const std::string& name, int16_t major, int16_t minor, int16_t build,
                          const std::string& description, const Lines& files,
                          const Lines& names = {}, const Lines& numbers = {}) {
        Write(name, LoaderVersionFile(major, minor, build, description, files,
                                      names.empty() ? Lines{instrument_.name} : names,
                                      numbers.empty() ? Lines{instrument_.number} : numbers));
    }
    void StoreLastFolder(const std::string& folder) {
        ASSERT_TRUE(platform::WriteProfileString(Doc()->m_strSettingsFile, "LAST_DIRECTORY", "Path",
                                                 folder));
    }
    std::string LastFolder() const {
        return platform::GetProfileString(Doc()->m_strSettingsFile, "LAST_DIRECTORY", "Path",
                                          "None");
    }
    // Runs the transfer-files command; `user` acts in the dialog once it is up (the check before
    // it handles events while it talks to the instrument).
    void RunCommand(const std::function<void(CFDlgKrv100&)>& user) {
        shown_ = false;
        const QPointer<QTimer> watch =
            platform::testing::OnModal<CFDlgKrv100>([&](CFDlgKrv100& dialog) {
                shown_ = true;
                user(dialog);
                if (dialog.isVisible()) dialog.StandardCancel()->click();  // never leave it up
            });
        Command(ID_FILE_OPEN)->trigger();
        delete watch.data();  // a dialog that never showed leaves no watch to a later test
    }
    static QListWidget* List(CFDlgKrv100& dialog, int id) {
        return Control<QListWidget>(&dialog, id);
    }
    static Lines Texts(QListWidget* list) {
        Lines lines;
        for (int i = 0; i < list->count(); ++i)
            lines.push_back(list->item(i)->text().toStdString());
        return lines;
    }
    static bool TransferEnabled(CFDlgKrv100& dialog) {
        return Control<QAbstractButton>(&dialog, platform::IDOK)->isEnabled();
    }
    // Clicks the component line `line`, as the user toggles it.
    static void Toggle(CFDlgKrv100& dialog, const std::string& line) {
        QListWidget* list = List(dialog, CFDlgKrv100::IDC_COMPONENTS);
        const auto items = list->findItems(QString::fromStdString(line), Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << line;
        items[0]->setSelected(!items[0]->isSelected());
    }
    static void Key(QWidget* target, int key) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
    }

    // The serial check's fixed waits pass quickly.
    platform::testing::ScaledClock clock_;
    platform::ScopedClock scoped_clock_{clock_};
    instrument_sim::PtyPair pty_;
    const SerialInstrument instrument_;
    instrument_sim::LevelInstrument sim_{root_ + "/level", instrument_.model};
    instrument_sim::InstrumentRunner runner_{pty_, sim_, 5};
    instrument_sim::rpc::ProgramModel programs_{sim_.Model()};
    instrument_sim::rpc::LoaderModel loader_{sim_.Model(), programs_};
    int engines_made_ = 0;
    bool real_upload_ = false;  // the upload too goes to the real engine
    std::string folder_;
    bool shown_ = false;
};

TEST_F(SerialDialogTest, OffersTheFittingFilesAndTransfersTheChosenComponentsFiles) {
    StoreLastFolder(folder_);
    for (const char* file : {"A.LDR", "SHARED.LDR", "B.LDR", "C.LDR"}) Write(file, "loader");
    WriteVersionFile("a.ver", 2, 5, 0, "NAME", {"A.LDR", "SHARED.LDR"});
    WriteVersionFile("b.ver", 1, 2, 0x4231, "BASE", {"SHARED.LDR", "B.LDR"});
    // Another instrument's, another number's, and names that would leave the folder.
    WriteVersionFile("other.ver", 3, 0, 0, "OTHER", {"C.LDR"}, {"VKS601"});
    WriteVersionFile("number.ver", 3, 0, 0, "NUMBER", {"C.LDR"}, {"LVQ1"}, {"601234"});
    WriteVersionFile("escape.ver", 3, 0, 0, "ESCAPE", {"C.LDR", "../secret"});
    WriteVersionFile("missing.ver", 3, 0, 0, "MISSING", {"GONE.LDR"});
    Write("notes.txt", "no version record");

    RunCommand([&](CFDlgKrv100& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "upload files");
        EXPECT_EQ(AfxGetApp()->m_strInstrumentName, "LVQ1");
        EXPECT_EQ(dialog.Folder(), folder_);
        EXPECT_EQ(Control<QLabel>(&dialog, CFDlgKrv100::IDC_FOLDER_TEXT)->text().toStdString(),
                  folder_);
        EXPECT_EQ(Texts(List(dialog, CFDlgKrv100::IDC_FOLDERS)), (Lines{"..", "older"}));
        EXPECT_EQ(Texts(List(dialog, CFDlgKrv100::IDC_COMPONENTS)),
                  (Lines{"BASE Version 1.02.B1", "NAME Version 2.05.0"}));
        EXPECT_FALSE(List(dialog, CFDlgKrv100::IDC_UPLOAD_FILES)->isVisible());
        EXPECT_FALSE(TransferEnabled(dialog));
        EXPECT_FALSE(platform::ui::SaveSnapshot(&dialog, "serial_file_dialog").isEmpty());

        // The files in list order, a shared one once, where it first stands.
        Toggle(dialog, "NAME Version 2.05.0");
        Toggle(dialog, "BASE Version 1.02.B1");
        EXPECT_EQ(Texts(List(dialog, CFDlgKrv100::IDC_UPLOAD_FILES)),
                  (Lines{"SHARED.LDR", "B.LDR", "A.LDR"}));
        EXPECT_TRUE(TransferEnabled(dialog));
        Toggle(dialog, "NAME Version 2.05.0");
        Toggle(dialog, "BASE Version 1.02.B1");
        EXPECT_TRUE(Texts(List(dialog, CFDlgKrv100::IDC_UPLOAD_FILES)).empty());
        EXPECT_FALSE(TransferEnabled(dialog));
        Key(&dialog, Qt::Key_Return);  // Transfer is disabled: nothing happens
        EXPECT_TRUE(dialog.isVisible());

        Toggle(dialog, "NAME Version 2.05.0");
        Control<QAbstractButton>(&dialog, platform::IDOK)->click();
    });
    ASSERT_TRUE(shown_);
    // The identification went over the serial line, the remote-call connection after it.
    EXPECT_FALSE(sim_.Serial().Snapshot().lines.empty());
    EXPECT_EQ(Doc()->m_strFileList, folder_ + ">A.LDR>SHARED.LDR");
    EXPECT_EQ(Doc()->m_nInstrumentKind, kKindLVQ);
    EXPECT_EQ(LastFolder(), folder_);
    EXPECT_TRUE(calls_.empty()) << "the start is posted";
    QCoreApplication::processEvents();
    EXPECT_EQ(calls_, (Calls{"new engine", "Download 1 3/9600/5/" + folder_ + ">A.LDR>SHARED.LDR",
                             "delete"}));
}

class SerialLoaderTest : public SerialDialogTest,
                         public ::testing::WithParamInterface<SerialInstrument> {
protected:
    SerialLoaderTest() : SerialDialogTest(GetParam()) {}
};

// The posted start runs the real engine's upload: the chosen loader file goes through the
// instrument's system loader, line by line, on an LVQ and on a VKS600.
TEST_P(SerialLoaderTest, TheChosenLoaderFileGoesThroughTheSystemLoader) {
    real_upload_ = true;
    StoreLastFolder(folder_);
    const std::string body = SRecordBody(std::string(2000, 'p'), 0x4000);
    Write("PROG.LDR", SystemLoaderFile(211, 1, 4, "PROG", body));
    WriteVersionFile("prog.ver", 1, 4, 0, "PROG", {"PROG.LDR"});
    RunCommand([&](CFDlgKrv100& dialog) {
        EXPECT_EQ(AfxGetApp()->m_strInstrumentName, instrument_.name);
        EXPECT_EQ(AfxGetApp()->m_strInstrumentNumber, instrument_.number);
        Toggle(dialog, "PROG Version 1.04.0");
        Control<QAbstractButton>(&dialog, platform::IDOK)->click();
    });
    ASSERT_TRUE(shown_);
    EXPECT_EQ(Doc()->m_nInstrumentKind, instrument_.kind);
    QCoreApplication::processEvents();
    EXPECT_EQ(loader_.FirmwareLines("system").size(),
              size_t(std::count(body.begin(), body.end(), '\n')));
    EXPECT_FALSE(loader_.InSystemLoader());
    // The power question, then the success.
    std::vector<unsigned> ids;
    for (const auto& box : boxes_.Shown()) ids.push_back(box.string_id);
    EXPECT_EQ(ids, (std::vector<unsigned>{IDS_POWER_NOTICE, IDS_ALL_FILES_UPLOADED}));
}

INSTANTIATE_TEST_SUITE_P(Kinds, SerialLoaderTest, ::testing::Values(kLevel, kVks600),
                         [](const auto& info) { return std::string(info.param.registered); });

TEST_F(SerialDialogTest, RecoveryModeOffersEveryVersionFileAndAFolderChangeScansAgain) {
    StoreLastFolder(folder_);
    Write("C.LDR", "loader");
    WriteVersionFile("other.ver", 3, 0, 0, "OTHER", {"C.LDR"}, {"VKS601"}, {"601234"});
    ASSERT_TRUE(platform::WriteFileAtomically(
        folder_ + "/older/old.ver",
        LoaderVersionFile(1, 0, 0x4100, "OLD", {"OLD.LDR"}, {"LVQ1"}, {"100815"})));
    ASSERT_TRUE(platform::WriteFileAtomically(folder_ + "/older/OLD.LDR", "loader"));
    app_->m_bRecoveryMode = 1;

    RunCommand([&](CFDlgKrv100& dialog) {
        EXPECT_EQ(Texts(List(dialog, CFDlgKrv100::IDC_COMPONENTS)),
                  (Lines{"OTHER Version 3.00.0"}));
        // Into "older": a build with a zero low byte shows one character.
        QListWidget* folders = List(dialog, CFDlgKrv100::IDC_FOLDERS);
        emit folders->itemActivated(folders->findItems("older", Qt::MatchExactly).at(0));
        EXPECT_EQ(dialog.Folder(), folder_ + "/older");
        EXPECT_EQ(Texts(List(dialog, CFDlgKrv100::IDC_COMPONENTS)), (Lines{"OLD Version 1.00.A"}));
        EXPECT_FALSE(TransferEnabled(dialog));
        Toggle(dialog, "OLD Version 1.00.A");
        // Enter in the "disk" list moves the focus and keeps the dialog; Esc there too.
        auto* drives = Control<QComboBox>(&dialog, CFDlgKrv100::IDC_DRIVES);
        EXPECT_GE(drives->findText("/"), 0);
        QApplication::setActiveWindow(&dialog);
        drives->setFocus();
        ASSERT_TRUE(drives->hasFocus());
        Key(drives, Qt::Key_Return);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_FALSE(drives->hasFocus());
        drives->setFocus();
        Key(drives, Qt::Key_Escape);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_FALSE(drives->hasFocus());
        // Esc elsewhere cancels.
        Key(List(dialog, CFDlgKrv100::IDC_COMPONENTS), Qt::Key_Escape);
        EXPECT_FALSE(dialog.isVisible());
    });
    ASSERT_TRUE(shown_);
    EXPECT_EQ(LastFolder(), folder_ + "/older") << "Cancel stores the folder too";
    QCoreApplication::processEvents();
    EXPECT_TRUE(calls_.empty());
}

TEST_F(SerialDialogTest, NoInstrumentEndsTheDialogBeforeItShowsAndStoresNothing) {
    sim_.Serial().SetSilent(true);
    StoreLastFolder(folder_);
    RunCommand([](CFDlgKrv100&) {});
    EXPECT_FALSE(shown_);
    const auto shown = boxes_.Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].string_id, IDS_INSTRUMENT_NOT_FOUND);
    EXPECT_EQ(engines_made_, 1) << "no connection after a failed check";
    EXPECT_EQ(LastFolder(), folder_);
    QCoreApplication::processEvents();
    EXPECT_TRUE(calls_.empty());
    EXPECT_EQ(Doc()->m_nInstrumentKind, kKindLVQ) << "the start-up's kind, untouched";
}

// The level answers its serial commands but no remote call: the connection's failure is
// reported once, the dialog still comes up (the outcome is not used), and the line is closed
// again while it shows.
TEST_F(SerialDialogTest, AFailedConnectionIsReportedAndTheDialogStillComesUp) {
    sim_.RemoteCalls().InjectFault(instrument_sim::rpc::Fault::Silence, 1000);
    StoreLastFolder(folder_);
    bool line_open = true;
    RunCommand([&](CFDlgKrv100&) { line_open = pty_.SlaveOpenElsewhere(); });
    ASSERT_TRUE(shown_);
    std::vector<std::string> captions;
    for (const auto& box : boxes_.Shown()) captions.push_back(box.caption);
    EXPECT_EQ(captions, (std::vector<std::string>{"COM_OpenConnection"}));
    EXPECT_FALSE(line_open) << "the port stayed open under the dialog";
}

// A named pipe among the folder's files: the scan passes it by instead of waiting for a
// writer, and the version-record file beside it is offered.
TEST_F(SerialDialogTest, AFolderWithANamedPipeIsScannedWithoutWaitingForIt) {
    StoreLastFolder(folder_);
    Write("A.LDR", "loader");
    WriteVersionFile("a.ver", 2, 5, 0, "NAME", {"A.LDR"});
    const std::string pipe = folder_ + "/pipe.ver";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // Should the scan wait on the pipe, a writer comes after a while and lets it go on.
    std::atomic<bool> scanned{false}, released{false};
    std::thread writer([&] {
        for (int i = 0; i < 100 && !scanned; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (scanned) return;
        released = true;
        const platform::UniqueFd end(::open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
    });
    Lines components;
    RunCommand([&](CFDlgKrv100& dialog) {
        scanned = true;
        components = Texts(List(dialog, CFDlgKrv100::IDC_COMPONENTS));
    });
    scanned = true;
    writer.join();
    ASSERT_TRUE(shown_);
    EXPECT_FALSE(released) << "the scan waited on the pipe";
    EXPECT_EQ(components, (Lines{"NAME Version 2.05.0"}));
}

// A deep folder does not widen the dialog past the screen: its text is shortened, and the
// whole folder stands in the tip.
TEST_F(SerialDialogTest, ADeepFolderKeepsTheDialogOnTheScreen) {
    std::string deep = folder_;
    for (int i = 0; i < 8; ++i) deep += "/" + std::string(48, char('a' + i));
    ASSERT_TRUE(platform::MakeDirs(deep));
    StoreLastFolder(deep);
    RunCommand([&](CFDlgKrv100& dialog) {
        EXPECT_EQ(dialog.Folder(), deep);
        auto* text = Control<QLabel>(&dialog, CFDlgKrv100::IDC_FOLDER_TEXT);
        EXPECT_EQ(text->toolTip().toStdString(), deep);
        EXPECT_LT(dialog.sizeHint().width(), 1000);
        EXPECT_FALSE(platform::ui::SaveSnapshot(&dialog, "serial_file_dialog_deep").isEmpty());
    });
    ASSERT_TRUE(shown_);
}

TEST(SerialDialogLines, ComponentLinesAndCommaLists) {
    const struct {
        int major, minor, build;
        const char* line;
    } cases[] = {{2, 5, 0, "D Version 2.05.0"},
                 {12, 34, 0x4231, "D Version 12.34.B1"},
                 {1, 0, 0x0031, "D Version 1.00."},
                 {1, 0, 0x4100, "D Version 1.00.A"}};
    for (const auto& c : cases) {
        CTheoComponent component;
        component.SetWithBuild(CT_CONFIGURATION, "F", "D", c.major, c.minor, c.build, "");
        EXPECT_EQ(CFDlgKrv100::ComponentLine(component), c.line);
    }
    EXPECT_EQ(CFDlgKrv100::CountTokens(""), 0);
    EXPECT_EQ(CFDlgKrv100::CountTokens("A"), 1);
    EXPECT_EQ(CFDlgKrv100::CountTokens("A,,B"), 3);
    std::string text = "A,B";
    EXPECT_EQ(CFDlgKrv100::PopToken(text), "A");
    EXPECT_EQ(CFDlgKrv100::PopToken(text), "B");
    EXPECT_EQ(text, "");
}

}  // namespace
}  // namespace ulmar::test
