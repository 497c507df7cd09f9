// The windows of the remote-call instruments as a user meets them, on the real widgets
// offscreen: the program started as the launcher starts it, its real engine and windows
// installed, and the simulated instrument on the far end of the pseudo-terminal that COM3
// names. The view's commands open the content sheet, the deletion dialogs and the memory
// dialog; what they show and what they change is read back from the simulator.
#include <atomic>

#include <QAbstractButton>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "instrument_rpc/garvik107.h"
#include "platform/testing/qt_modal.h"
#include "platform/testing/scaled_clock.h"
#include "platform/ui/control_id.h"
#include "platform/ui/help.h"
#include "platform/ui/qt_message_box.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/snapshot.h"
#include "tools/instrument_sim/harness/instrument_runner.h"
#include "tools/instrument_sim/harness/pty_pair.h"
#include "tools/instrument_sim/rpc/loader.h"
#include "tools/instrument_sim/rpc/model.h"
#include "tools/instrument_sim/rpc/programs.h"
#include "tools/instrument_sim/rpc/rpc_instrument.h"
#include "upload/app/contents/ps_view.h"
#include "upload/app/dialogs/deletion_dialogs.h"
#include "upload/app/dialogs/mem_man.h"
#include "upload/app/engine_link/program_parts.h"
#include "upload/app/tests/wizard_files.h"
#include "upload/app/ulmar_strings.h"
#include "upload/app/view/tests/view_fixture.h"
#include "upload/app/windows/cancel_upload_dlg.h"
#include "upload/app/windows/gas_gauge.h"
#include "upload/app/wizard/tests/wizard_driver.h"
#include "upload/engine/krv_download.h"
#include "upload/engine/tests/upload_files.h"

namespace ulmar::test {
namespace {

using instrument_sim::rpc::ProgramModel;
using platform::testing::OnNextModal;
using platform::ui::Control;

// Builds one program record for the simulator. The languages are slot numbers as given to
// SetLanguage, not names. Release and version are shown as one number with two decimals, so 1 and
// 5 appear as "V 1.05". Fields not set here keep the model's defaults, and a test may change them
// on the returned copy.
ProgramModel::Program P(const std::string& name, int16_t release, int16_t version,
                        std::vector<int> languages, uint32_t article = 0) {
    ProgramModel::Program p;
    p.name = name;
    p.release = release;
    p.version = version;
    p.languages = std::move(languages);
    p.article = article;
    return p;
}

// Reads a label by its control id. A missing label gives a text with the id instead of a null
// access, so the comparison in the test fails with a readable message.
std::string Text(QWidget* window, int id) {
    if (auto* label = Control<QLabel>(window, id)) return label->text().toStdString();
    return "<no control " + std::to_string(id) + ">";
}

// Returns the rows in list order, so comparisons check the order as well as the contents.
std::vector<std::string> Entries(QListWidget* list) {
    std::vector<std::string> out;
    for (int i = 0; i < list->count(); ++i) out.push_back(list->item(i)->text().toStdString());
    return out;
}

// Qt ignores click() on a disabled button, so the state is asserted first; otherwise a button
// wrongly disabled would show up only as a later, unrelated failure. The assertions leave this
// helper alone, and the calling test runs on.
void Click(QWidget* window, int id) {
    auto* button = Control<QPushButton>(window, id);
    ASSERT_NE(button, nullptr) << "button " << id;
    ASSERT_TRUE(button->isEnabled()) << "button " << id;
    button->click();
}

// A KRV1000 on COM3 with three programs and two languages; the program's real engine and
// windows.
class InstrumentWindowsTest : public ViewTest {
protected:
    void SetUp() override {
        // The base fixture comes first, since the port mapping and the model's folder below build
        // on what it prepares.
        ViewTest::SetUp();
        ASSERT_TRUE(pty_.Ok()) << pty_.Error();
        // The program opens the slave side of the pseudo-terminal under the name COM3, while the
        // runner serves the simulator on the same pair. A fatal failure inside a helper ends only
        // the helper, so the macro is needed to stop SetUp here.
        ASSERT_NO_FATAL_FAILURE(MapCom3(pty_.SlavePath()));
        // The models are created here and not as plain members, because the path needs root_. The
        // loader is built last, as it refers to the other two.
        model_ = std::make_unique<instrument_sim::rpc::RpcModel>(root_ + "/instrument");
        programs_ = std::make_unique<ProgramModel>(*model_);
        model_->Install(sim_);
        programs_->Install(sim_);
        loader_ = std::make_unique<instrument_sim::rpc::LoaderModel>(*model_, *programs_);
        loader_->Install(sim_);
        sim_.SetBinaryAvailable(false);
        // The number is the character set the language uses, so DEUTSCH needs set 2, WESTERN. The
        // font test relies on this link.
        programs_->SetLanguage(0, {"ENGLISH", 0});
        programs_->SetLanguage(1, {"DEUTSCH", 2});
        programs_->SetCharSets({{0, "STANDARD"}, {1, "SYMBOLS"}, {2, "WESTERN"}});
        // The slots 0 to 2 fix the order in which the dialogs list the programs. The list in
        // braces names language slots: SURVEY has texts in both languages, STAKE OUT in ENGLISH
        // and COGO in DEUTSCH.
        programs_->SetProgram(0, P("SURVEY", 2, 10, {0, 1}, 733451));
        programs_->SetProgram(1, P("STAKE OUT", 1, 5, {0}, 733452));
        programs_->SetProgram(2, P("COGO", 3, 1, {1}, 733453));
        // Started once the handlers and the contents stand, so the first request already meets a
        // complete instrument.
        ASSERT_TRUE(runner_.Start());
        InstallProgramParts();
    }
    // Undoes SetUp in reverse: the connection is closed while the far end is still served, then
    // the runner stops, and the base fixture goes last. gtest also calls this after a fatal
    // failure in SetUp.
    void TearDown() override {
        COM_CloseConnection();
        COM_End();
        runner_.Stop();
        ViewTest::TearDown();
    }
    // Registers `name` on COM3 at 9600 and starts the program.
    void StartWith(const std::string& name) {
        // The registration must be in place before the start, which takes the instrument, port and
        // baud rate from it.
        Register(name, "COM3", "9600");
        ASSERT_TRUE(Start());
    }
    // Reads the simulator's own table and not a dialog, so it shows what the instrument really
    // holds. Emptied slots are left out: with slot 1 deleted the result is SURVEY, COGO.
    std::vector<std::string> ProgramNames() const {
        std::vector<std::string> names;
        for (const auto& [slot, program] : programs_->Programs()) names.push_back(program.name);
        return names;
    }
    std::vector<std::string> LanguageNames() const {
        std::vector<std::string> names;
        for (const auto& [slot, language] : programs_->Languages()) names.push_back(language.name);
        return names;
    }
    // Captions identify the step that spoke: a failed remote call is reported under its own name,
    // such as "LDR_DelPrgm".
    std::vector<std::string> BoxCaptions() const {
        std::vector<std::string> out;
        for (const auto& box : boxes_.Shown()) out.push_back(box.caption);
        return out;
    }
    // Triggers the view's command `id`; `act` runs on the modal window it opens.
    void RunCommand(int id, std::function<void(QWidget*)> act) {
        bool acted = false;
        // Registered before the trigger, because the command runs the window's modal loop and
        // returns only after the window has closed. For the same reason act must close the window
        // itself.
        OnNextModal([&, act](QWidget* window) {
            acted = true;
            act(window);
        });
        QAction* action = Command(id);
        ASSERT_NE(action, nullptr);
        // A disabled action ignores its trigger, so this is checked first to name the real cause.
        ASSERT_TRUE(action->isEnabled()) << "command " << id;
        action->trigger();
        // Expectations inside act do not run at all when no window opens. Without this flag such a
        // test could pass without having checked anything.
        EXPECT_TRUE(acted) << "no window for command " << id;
    }

