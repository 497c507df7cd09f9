// The K7 firmware kind dialog as the transfer-files command shows it on a VK70: kind buttons,
// the file dialog's filter and default extension, Start disabled until a path, the remembered
// folder, and the hand-off (the kind code to the document, the posted start, the engine of the
// kind). The file dialog is the real Qt one where a test looks at what the user meets.
#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

#include "platform/profile.h"
#include "platform/testing/qt_modal.h"
#include "platform/ui/control_id.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/snapshot.h"
#include "upload/app/dialogs/k7_firmware_dialog.h"
#include "upload/app/engine_link/program_parts.h"
#include "upload/app/ulmar_strings.h"
#include "upload/app/view/tests/view_fixture.h"
#include "upload/engine/k7_boot_download.h"
#include "upload/engine/k7_edm_download.h"
#include "upload/engine/k7_engines.h"
#include "upload/engine/k7_smm_download.h"

namespace ulmar::test {
namespace {

using platform::ui::Control;

// The engine class MakeK7Engine gives a code, with the kind its code made of it.
std::string EngineOf(int code) {
    const std::unique_ptr<CK7Download> engine = MakeK7Engine(code);
    if (auto* lcd = dynamic_cast<CK7LCMDL*>(engine.get()))
        return "CK7LCMDL " + std::to_string(lcd->m_nTargetKind);
    if (auto* smm = dynamic_cast<CK7SMMDL*>(engine.get()))
        return "CK7SMMDL " + std::to_string(smm->m_nTargetKind);
    if (auto* boot = dynamic_cast<CK7BootDL*>(engine.get()))
        return "CK7BootDL " + std::to_string(boot->m_nBootKind);
    if (dynamic_cast<CK7EdmDL*>(engine.get())) return "CK7EdmDL";
    return engine ? "CK7Download" : "none";
}

class RecordingK7 : public CK7Download {
public:
    RecordingK7(Calls& calls, bool answers) : calls_(calls), answers_(answers) {}
    bool CheckBeforeTransfer() override {
        calls_.push_back("check");
        return answers_;
    }
    void SetTargetKind(int code) override {
        calls_.push_back("SetTargetKind " + std::to_string(code));
    }
    short Download(int) override {
        calls_.push_back("Download " + std::to_string(m_nInstrumentKind) + " " + m_strFileList);
        return 0;
    }

private:
    Calls& calls_;
    bool answers_;
};

class K7DialogTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        InstallProgramParts();
        // The real dialogs, engines that say which engine the code selects.
        SetEngineFactory({nullptr, [this](int code) -> std::unique_ptr<CK7Download> {
                              calls_.push_back("new " + EngineOf(code));
                              return std::make_unique<RecordingK7>(calls_, answers_);
                          }});
        Register("VK70");
        ASSERT_TRUE(Start());
        ASSERT_EQ(Doc()->m_nInstrumentKind, kKindVK70);
        folder_ = root_ + "/firmware";
        ASSERT_TRUE(platform::MakeDirs(folder_));
    }
    // Runs the transfer-files command; `user` acts in the K7 dialog while it is up.
    void RunCommand(const std::function<void(CFDialogK7&)>& user) {
        bool seen = false;
        const QPointer<QTimer> watch =
            platform::testing::OnModal<CFDialogK7>([&](CFDialogK7& dialog) {
                seen = true;
                user(dialog);
                if (dialog.isVisible()) static_cast<QDialog&>(dialog).reject();
            });
        Command(ID_FILE_OPEN)->trigger();
        delete watch.data();
        EXPECT_TRUE(seen) << "no K7 dialog";
    }
    std::string LastDirectory() const {
        return platform::GetProfileString(Doc()->m_strSettingsFile, "LAST_DIRECTORY", "Path",
                                          "<none>");
    }
    static void Press(QWidget& dialog, int id) { Control<QAbstractButton>(&dialog, id)->click(); }
    static QString PathBox(QWidget& dialog) {
        return Control<QLineEdit>(&dialog, CFDialogK7::IDC_PATH)->text();
    }
    static bool StartEnabled(QWidget& dialog) {
        return Control<QAbstractButton>(&dialog, platform::IDOK)->isEnabled();
    }
    std::string Write(const std::string& name) {
        const std::string path = folder_ + "/" + name;
        EXPECT_TRUE(platform::WriteFileAtomically(path, "image"));
        return path;
    }