    platform::testing::ScaledClock clock_;
    // Declared after clock_, which it is built from, so it is also destroyed before it.
    platform::ScopedClock scoped_clock_{clock_};
    platform::ui::RecordingHelp help_;
    instrument_sim::PtyPair pty_;
    instrument_sim::rpc::RpcInstrument sim_;
    // Members are destroyed from the last to the first: the runner goes before everything it
    // serves, then the loader before the two models it refers to.
    std::unique_ptr<instrument_sim::rpc::RpcModel> model_;
    std::unique_ptr<ProgramModel> programs_;
    std::unique_ptr<instrument_sim::rpc::LoaderModel> loader_;
    instrument_sim::InstrumentRunner runner_{pty_, sim_, 5};
};

TEST_F(InstrumentWindowsTest, TheContentSheetShowsWhatTheInstrumentHolds) {
    // A program that claims five languages: three records come, three are shown.
    programs_->SetProgram(3, P("MANY", 1, 0, {0, 1, 0, 1, 1}));
    StartWith("KRV1000");
    model_->Set("device_options", std::to_string(0x8));  // QLK fitted
    // Major 1 and minor 3 must appear on the environment page as "Version 1.03", with the minor
    // number padded to two digits.
    model_->Set("qlk_major", "1");
    model_->Set("qlk_minor", "3");
    RunCommand(ID_VIEW_APPLICATION, [&](QWidget* window) {
        auto* sheet = dynamic_cast<CPSView*>(window);
        ASSERT_NE(sheet, nullptr);
        // It opens on the software page: each program, its article, version and languages.
        EXPECT_EQ(sheet->ActiveIndex(), 2);
        // The page is one text. A program's name and article share the first line, its version and
        // first language the second, and each further language has a line of its own behind two
        // tabs.
        const std::string software = sheet->m_pageSoftware.Programs()->toPlainText().toStdString();
        EXPECT_NE(software.find("SURVEY\t733451\nV 2.10\t\tENGLISH\n\t\tDEUTSCH\n"),
                  std::string::npos)
            << software;
        EXPECT_NE(software.find("STAKE OUT\t733452\nV 1.05\t\tENGLISH\n"), std::string::npos);
        EXPECT_NE(software.find("COGO\t733453\nV 3.01\t\tDEUTSCH\n"), std::string::npos);
        // The dash after the last newline belongs to the separating rule. It shows that the
        // listing stops after the third language, though the record names five.
        EXPECT_NE(software.find("MANY\t0\nV 1.00\t\tENGLISH\n\t\tDEUTSCH\n\t\tENGLISH\n-"),
                  std::string::npos);
        EXPECT_NE(software.find(std::string(74, '-')), std::string::npos);
        platform::ui::SaveSnapshot(sheet, "ulmar_content_kind0_software");
        // Help is pressed once on each page. The recorded topics are compared after the sheet has
        // closed.
        Click(sheet, platform::ui::PropertySheet::kHelp);

        ASSERT_TRUE(sheet->SetActivePage(0));
        EXPECT_EQ(Text(sheet, CPPGeneralView::IDC_SERIES), "KRV1000");
        EXPECT_EQ(Text(sheet, CPPGeneralView::IDC_TYPE), "KRV1000");
        EXPECT_EQ(Text(sheet, CPPGeneralView::IDC_NAME), "Site 1");
        EXPECT_EQ(Text(sheet, CPPGeneralView::IDC_SERIAL), "612345");
        platform::ui::SaveSnapshot(sheet, "ulmar_content_kind0_general");
        Click(sheet, platform::ui::PropertySheet::kHelp);

        ASSERT_TRUE(sheet->SetActivePage(1));
        EXPECT_EQ(Text(sheet, CPPSysEnvView::IDC_SYSTEM_VERSION), "2.12.07");
        EXPECT_EQ(Text(sheet, CPPSysEnvView::IDC_DATE), "Mar 14");
        EXPECT_EQ(Text(sheet, CPPSysEnvView::IDC_BOARD), "Small");
        EXPECT_EQ(Text(sheet, CPPSysEnvView::IDC_LANGUAGE1), "ENGLISH Version 2.12");
        EXPECT_EQ(Text(sheet, CPPSysEnvView::IDC_LANGUAGE2), "DEUTSCH Version 2.12");
        // The instrument has two languages, so the third line is present but empty.
        EXPECT_EQ(Text(sheet, CPPSysEnvView::IDC_LANGUAGE3), "");
        EXPECT_EQ(Text(sheet, CPPSysEnvView::IDC_QLK), "Version 1.03");
        EXPECT_EQ(Text(sheet, CPPSysEnvView::IDC_EDM), "Version 1.05.02");
        // The WideSweep line belongs to the 1100 family and is hidden for a KRV1000.
        EXPECT_FALSE(Control<QLabel>(sheet, CPPSysEnvView::IDC_SEARCH)->isVisible());
        platform::ui::SaveSnapshot(sheet, "ulmar_content_kind0_environment");
        Click(sheet, platform::ui::PropertySheet::kHelp);
        // Closes the sheet. Until then the triggered command does not return.
        Click(sheet, platform::ui::PropertySheet::kOk);
    });
    // The topics stand in the order the pages were visited: software, on which the sheet opens,
    // then general, then environment.
    EXPECT_EQ(help_.Topics(),
              (std::vector<unsigned>{CPPAppView::kHelpTopic, CPPGeneralView::kHelpTopic,
                                     CPPSysEnvView::kHelpTopic}));
    EXPECT_TRUE(boxes_.Shown().empty());
}

// An instrument that falls silent once the page's connection stands: one box after the first
// call that gets no answer, and no call after it; the page keeps its template texts.
TEST_F(InstrumentWindowsTest, ASilentInstrumentOnTheContentSheetIsToldOnceAndAskedNoMore) {
    StartWith("KRV1000");
    // Atomic, as the test sets it while the handler that reads it may be running on the
    // simulator's side.
    std::atomic<bool> fall_silent{false};
    // The connection's last call is answered; then the instrument restarts and says nothing.
    sim_.SetHandler(
        5034, [&fall_silent](const instrument_sim::rpc::Request&, instrument_sim::rpc::ArgReader&,
                             instrument_sim::rpc::ResultWriter& out) {
            // The reply stays a valid version, 2.12.07, with or without the flag, so the
            // connection itself succeeds. The silence begins only with the call that follows.
            out.Short(2).Short(12).Short(7);
            instrument_sim::rpc::Reply reply;
            // One hour, 3600 * 1000 ms, so the instrument does not come back while the page is
            // being read.
            if (fall_silent) reply.restart_ms = 3600 * 1000;
            return reply;
        });
    size_t unanswered = 0;
    RunCommand(ID_VIEW_APPLICATION, [&](QWidget* window) {
        auto* sheet = dynamic_cast<CPSView*>(window);
        ASSERT_NE(sheet, nullptr);
        EXPECT_TRUE(boxes_.Shown().empty());
        // Marks the end of the log so far, so that the traffic from opening the sheet is left out
        // of the count.
        const size_t before = sim_.Lines().size();
        // Set before the page changes, because the environment page makes its own connection when
        // it is shown.
        fall_silent = true;
        ASSERT_TRUE(sheet->SetActivePage(1));
        const auto lines = sim_.Lines();
        for (size_t i = before; i < lines.size(); ++i)
            if (!lines[i].answered && !lines[i].bytes.empty()) ++unanswered;
        // Nothing from the version reply reaches the page: it still shows the texts it had before
        // any figure was read.
        EXPECT_EQ(Text(sheet, CPPSysEnvView::IDC_SYSTEM_VERSION), "Unknown");
        EXPECT_EQ(Text(sheet, CPPSysEnvView::IDC_DATE), "data unknown");
        EXPECT_EQ(Text(sheet, CPPSysEnvView::IDC_QLK), "not loaded");
        EXPECT_EQ(Text(sheet, CPPSysEnvView::IDC_EDM), "not loaded");
        Click(sheet, platform::ui::PropertySheet::kOk);
    });
    // The caption names the first call that went unanswered. A second entry would mean that the
    // page went on asking.
    EXPECT_EQ(BoxCaptions(), std::vector<std::string>{"CSV_GetSWCreationDate"});
    EXPECT_EQ(unanswered, 1u) << "no call after the first unanswered one";
}

TEST_F(InstrumentWindowsTest, TheContentSheetOfThe1100FamilyAndOfASerialInstrument) {
    model_->Set("family", "1100");
    // Each row pairs a registered name with the kind it must give. The option 0x800 stands for
    // WideSweep: a KRV1100 shows the line with or without it, while a WMC1100 hides the line even
    // with the bit set.
    const struct {
        const char* name;
        int kind;
        uint32_t options;
        std::string search;  // the WideSweep line, empty where it is hidden
    } cases[] = {
        {"KRV1100", kKindKRV1100, 0x800, "Version 1.00"},
        {"KRV1100", kKindKRV1100, 0, "no WideSweep loaded"},
        {"WMC1100", kKindWMC1100, 0x800, ""},
        {"VKS600", kKindVKS600, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.options));
        // Each pass starts from an empty store, so the instrument registered by the previous row
        // cannot be picked up again.
        ResetStore();
        model_->Set("device_options", std::to_string(c.options));
        StartWith(c.name);
        // Fatal, since the branches below and the snapshot names depend on the kind.
        ASSERT_EQ(Doc()->m_nInstrumentKind, c.kind);
        // Cleared after the start, so that the request check further down covers the sheet alone.
        sim_.ClearLog();
        OnNextModal([&](QWidget* window) {
            auto* sheet = dynamic_cast<CPSView*>(window);
            ASSERT_NE(sheet, nullptr);
            const std::string software =
                sheet->m_pageSoftware.Programs()->toPlainText().toStdString();
            // The suffix keeps the two KRV1100 rows apart. They have the same kind, and without it
            // the second would use the first one's picture names.
            const QString shot =
                QString("ulmar_content_kind%1%2").arg(c.kind).arg(c.options ? "_widesweep" : "");
            platform::ui::SaveSnapshot(sheet, shot + "_software");
            if (c.kind == kKindVKS600) {
                // No remote calls: the pages keep their template texts.
                EXPECT_EQ(software, "");
                sheet->SetActivePage(0);
                EXPECT_EQ(Text(sheet, CPPGeneralView::IDC_TYPE), "Unknown");
            } else {
                // This family shows a third part in the version, 2.10.00, where the KRV1000 shows
                // 2.10.
                EXPECT_NE(software.find("SURVEY\t733451\nV 2.10.00"), std::string::npos)
                    << software;
                sheet->SetActivePage(1);
                EXPECT_FALSE(Control<QLabel>(sheet, CPPSysEnvView::IDC_BOARD)->isVisible());
                auto* search = Control<QLabel>(sheet, CPPSysEnvView::IDC_SEARCH);
                // isVisible() is true only when the whole page is on screen, so the environment
                // page must be active before either label is checked.
                EXPECT_EQ(search->isVisible(), !c.search.empty());
                if (!c.search.empty()) {
                    EXPECT_EQ(search->text().toStdString(), c.search);
                }
            }
            sheet->SetActivePage(1);
            platform::ui::SaveSnapshot(sheet, shot + "_environment");
            sheet->SetActivePage(0);
            platform::ui::SaveSnapshot(sheet, shot + "_general");
            Click(sheet, platform::ui::PropertySheet::kOk);
        });
        // Calls the view directly instead of using RunCommand, so whether the menu command is
        // enabled plays no part here.
        View()->OnViewApplication();
        if (c.kind == kKindVKS600) {
            EXPECT_TRUE(sim_.Requests().empty());
        }
        // Ends this program before the next row resets the store and starts another one.
        app_.reset();
    }
    EXPECT_TRUE(boxes_.Shown().empty());
}

// The list shows name and version together, "STAKE OUT V 1.05", but the instrument knows the
// program as "STAKE OUT". The deletion must therefore use the bare name.
TEST_F(InstrumentWindowsTest, AProgramIsDeletedByItsRealNameAndASecondLookAgrees) {
    StartWith("KRV1000");
    RunCommand(ID_DELETE_APPLICATION, [&](QWidget* window) {
        auto* list = Control<QListWidget>(window, CDLGDelApplication::IDC_LIST);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(Entries(list),
                  (std::vector<std::string>{"SURVEY V 2.10", "STAKE OUT V 1.05", "COGO V 3.01"}));
        EXPECT_FALSE(Control<QPushButton>(window, platform::IDOK)->isEnabled());
        platform::ui::SaveSnapshot(window, "ulmar_delete_program");
        list->item(1)->setSelected(true);
        Click(window, CDLGDelApplication::IDC_DELETE);
    });
    EXPECT_EQ(ProgramNames(), (std::vector<std::string>{"SURVEY", "COGO"}));
    EXPECT_EQ(View()->m_pGauge, nullptr);  // the deletion's gauge has gone

    // The second dialog reads the instrument again, so its list confirms the deletion
    // independently of the simulator's table.
    RunCommand(ID_DELETE_APPLICATION, [&](QWidget* window) {
        auto* list = Control<QListWidget>(window, CDLGDelApplication::IDC_LIST);
        EXPECT_EQ(Entries(list), (std::vector<std::string>{"SURVEY V 2.10", "COGO V 3.01"}));
        Click(window, CDLGDelApplication::IDC_CANCEL);
    });
    EXPECT_EQ(ProgramNames(), (std::vector<std::string>{"SURVEY", "COGO"}));
    EXPECT_TRUE(boxes_.Shown().empty());
}

TEST_F(InstrumentWindowsTest, ACutLineDuringADeletionIsReportedAndTheRestIsLeft) {
    StartWith("KRV1000");
    // The index counts from zero, so 1 lets the first deletion through and cuts the line on the
    // next one.
    sim_.HangUpOnProcedure(13008, 1);  // the second deletion never gets its answer
    RunCommand(ID_DELETE_APPLICATION, [&](QWidget* window) {
        auto* list = Control<QListWidget>(window, CDLGDelApplication::IDC_LIST);
        for (int i = 0; i < list->count(); ++i) list->item(i)->setSelected(true);
        Click(window, CDLGDelApplication::IDC_DELETE);
    });
    // SURVEY was deleted before the cut. STAKE OUT stays because its deletion was not carried out,
    // and COGO because the loop ended there.
    EXPECT_EQ(ProgramNames(), (std::vector<std::string>{"STAKE OUT", "COGO"}));
    EXPECT_EQ(BoxCaptions(), std::vector<std::string>{"LDR_DelPrgm"});
    int handles = 0;
    // Adds 1 for each request with this number. It goes out once for each program the deletion
    // starts on, so a third would mean that COGO had been tried.
    for (const auto& request : sim_.Requests()) handles += request.number == 13006;
    EXPECT_EQ(handles, 2);  // the third program was not touched
}

TEST_F(InstrumentWindowsTest, NoProgramLoadedEndsTheDialogWithAMessage) {
    // Emptied before the program starts, so the dialog finds no entry from the beginning.
    for (int slot = 0; slot < 3; ++slot) programs_->ClearProgram(slot);
    StartWith("KRV1000");
    QAction* action = Command(ID_DELETE_APPLICATION);
    // No handler for a modal window is registered: the dialog has to end by itself, leaving just
    // the message box, which boxes_ records.
    action->trigger();
    const auto shown = boxes_.Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].string_id, IDS_NO_APPLICATION_LOADED);
}