    std::string folder_;
    bool answers_ = true;  // whether the instrument answers the check before a transfer
};

// Start has a temporary engine of the main firmware check the instrument first.
const Calls kChecked{"new CK7Download", "check"};

TEST_F(K7DialogTest, EachKindButtonWritesItsCodeAndStartsItsEngine) {
    const struct {
        int button;
        const char* label;
        int code;
        const char* extension;
        const char* first_filter;
        std::string engine;
    } kinds[] = {
        {1225, "Firmware", 888, "fw", "fw file (*.fw)|*.fw|", "CK7Download"},
        {1226, "EDMSYS", 670, "sysfw", "edm sys file(*.sysfw)|*.sysfw|", "CK7EdmDL"},
        {1227, "EDMLOADER", 672, "ldfw", "edm loader file(*.ldfw)|*.ldfw|", "CK7EdmDL"},
        {1228, "EDMGAMMA", 671, "gamfw", "edm gamma file(*.gamfw)|*.gamfw|", "CK7EdmDL"},
        {1229, "SMM", 999, "hex", "smm sys file(*.hex)|*.hex|", "CK7SMMDL 0"},
        {1230, "LCD", 777, "hex", "smm sys file(*.hex)|*.hex|", "CK7LCMDL 1"},
        {1231, "XLDR", 555, "xldr", "xldr file (*.xldr)|*.xldr|", "CK7BootDL 0"},
        {1232, "IPL", 556, "ipl", "ipl file (*.ipl)|*.ipl|", "CK7BootDL 1"},
    };
    std::string smm_filter;
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.label);
        calls_.clear();
        platform::ui::ScriptedFileDialogs files;
        const std::string path = folder_ + "/" + kind.label + ".bin";
        files.Answer(path);
        RunCommand([&](CFDialogK7& dialog) {
            auto* button = Control<QAbstractButton>(&dialog, kind.button);
            EXPECT_EQ(button->text().toStdString(), kind.label);
            button->click();
            Press(dialog, CFDialogK7::IDC_BROWSE);
            EXPECT_TRUE(StartEnabled(dialog));
            EXPECT_FALSE(platform::ui::SaveSnapshot(
                             &dialog, QString("k7_firmware_dialog_%1").arg(kind.label))
                             .isEmpty());
            Press(dialog, platform::IDOK);
        });
        ASSERT_EQ(files.Shown().size(), 1u);
        const platform::ui::FileDialogRequest& request = files.Shown()[0];
        EXPECT_TRUE(request.open);
        EXPECT_EQ(request.default_extension, kind.extension);
        EXPECT_EQ(request.filter.rfind(kind.first_filter, 0), 0u) << request.filter;
        EXPECT_TRUE(request.filter.ends_with("|All files (*.*)|*.*||")) << request.filter;
        if (kind.code == 999) smm_filter = request.filter;
        if (kind.code == 777) {
            EXPECT_EQ(request.filter, smm_filter);  // they differ by code only
        }

        // The view has stored the path; the engine starts once the posted start is handled.
        EXPECT_EQ(Doc()->m_nK7FirmwareKind, kind.code);
        EXPECT_EQ(Doc()->m_strFileList, path);
        EXPECT_EQ(calls_, kChecked);
        QCoreApplication::processEvents();
        Calls expected = kChecked;
        expected.push_back("new " + kind.engine);
        if (kind.engine == "CK7EdmDL")
            expected.push_back("SetTargetKind " + std::to_string(kind.code));
        expected.push_back("Download 6 " + path);
        EXPECT_EQ(calls_, expected);
    }
}

TEST_F(K7DialogTest, TheFileDialogStartsInTheRememberedFolderWithTheKindsFilter) {
    const std::string edm = Write("edm.sysfw");
    Write("main.fw");
    ASSERT_TRUE(
        platform::WriteProfileString(Doc()->m_strSettingsFile, "LAST_DIRECTORY", "Path", folder_));
    // The user meets Qt's own file dialog: `answer` acts in it.
    const auto browse = [](CFDialogK7& dialog, const std::function<void(QFileDialog&)>& answer) {
        QTimer::singleShot(0, [&] {
            auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(files, nullptr) << "no file dialog";
            EXPECT_TRUE(files->testOption(QFileDialog::DontUseNativeDialog));
            answer(*files);
        });
        Press(dialog, CFDialogK7::IDC_BROWSE);
    };
    RunCommand([&](CFDialogK7& dialog) {
        Press(dialog, 1226);  // EDMSYS
        browse(dialog, [&](QFileDialog& files) {
            EXPECT_EQ(files.directory().absolutePath().toStdString(), folder_);
            EXPECT_EQ(files.selectedNameFilter(), "edm sys file(*.sysfw)");
            EXPECT_EQ(files.nameFilters().size(), 8);
            EXPECT_EQ(files.nameFilters().last(), "All files (*.*)");
            EXPECT_EQ(files.defaultSuffix(), "sysfw");
            files.selectFile("edm.sysfw");
            static_cast<QDialog&>(files).accept();
        });
        EXPECT_EQ(PathBox(dialog).toStdString(), edm);
        EXPECT_TRUE(StartEnabled(dialog));

        // A file dialog ended with Cancel empties the box and disables Start again.
        browse(dialog, [](QFileDialog& files) { files.reject(); });
        EXPECT_TRUE(PathBox(dialog).isEmpty());
        EXPECT_FALSE(StartEnabled(dialog));

        // Chosen again, then the kind changed: the path stays and the kind of Start counts.
        browse(dialog, [](QFileDialog& files) {
            files.selectFile("edm.sysfw");
            static_cast<QDialog&>(files).accept();
        });
        Press(dialog, 1230);  // LCD
        EXPECT_EQ(PathBox(dialog).toStdString(), edm);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(&dialog, &enter);
    });
    EXPECT_EQ(Doc()->m_nK7FirmwareKind, 777);
    EXPECT_EQ(Doc()->m_strFileList, edm);
    EXPECT_EQ(LastDirectory(), folder_);  // the folder, not the file
    QCoreApplication::processEvents();
    EXPECT_EQ(calls_, (Calls{"new CK7Download", "check", "new CK7LCMDL 1", "Download 6 " + edm}));
}

TEST_F(K7DialogTest, CancelStoresTheFolderButWritesAndStartsNothing) {
    platform::ui::ScriptedFileDialogs files;
    const std::string path = Write("main.fw");
    files.Answer(path);
    Doc()->m_strFileList = "kept";
    RunCommand([&](CFDialogK7& dialog) {
        // The first opening: "Firmware", an empty box, Start disabled; Enter starts nothing.
        EXPECT_TRUE(Control<QAbstractButton>(&dialog, 1225)->isChecked());
        EXPECT_EQ(dialog.SelectedKindButton(), 1225);
        EXPECT_TRUE(PathBox(dialog).isEmpty());
        EXPECT_FALSE(StartEnabled(dialog));
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(&dialog, &enter);
        EXPECT_TRUE(dialog.isVisible());

        Press(dialog, 1231);
        Press(dialog, CFDialogK7::IDC_BROWSE);
        ASSERT_TRUE(StartEnabled(dialog));
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(&dialog, &escape);
        EXPECT_FALSE(dialog.isVisible());
    });
    EXPECT_EQ(LastDirectory(), folder_);
    EXPECT_EQ(Doc()->m_nK7FirmwareKind, 0);
    EXPECT_EQ(Doc()->m_strFileList, "kept");
    QCoreApplication::processEvents();
    EXPECT_TRUE(calls_.empty());
    EXPECT_EQ(GetActiveFlag(), 1u);  // neither dialog touches "Active"
}

// An instrument that does not answer the check: the dialog ends as a Cancel once the engine's box
// is up, and nothing is written or started.
TEST_F(K7DialogTest, AStartTheInstrumentDoesNotAnswerWritesAndStartsNothing) {
    platform::ui::ScriptedFileDialogs files;
    files.Answer(Write("main.fw"));
    Doc()->m_strFileList = "kept";
    answers_ = false;
    bool closed = false;
    RunCommand([&](CFDialogK7& dialog) {
        Press(dialog, CFDialogK7::IDC_BROWSE);
        Press(dialog, platform::IDOK);
        closed = !dialog.isVisible();
    });
    EXPECT_TRUE(closed);
    EXPECT_EQ(Doc()->m_nK7FirmwareKind, 0);
    EXPECT_EQ(Doc()->m_strFileList, "kept");
    QCoreApplication::processEvents();
    EXPECT_EQ(calls_, kChecked);
}

}  // namespace
}  // namespace ulmar::test