TEST_F(InstrumentWindowsTest, AFailedConnectionEndsTheDeletionDialogWithTheConnectBoxAlone) {
    // StartWith is not used, because it registers COM3, the port that leads to the simulator.
    Register("KRV1000", "COM4", "9600");  // no device behind COM4
    ASSERT_TRUE(Start());
    Command(ID_DELETE_APPLICATION)->trigger();
    // The library's port box and the connect step's; not "no application software loaded".
    EXPECT_EQ(BoxCaptions(), (std::vector<std::string>{"OpenConnection", "COM_OpenConnection"}));
}

TEST_F(InstrumentWindowsTest, ALanguageIsDeletedWithTheTextsOfItsPrograms) {
    StartWith("KRV1000");
    RunCommand(ID_DELETE_SYSTEM_LANGUAGE, [&](QWidget* window) {
        auto* list = Control<QListWidget>(window, CDLGDelSysLang::IDC_LIST);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(Entries(list), std::vector<std::string>{"DEUTSCH"});  // never the first
        platform::ui::SaveSnapshot(window, "ulmar_delete_language");
        // Row 0 of the list is slot 1 of the instrument, since ENGLISH in slot 0 is not offered.
        // Row numbers and slots must not be mixed up.
        list->item(0)->setSelected(true);
        Click(window, CDLGDelSysLang::IDC_DELETE);
    });
    EXPECT_EQ(LanguageNames(), std::vector<std::string>{"ENGLISH"});
    // SURVEY had texts in slots 0 and 1. Deleting DEUTSCH takes slot 1 out of the program as well.
    EXPECT_EQ(programs_->Programs()[0].languages, std::vector<int>{0});
    // The flag must be down again once the deletion has ended.
    EXPECT_FALSE(View()->m_bTransferRunning);

    // A second look: nothing left to delete.
    Command(ID_DELETE_SYSTEM_LANGUAGE)->trigger();
    const auto shown = boxes_.Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].string_id, IDS_NO_LANGUAGE_TO_DELETE);
}

TEST_F(InstrumentWindowsTest, AFailedLanguageDeletionEndsWithCancelAndLeavesTheRest) {
    programs_->SetLanguage(2, {"FRANCAIS", 2});
    StartWith("KRV1000");
    // Replaces the model's own handler for the language deletion. The call is answered with code
    // 2562 and changes nothing in the model, so all three languages must still be there at the
    // end.
    sim_.SetHandler(10003, [](const auto&, auto&, auto&) {
        return instrument_sim::rpc::Reply{2562, {}, 0};
    });
    int result = 0;
    OnNextModal([&](QWidget* window) {
        auto* list = Control<QListWidget>(window, CDLGDelSysLang::IDC_LIST);
        EXPECT_EQ(Entries(list), (std::vector<std::string>{"DEUTSCH", "FRANCAIS"}));
        for (int i = 0; i < list->count(); ++i) list->item(i)->setSelected(true);
        Click(window, CDLGDelSysLang::IDC_DELETE);
    });
    CKRVDownload engine;
    // The dialog is run without the view's command, so that the test can see what DoModal returns.
    // The connection is then made here and ended after the dialog.
    engine.Init(Doc()->m_nPort, Doc()->m_nBaudRate, Doc()->m_nInstrumentKind, "");
    ASSERT_EQ(engine.Connect(), 0);
    {
        // The inner scope destroys the dialog before the engine disconnects.
        CDLGDelSysLang dialog;
        result = dialog.DoModal();
    }
    engine.Disconnect();
    EXPECT_EQ(result, platform::IDCANCEL);
    int deletions = 0;
    for (const auto& request : sim_.Requests()) deletions += request.number == 10003;
    EXPECT_EQ(deletions, 1);  // the second selected language was not tried
    EXPECT_EQ(LanguageNames(), (std::vector<std::string>{"ENGLISH", "DEUTSCH", "FRANCAIS"}));
}

TEST_F(InstrumentWindowsTest, AFontGoesWithTheLanguagesThatUseItAfterOneQuestion) {
    programs_->SetLanguage(2, {"FRANCAIS", 2});
    // Set 2 is used by DEUTSCH and FRANCAIS, set 7 by no language. This gives one set that takes
    // languages with it and one that can go alone.
    programs_->SetCharSets({{0, "STANDARD"}, {1, "SYMBOLS"}, {2, "WESTERN"}, {7, "GREEK"}});
    StartWith("KRV1000");
    CKRVDownload engine;
    engine.Init(Doc()->m_nPort, Doc()->m_nBaudRate, Doc()->m_nInstrumentKind, "");
    ASSERT_EQ(engine.Connect(), 0);
    // Runs the dialog once with a prepared answer and a choice of rows, and returns its result.
    // Both runs expect the same list, which holds because the first one, answered with No, deletes
    // nothing. Sets 0 and 1 are not offered.
    const auto run = [&](int answer, std::vector<int> rows) {
        // Drops the boxes of the previous run, so that Shown()[0] is the question of this one.
        boxes_.Clear();
        boxes_.Answer(answer);
        OnNextModal([&, rows](QWidget* window) {
            auto* list = Control<QListWidget>(window, CDLGDeleteFont::IDC_LIST);
            EXPECT_EQ(Entries(list), (std::vector<std::string>{"WESTERN", "GREEK"}));
            platform::ui::SaveSnapshot(window, "ulmar_delete_font");
            for (int row : rows) list->item(row)->setSelected(true);
            Click(window, CDLGDeleteFont::IDC_DELETE);
        });
        CDLGDeleteFont dialog;
        return dialog.DoModal();
    };
    // No: nothing is deleted.
    EXPECT_EQ(run(platform::IDNO, {0, 1}), platform::IDCANCEL);
    // Two sets are selected but one question is asked. It lists the two languages of WESTERN, and
    // GREEK adds none.
    ASSERT_EQ(boxes_.Shown().size(), 1u);
    const std::string question = boxes_.Shown()[0].text;
    EXPECT_EQ(question, Strings().Load(IDS_DELETE_FONT_LANGUAGES) + "\n  DEUTSCH\n  FRANCAIS");
    EXPECT_EQ(LanguageNames(), (std::vector<std::string>{"ENGLISH", "DEUTSCH", "FRANCAIS"}));
    EXPECT_EQ(programs_->CharSets().size(), 4u);

    // Yes: both sets go, and the two languages with the first.
    EXPECT_EQ(run(platform::IDYES, {0, 1}), platform::IDOK);
    // ENGLISH uses set 0 and therefore survives the removal of sets 2 and 7.
    EXPECT_EQ(LanguageNames(), std::vector<std::string>{"ENGLISH"});
    std::vector<std::string> sets;
    for (const auto& set : programs_->CharSets()) sets.push_back(set.name);
    EXPECT_EQ(sets, (std::vector<std::string>{"STANDARD", "SYMBOLS"}));
    engine.Disconnect();
}

TEST_F(InstrumentWindowsTest, TheMemoryDialogShowsTheFiguresAndReorganises) {
    // The first figure is the free memory, the third its largest block and the fourth the memory
    // in use. The dialog works out the total from them: 1048576 + 262144 = 1310720.
    model_->Set("memory", "1048576,3,524288,262144,65536");
    StartWith("KRV1000");
    model_->Set("sw_minor", "30");  // 2.30: reorganising by its own call
    // The answer is prepared before the dialog opens, because the question comes up inside the
    // click on Apply.
    boxes_.Answer(platform::IDYES);
    RunCommand(ID_MEMORY_MANAGEMENT, [&](QWidget* window) {
        EXPECT_EQ(Text(window, CDLGMemMan::IDC_TOTAL), "1310720 bytes");
        EXPECT_EQ(Text(window, CDLGMemMan::IDC_USED), "262144 bytes");
        EXPECT_EQ(Text(window, CDLGMemMan::IDC_UNUSED), "1048576 bytes");
        EXPECT_EQ(Text(window, CDLGMemMan::IDC_LARGEST), "524288 bytes");
        auto* reconfirm = Control<QRadioButton>(window, CDLGMemMan::IDC_RECONFIRM);
        auto* reinitialize = Control<QRadioButton>(window, CDLGMemMan::IDC_REINITIALIZE);
        // The free memory is larger than its largest block, so reorganising can gain something and
        // is the choice offered first.
        EXPECT_TRUE(reconfirm->isChecked());
        EXPECT_TRUE(reconfirm->isEnabled());
        platform::ui::SaveSnapshot(window, "ulmar_memory_management");
        Click(window, CDLGMemMan::IDC_APPLY);
        // All free memory is now one block, 1048576 bytes. Reorganising again would gain nothing,
        // so that button is disabled and the choice moves to re-initialising.
        EXPECT_EQ(Text(window, CDLGMemMan::IDC_LARGEST), "1048576 bytes");
        EXPECT_FALSE(reconfirm->isEnabled());
        EXPECT_TRUE(reinitialize->isChecked());
        platform::ui::SaveSnapshot(window, "ulmar_memory_management_after");
        Click(window, platform::IDCANCEL);
    });
    const auto shown = boxes_.Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].string_id, IDS_RECONFIRM_QUESTION);
    EXPECT_EQ(shown[0].caption, Strings().Load(IDS_RECONFIRM_MEMORY));
    int reorganised = 0;
    // Counts the reorganising call itself. The figures alone would not show which way the memory
    // was joined.
    for (const auto& request : sim_.Requests()) reorganised += request.number == 15011;
    EXPECT_EQ(reorganised, 1);
    // Reorganising keeps the programs, unlike re-initialising in the next test.
    EXPECT_EQ(ProgramNames().size(), 3u);
}

TEST_F(InstrumentWindowsTest, OneFreeBlockOffersOnlyReinitialisingWhichDeletesEveryProgram) {
    // Free memory and largest block are both 524288, which means a single block.
    model_->Set("memory", "524288,3,524288,262144,65536");
    // A short restart, so the instrument is back in time for the program to reconnect after
    // re-initialising.
    model_->Set("restart_ms", "100");
    StartWith("KRV1000");
    boxes_.Answer(platform::IDYES);
    RunCommand(ID_MEMORY_MANAGEMENT, [&](QWidget* window) {
        auto* reconfirm = Control<QRadioButton>(window, CDLGMemMan::IDC_RECONFIRM);
        auto* reinitialize = Control<QRadioButton>(window, CDLGMemMan::IDC_REINITIALIZE);
        EXPECT_FALSE(reconfirm->isEnabled());
        EXPECT_TRUE(reinitialize->isChecked());
        Click(window, CDLGMemMan::IDC_APPLY);
        Click(window, platform::IDCANCEL);
    });
    ASSERT_EQ(boxes_.Shown().size(), 1u);
    EXPECT_EQ(boxes_.Shown()[0].string_id, IDS_REINITIALIZE_QUESTION);
    // The simulator's table is empty, so the programs are gone from the instrument and not just
    // from view.
    EXPECT_TRUE(ProgramNames().empty());
}

// An instrument that does not come back after re-initialising is told by the connect box
// alone, with no second box about the re-initialisation.
TEST_F(InstrumentWindowsTest, AnInstrumentThatStaysAwayAfterReinitialisingIsToldOnce) {
    model_->Set("memory", "524288,3,524288,262144,65536");
    // Ten minutes, against 100 ms in the test before: the attempt to reconnect gives up first.
    model_->Set("restart_ms", "600000");
    StartWith("KRV1000");
    boxes_.Answer(platform::IDYES);
    RunCommand(ID_MEMORY_MANAGEMENT, [&](QWidget* window) {
        Click(window, CDLGMemMan::IDC_APPLY);
        Click(window, platform::IDCANCEL);
    });
    // The first box is the question before the step, the second the failed connection after it.
    EXPECT_EQ(BoxCaptions(), (std::vector<std::string>{Strings().Load(IDS_REINITIALIZE_MEMORY),
                                                       "COM_OpenConnection"}));
}

TEST_F(InstrumentWindowsTest, TheMemoryDialogOfASerialInstrumentAsksAndDoesNothing) {
    StartWith("VKS600");
    boxes_.Answer(platform::IDYES);
    CDLGMemMan dialog;
    OnNextModal([&](QWidget* window) {
        // No figures are read for this kind, so the label keeps its template text.
        EXPECT_EQ(Text(window, CDLGMemMan::IDC_TOTAL), "Static");
        EXPECT_FALSE(Control<QRadioButton>(window, CDLGMemMan::IDC_RECONFIRM)->isChecked());
        EXPECT_FALSE(Control<QRadioButton>(window, CDLGMemMan::IDC_REINITIALIZE)->isChecked());
        platform::ui::SaveSnapshot(window, "ulmar_memory_management_serial");
        // Apply still asks its question although neither choice is checked, and the Yes that
        // follows leads to no request.
        Click(window, CDLGMemMan::IDC_APPLY);
        Click(window, platform::IDCANCEL);
    });
    // The result is IDOK although the window was closed with the IDCANCEL button, so it does not
    // tell which button was pressed.
    EXPECT_EQ(dialog.DoModal(), platform::IDOK);
    EXPECT_EQ(boxes_.Shown().size(), 1u);  // the question
    EXPECT_TRUE(sim_.Requests().empty());
}

TEST_F(InstrumentWindowsTest, OfflineModeHandsTheInstrumentBack) {
    StartWith("KRV1100");
    boxes_.Answer(platform::IDYES);
    Command(ID_OFFLINE_MODE)->trigger();
    EXPECT_TRUE(sim_.Local());
    int local = 0;
    // Compares the whole line as it went over the wire. A count of 1 shows that the request was
    // neither left out nor repeated.
    for (const auto& line : sim_.Lines()) local += line.bytes == "%R1Q,1:";
    EXPECT_EQ(local, 1);
    EXPECT_EQ(boxes_.Shown().size(), 1u);  // the question only
}

TEST_F(InstrumentWindowsTest, TheWideSweepCheckReadsTheOptionBit) {
    StartWith("KRV1100");
    // One value has the bit 0x800 and the other has different bits. GetDeviceType must return the
    // full mask both times, not just the bit in question.
    for (const uint32_t options : {0x800u, 0x7u}) {
        model_->Set("device_options", std::to_string(options));
        CKRVDownload engine;
        engine.Init(Doc()->m_nPort, Doc()->m_nBaudRate, Doc()->m_nInstrumentKind, "");
        ASSERT_EQ(engine.Connect(), 0);
        uint32_t type = 0;
        EXPECT_EQ(engine.GetDeviceType(&type), 0);
        EXPECT_EQ(type, options);
        // 0 is returned with and without the option, so a missing WideSweep is not reported as an
        // error.
        EXPECT_EQ(engine.GetWideSweepVersion(), 0);
        engine.Disconnect();
    }
}

// Uploads through the program, as the user sees them: the gauge while the blocks go, Cancel on
// it, the window while the instrument deletes what arrived, and the questions on the way.
class UploadWindowsTest : public InstrumentWindowsTest {
protected:
    // Uses EXPECT because gtest's fatal assertions cannot be used in a function that returns a
    // value.
    std::string Folder() {
        const std::string dir = root_ + "/upload";
        EXPECT_TRUE(platform::MakeDirs(dir));
        return dir;
    }
    // Counts the requests with one procedure number in the simulator's log, including those that
    // the test's own preparations caused since the log began.
    int Sent(uint16_t number) const {
        int n = 0;
        for (const auto& request : sim_.Requests()) n += request.number == number;
        return n;
    }
    // Answers the next message box with `button` once it is up, after its picture.
    static void AnswerBox(QMessageBox::StandardButton button, const char* picture,
                          std::function<void()> then = {}) {
        // Captures by value, because the handler runs after this function has returned and its
        // parameters are gone.
        OnNextModal([=](QWidget* window) {
            auto* box = qobject_cast<QMessageBox*>(window);
            ASSERT_NE(box, nullptr) << "no message box";
            if (picture) platform::ui::SaveSnapshot(box, picture);
            // Runs before the click, so that a handler for the next box is registered by the time
            // the click brings that box up. The memory test chains three answers this way.
            if (then) then();
            ASSERT_NE(box->button(button), nullptr);
            box->button(button)->click();
        });
    }
};

TEST_F(UploadWindowsTest, CancelOnTheGaugeDeletesThePartlyUploadedTextWithoutAFurtherBox) {
    StartWith("KRV1000");
    const std::string dir = Folder();
    // 20000 characters of text need many blocks, so there is still something left to send when
    // Cancel is pressed.
    test::WriteUploadFile(
        dir, "survey_e.bin",
        test::ClassicFile({0, 2, 10, "ENGLISH"}, test::TextRecord("SURVEY", 733451),
                          std::string(20000, 't')));
    // The list is one string: the folder, then ">" and the file name.
    Doc()->SetFileList(dir + ">survey_e.bin");
    bool cancelled = false;
    QTimer watch;
    // An interval of 0 lets the timer fire whenever the event loop is idle, so it runs between the
    // blocks while the transfer is still inside its call.
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        CDLGGasGauge* gauge = View()->m_pGauge;
        // Waits until the gauge exists and three 13023 requests are logged. Pressed earlier,
        // Cancel might come before the bar has moved.
        if (cancelled || !gauge || Sent(13023) < 3) return;
        // Set before anything else, because the snapshot and the click may let the timer fire
        // again and would then press Cancel twice.
        cancelled = true;
        auto* bar = Control<QProgressBar>(gauge, CDLGGasGauge::IDC_PROGRESS);
        ASSERT_NE(bar, nullptr);
        EXPECT_TRUE(bar->isVisible());
        EXPECT_GT(bar->value(), 0);
        EXPECT_NE(Text(gauge, CDLGGasGauge::IDC_TEXT).find("survey_e.bin"), std::string::npos);
        platform::ui::SaveSnapshot(gauge, "ulmar_upload_gauge");
        Click(gauge, platform::IDCANCEL);
    });
    watch.start();
    EXPECT_EQ(Doc()->StartRemoteCallTransfer(1), CKRVDownload::kFailed);
    watch.stop();
    // If the condition in the timer was not met, the checks inside it did not run. This makes such
    // a run fail.
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(boxes_.Shown().empty());
    const auto transfers = loader_->Transfers();
    ASSERT_EQ(transfers.size(), 1u);
    // The simulator must have seen an orderly cancel, not an upload that simply stopped.
    EXPECT_EQ(transfers[0].end, instrument_sim::rpc::LoaderModel::End::Cancelled);
    EXPECT_EQ(View()->m_pGauge, nullptr);
}

TEST_F(UploadWindowsTest, ASerialInstrumentTakesItsLoaderFileThroughTheDocument) {
    StartWith("LVQ");
    const std::string dir = Folder();
    // The body is a text of records, one to a line, and its line count is the measure for what
    // must arrive.
    const std::string body = test::SRecordBody(std::string(1500, 'p'), 0x4000);
    test::WriteUploadFile(dir, "loader.bin", test::SystemLoaderFile(211, 1, 4, "PROG", body));
    Doc()->SetFileList(dir + ">loader.bin");
    EXPECT_EQ(Doc()->StartSerialTransfer(), 0);
    std::vector<unsigned> ids;
    for (const auto& box : boxes_.Shown()) ids.push_back(box.string_id);
    // The order matters: the power notice comes before the transfer and the success message after
    // it. Any extra box would fail the comparison.
    EXPECT_EQ(ids, (std::vector<unsigned>{IDS_POWER_NOTICE, IDS_ALL_FILES_UPLOADED}));
    // Each newline in the body ends one record, so equal counts mean that no record was lost or
    // sent twice.
    EXPECT_EQ(loader_->FirmwareLines("system").size(),
              size_t(std::count(body.begin(), body.end(), '\n')));
    // The instrument must have left its loader again when the transfer reports success.
    EXPECT_FALSE(loader_->InSystemLoader());
    EXPECT_EQ(View()->m_pGauge, nullptr);
}

TEST_F(UploadWindowsTest, TheCancelWindowSaysWhatTheInstrumentDoesAndHasNoButtons) {
    StartWith("KRV1000");
    // The returned handle owns the window: it stays on screen as long as the handle lives.
    std::unique_ptr<CancelWindow> handle = CurrentEngineHost()->ShowCancelWindow();
    ASSERT_NE(handle, nullptr);
    // A QPointer becomes null when its widget is destroyed. The last check needs that, as a plain
    // pointer would be left dangling.
    QPointer<CCancelUploadDlg> window;
    // The handle gives no access to the widget, so the window is looked up by its type among the
    // top-level ones.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = dynamic_cast<CCancelUploadDlg*>(w)) window = dialog;
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    // A modal window would hold up the code that shows it, while the deletion has to go on behind
    // it.
    EXPECT_FALSE(window->isModal());
    EXPECT_EQ(window->windowTitle(), "upload software");
    std::vector<std::string> texts;
    // Labels without text are skipped. The picture label is checked by its id further down.
    for (auto* label : window->findChildren<QLabel*>())
        if (!label->text().isEmpty()) texts.push_back(label->text().toStdString());
    EXPECT_EQ(texts, (std::vector<std::string>{"The instrument is currently deleting the partly "
                                               "uploaded data. This will last a few seconds.",
                                               "please wait"}));
    EXPECT_TRUE(window->findChildren<QAbstractButton*>().isEmpty());
    ASSERT_NE(Control<QLabel>(window, CCancelUploadDlg::IDI_DELETE), nullptr);
    platform::ui::SaveSnapshot(window, "ulmar_upload_cancel_window");
    // Dropping the handle must destroy the window at once, not merely hide it.
    handle.reset();
    EXPECT_TRUE(window.isNull());
}

TEST_F(UploadWindowsTest, TheMemoryAndVersionLimitQuestionsAsTheUserMeetsThem) {
    // An older LEVEL, 2.05, is already loaded, so uploading 2.20 first leads to the question about
    // overwriting it.
    ProgramModel::Program old = P("LEVEL", 2, 5, {});
    old.type = 3;
    old.size = 50000;
    programs_->SetProgram(3, old);
    loader_->SetMemory({600000, 100000, 50000});  // enough, but in pieces
    StartWith("KRV1000");
    const std::string dir = Folder();
    // 120000 bytes fit into the 600000 but not into the largest piece of 100000, and this is what
    // raises the question about reorganising.
    const std::string code(120000, 'l');
    test::WriteUploadFile(
        dir, "level.bin",
        test::ClassicFile({3, 2, 20, "LEVEL"}, test::BasicRecord(0, 120000, 0), code));
    test::WriteUploadFile(
        dir, "new.bin",
        test::ClassicFile({3, 9, 50, "NEW"}, test::BasicRecord(0, 10, 0), std::string(10, 'n')));
    // From here on real Qt message boxes appear in place of the recorded ones. Each of them blocks
    // until it is answered, so a handler must be waiting for every box.
    const platform::ui::QtMessageBoxes qt_boxes;

    // Overwrite? Yes. Reorganise the memory? No: the upload ends, and the user is told.
    Doc()->SetFileList(dir + ">level.bin");
    // The three answers are nested in the order the boxes come: overwrite, reorganise, and the
    // notice that the upload has ended. Each one registers the next before it clicks.
    AnswerBox(QMessageBox::Yes, nullptr, [] {
        AnswerBox(QMessageBox::No, "ulmar_upload_memory_question",
                  [] { AnswerBox(QMessageBox::Ok, "ulmar_upload_aborted"); });
    });
    EXPECT_EQ(Doc()->StartRemoteCallTransfer(1), CKRVDownload::kFailed);
    // The largest block is unchanged, so the No was respected and nothing was moved.
    EXPECT_EQ(loader_->GetMemory().largest, 100000u);
    EXPECT_EQ(Sent(15011) + Sent(12001), 0);

    // An application the system does not take: the user may go on without it.
    Doc()->SetFileList(dir + ">new.bin");
    // Cancel declines to go on without the application, and the upload ends as failed.
    AnswerBox(QMessageBox::Cancel, "ulmar_upload_version_limits");
    EXPECT_EQ(Doc()->StartRemoteCallTransfer(1), CKRVDownload::kFailed);
    EXPECT_EQ(Sent(13002), 1);  // only the refused LEVEL of the first run
}

// The install wizard's road in the program: an application with its text chosen in a folder
// of the PC goes to the simulated instrument with its real engine; the deletion dialog then
// lists it and removes it again.
class WizardRoadTest : public InstrumentWindowsTest {};

TEST_F(WizardRoadTest, AnApplicationWithItsTextChosenInTheWizardIsUploaded) {
    // The assertion in StartWith ends that helper alone. The macro stops the test as well if the
    // program did not start.
    ASSERT_NO_FATAL_FAILURE(StartWith("KRV1000"));
    const platform::testing::ScopedTempDir folder("wizard-road");
    const std::string app = CApplication("ROADS", 2, 10, Family::Classic);
    // This five-argument Text builds the content of an upload file. It is not the label reader
    // defined above.
    const std::string text = Text("ENGLISH", "ROADS", 2, 10, Family::Classic);
    WriteUploadFile(folder.path(), "roads.bin", app);
    WriteUploadFile(folder.path(), "roads.eng", text);  // its stem in the application's name
    bool finished = false;
    // Queued before the command is triggered and run by the wizard's own modal loop, since the
    // trigger does not return while the wizard is open.
    QTimer::singleShot(0, [&] {
        WizardDriver w(dynamic_cast<CInstWizardPropertySheet*>(QApplication::activeModalWidget()));
        ASSERT_TRUE(w.Running());
        w.Click(CInstWizardPageMain::IDC_OTHER_SOFTWARE);
        w.Next();
        w.Click(CInstWizardPageOtherSensorSoftware::IDC_SOFTWARE);
        w.Next();
        w.PasteFolder(folder.path());
        EXPECT_TRUE(w.ChooseLine("KRV-Application ROADS (roads.bin) V2.10"));
        w.Next();
        // Recorded in a variable, because a fatal assertion in this lambda would not stop the test
        // around it. The test checks the variable once the wizard has closed.
        finished = w.Offers(platform::ui::PropertySheet::kFinish);
        w.Finish();
        w.Cancel();  // when Finish was not offered
    });
    Command(ID_FILE_OPEN)->trigger();
    ASSERT_TRUE(finished);
    const auto transfers = loader_->Transfers();
    // One file was chosen, but two transfers are expected: the matching text goes along with its
    // application.
    ASSERT_EQ(transfers.size(), 2u);
    for (const auto& t : transfers) EXPECT_EQ(t.end, instrument_sim::rpc::LoaderModel::End::Closed);
    // The application (its records' code), then its text, whose blocks carry what the file
    // holds after its header, byte for byte.
    EXPECT_EQ(transfers[0].name, "ROADS");
    EXPECT_EQ(transfers[0].type, 2);
    EXPECT_EQ(transfers[1].application, "ROADS");
    // Must come before the next check. With no bytes at all, the comparison there would set an
    // empty tail against an empty string and pass.
    ASSERT_FALSE(transfers[1].bytes.empty());
    // The blocks leave out the file's header, so they are compared with a tail of the file that
    // has the same length.
    EXPECT_EQ(text.substr(text.size() - transfers[1].bytes.size()), transfers[1].bytes);
    // The new program stands behind the three existing ones, which the upload must leave alone.
    EXPECT_EQ(ProgramNames(), (std::vector<std::string>{"SURVEY", "STAKE OUT", "COGO", "ROADS"}));

    // The deletion dialog lists it and removes it again.
    RunCommand(ID_DELETE_APPLICATION, [&](QWidget* window) {
        auto* list = Control<QListWidget>(window, CDLGDelApplication::IDC_LIST);
        ASSERT_NE(list, nullptr);
        // Fatal, because item(3) on a shorter list would give a null pointer.
        ASSERT_EQ(list->count(), 4);
        EXPECT_EQ(list->item(3)->text().toStdString(), "ROADS V 2.10");
        list->item(3)->setSelected(true);
        Click(window, CDLGDelApplication::IDC_DELETE);
    });
    EXPECT_EQ(ProgramNames(), (std::vector<std::string>{"SURVEY", "STAKE OUT", "COGO"}));
}

}  // namespace
}  // namespace ulmar::test
