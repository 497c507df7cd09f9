// A KRV1000's memory card in the instrument pane, offscreen with real widgets: the port
// registered for it on a simulated instrument shows the card's folders, a file dragged with
// the mouse onto a PC folder arrives and goes back the same way, and the card progress and
// delete windows are pictured while a transfer and a deletion are under way.
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "data_exchange/app/browser/tests/pane_fixture.h"
#include "data_exchange/app/browser/travan_view.h"
#include "data_exchange/app/driver_link/qt_driver_link.h"
#include "data_exchange/app/windows/delete_dlg.h"
#include "data_exchange/app/windows/progress_dlg.h"
#include "data_exchange/drivers/card/tests/card_fixture.h"
#include "hosting/active_flags.h"
#include "platform/files.h"
#include "platform/testing/scoped_env.h"
#include "platform/ui/prompt_service.h"
#include "platform/ui/snapshot.h"

using namespace tree_test;

namespace {

namespace fs = std::filesystem;

// Finds the first top-level window of the given class that is on screen. A hidden one is passed
// over, so null after a transfer means that its window has closed, whether or not the object still
// exists.
template <typename Window>
Window* ShownWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = dynamic_cast<Window*>(widget); window && window->isVisible())
            return window;
    return nullptr;
}

// Joins a simulated card instrument to a pair of panes. Members are built in the order they are
// declared, so the folder and environment settings stand before the simulator, and the panes are
// left empty until SetUp has filled the card.
class CardPaneTest : public ::testing::Test {
protected:
    void SetUp() override {
        App();
        ASSERT_TRUE(sim_.pty.Ok());
        ASSERT_TRUE(travan::testing::RegisterCardInstrument(install_, "KRV1000"));
        SETTINGS settings;
        settings.baudRate = "9600";
        ASSERT_TRUE(CAfIni::StoreSettings("KRV1000", settings));
        platform::MakeDirs(pc_.home + "/Jobs");
        platform::MakeDirs(temp_);
        Put("JOBS/ROAD1.QXF", "110001+00000P1 81..10+00001000 82..10+00002000 \r\n");
        Put("JOBS/SITE2/POINTS.CRD", "P1 100.0 200.0 10.0\r\n");
        Put("JOBS/SITE2/OLD/NOTES.TXT", "notes\r\n");
        Put("CODES.CRF", "codes");

        // The panes come last, when the port is registered and the card has its files, so that
        // what they show is already in place.
        panes_.emplace(pc_);
        ports_ = panes_->ports;
        pcs_ = panes_->pcs;
    }
    // The panes go first, while the simulated instrument they use still exists. The settings store
    // keeps its path and loaded state in static members, which would otherwise carry over into the
    // next test.
    void TearDown() override {
        panes_.reset();
        CAfIni::m_csPath.clear();
        CAfIni::m_bInit = 0;
    }

    // Writes straight into the folder behind the card's drive A, past the driver. Binary mode
    // keeps the "\r\n" line ends as given.
    void Put(const std::string& relative, const std::string& bytes) {
        const fs::path path = sim_.Card().Root('A') / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // A missing file reads as "<missing>", so it cannot be mistaken for an empty one.
    std::string OnCard(const std::string& relative) {
        return platform::ReadFile((sim_.Card().Root('A') / relative).string())
            .value_or("<missing>");
    }
    QTreeWidgetItem* Port() const { return panes_->Port(); }
    // Looked up anew on every call, because a pointer kept from before a transfer may no longer be
    // in the tree.
    QTreeWidgetItem* Card() const { return Child(Port(), "Memory card"); }
    // The user opens the port, then every folder of the card.
    void OpenCard() {
        // The port is opened twice: after the first time its text must carry the instrument's
        // name, after the second the card must be listed below it.
        Open(*ports_, Port());
        Pump(20);
        ASSERT_EQ(Name(Port()), "COM3: KRV1000");
        Open(*ports_, Port());
        ASSERT_NE(Card(), nullptr);
        ports_->expandAll();
        Pump(20);
    }
    QTreeWidgetItem* Jobs() { return panes_->Jobs(); }
    static void Drag(CDriveViewEx& source, QTreeWidgetItem* from, CDriveViewEx& target,
                     QTreeWidgetItem* to) {
        ProgramPanes::Drag(source, from, target, to);
    }
    bool Idle() { return panes_->Idle(); }
    // The worker stops at its next box until the test has looked at the windows.
    void HoldAtTheNextBox() {
        // Waits at most 2000 times 5 ms, about 10 seconds, so a look that never comes fails the
        // test instead of hanging it. The wait must not run on the window thread, whose timer sets
        // looked_.
        boxes_.WhileShown([this](const platform::MessageBoxRequest&) {
            box_up_ = true;
            for (int i = 0; i < 2000 && !looked_; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        });
    }

    QApplication& app_ = App();
    FakePc pc_;
    const std::string install_ = pc_.dir.File("suite");
    const std::string temp_ = pc_.dir.File("tmp");
    // Reads the snapshot folder before tmpdir_ below redirects TMPDIR, so this member must stay
    // ahead of that one.
    const platform::testing::ScopedEnv pictures_{"SUITE_TEST_OUTPUT_DIR",
                                                 platform::ui::SnapshotFolder().toStdString()};
    const platform::testing::ScopedEnv tmpdir_{"TMPDIR", temp_};
    travan::testing::SimulatedCardInstrument sim_{pc_.dir.File("instrument")};
    platform::ui::PromptService prompts_;
    platform::ScriptedMessageBoxes boxes_;
    // Shared by two threads: the held worker sets box_up_ and waits for looked_, which the timer
    // callback on the window thread sets.
    std::atomic<bool> box_up_{false}, looked_{false};
    std::atomic<int> asked_{0};
    std::optional<ProgramPanes> panes_;
    CTravanView* ports_ = nullptr;
    CTravanView* pcs_ = nullptr;
};

TEST_F(CardPaneTest, AFileTravelsByDragFromTheCardToAPcFolderAndBack) {
    ASSERT_NO_FATAL_FAILURE(OpenCard());
    // Folders are listed ahead of files, here and in the levels below.
    EXPECT_EQ(ChildNames(Card()), (std::vector<std::string>{"JOBS", "CODES.CRF"}));
    QTreeWidgetItem* jobs = Child(Card(), "JOBS");
    EXPECT_EQ(ChildNames(jobs), (std::vector<std::string>{"SITE2", "ROAD1.QXF"}));
    EXPECT_EQ(ChildNames(Child(jobs, "SITE2")), (std::vector<std::string>{"OLD", "POINTS.CRD"}));
    EXPECT_FALSE(platform::ui::SaveSnapshot(&panes_->window, "card_tree").isEmpty());

    QTreeWidgetItem* target = Jobs();
    ASSERT_NE(target, nullptr);
    Drag(*ports_, Child(jobs, "ROAD1.QXF"), *pcs_, target);
    ASSERT_TRUE(Idle());
    const std::string arrived = pc_.home + "/Jobs/ROAD1.QXF";
    EXPECT_EQ(platform::ReadFile(arrived).value_or("<missing>"), OnCard("JOBS/ROAD1.QXF"));
    EXPECT_EQ(GetActiveFlag(), 1);

    // Back onto the card's sub-folder under another name.
    const std::string back = pc_.home + "/Jobs/back.qxf";
    // The rename happens on disk behind the pane's back; closing and opening the folder makes the
    // pane list it under the new name.
    fs::rename(arrived, back);
    Close(*pcs_, target);
    Open(*pcs_, target);
    QTreeWidgetItem* site = Child(Child(Card(), "JOBS"), "SITE2");
    ASSERT_NE(site, nullptr);
    boxes_.Answer(platform::IDYES);  // the QXF file goes into a folder not named for it
    Drag(*pcs_, Child(target, "back.qxf"), *ports_, site);
    ASSERT_TRUE(Idle());
    // The two fallback texts differ, so two missing files do not compare as equal.
    EXPECT_EQ(OnCard("JOBS/SITE2/back.qxf"), platform::ReadFile(back).value_or("<pc missing>"));
    // The item is fetched again after the drop, since the card's folder may have been listed anew.
    site = Child(Child(Card(), "JOBS"), "SITE2");
    EXPECT_EQ(ChildNames(site), (std::vector<std::string>{"OLD", "POINTS.CRD", "back.qxf"}));
    EXPECT_TRUE(fs::is_empty(temp_));
    EXPECT_EQ(GetActiveFlag(), 1);
}

TEST_F(CardPaneTest, TheProgressWindowMidFileAndTheDeleteWindowMidWay) {
    std::string big(200 * 1024, '\0');
    // Repeats A to Z: byte 25 is 'Z' and byte 26 is 'A' again.
    for (size_t i = 0; i < big.size(); ++i) big[i] = char('A' + i % 26);
    ASSERT_TRUE(platform::WriteFileAtomically(pc_.home + "/Jobs/SURVEY.TXT", big));
    for (int i = 1; i <= 6; ++i) Put("OLD/F" + std::to_string(i) + ".TXT", "x");
    ASSERT_NO_FATAL_FAILURE(OpenCard());
    QTreeWidgetItem* target = Jobs();
    ASSERT_NE(target, nullptr);
    Open(*pcs_, target);
    ASSERT_NE(Child(target, "SURVEY.TXT"), nullptr);

    // The card refuses a block two thirds through the file: the worker stops at the box.
    sim_.Card().FailOn(7028, "A:\\JOBS\\SURVEY.TXT", 3931, 300);
    HoldAtTheNextBox();
    QTimer look;
    look.setInterval(5);
    // Runs on the window thread while Idle waits for the transfer. It does nothing until the
    // worker is held at its box, then looks once.
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (!box_up_ || looked_) return;
        Pump(50);
        if (auto* progress = ShownWindow<CProgressKRV1000>()) {
            auto* bar =
                progress->findChild<QProgressBar*>(QString::number(CProgressKRV1000::IDC_BAR));
            // The refusal comes about two thirds through, near 67 percent, so the bar must stand
            // strictly between 50 and 90.
            EXPECT_TRUE(bar && bar->value() > 50 && bar->value() < 90) << (bar ? bar->value() : -1);
            EXPECT_EQ(progress->m_strSource, pc_.home + "/Jobs/SURVEY.TXT");
            EXPECT_EQ(progress->m_strTarget, Name(Port()) + "\\Memory card\\JOBS");
            platform::ui::SaveSnapshot(progress, "card_progress");
        } else {
            ADD_FAILURE() << "no progress window";
        }
        // Set even when no window was found, so the worker goes on at once instead of waiting out
        // its limit.
        looked_ = true;
    });
    look.start();
    Drag(*pcs_, Child(target, "SURVEY.TXT"), *ports_, Child(Card(), "JOBS"));
    ASSERT_TRUE(Idle());
    // The hold also ends by running out of time, so this shows that the look really took place.
    EXPECT_TRUE(looked_);
    EXPECT_EQ(ShownWindow<CProgressKRV1000>(), nullptr);
    EXPECT_FALSE(fs::exists(sim_.Card().Root('A') / "JOBS/SURVEY.TXT")) << "the part went";
    EXPECT_EQ(GetActiveFlag(), 1);

    // A deletion of a folder whose fourth file the card keeps.
    box_up_ = false;
    // Both flags must be down again before the next hold, or the new callback would return without
    // looking.
    looked_ = false;
    sim_.Card().FailOn(7004, "A:\\OLD\\F4.TXT", 3898);
    boxes_.Answer(platform::IDYES);  // deleting it is confirmed
    // The timer keeps running, but the first callback must go: at the next box it would report a
    // missing progress window.
    QObject::disconnect(&look, nullptr, nullptr, nullptr);
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (!box_up_ || looked_) return;
        Pump(50);
        if (auto* window = ShownWindow<CDelete>()) {
            // The window still names the file that the card refused to delete.
            EXPECT_EQ(window->m_strName, Name(Port()) + "\\Memory card\\OLD\\F4.TXT");
            platform::ui::SaveSnapshot(window, "card_delete");
        } else {
            ADD_FAILURE() << "no delete window";
        }
        looked_ = true;
    });
    QTreeWidgetItem* old = Child(Card(), "OLD");
    ASSERT_NE(old, nullptr);
    // The first box is the question: the hold starts with the second.
    boxes_.WhileShown([this](const platform::MessageBoxRequest&) {
        // asked_ becomes 1 at the confirmation, which returns at once, and 2 at the refusal, which
        // holds the worker.
        if (++asked_ < 2) return;
        box_up_ = true;
        for (int i = 0; i < 2000 && !looked_; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });
    ports_->setCurrentItem(old);
    ports_->OnDelete();
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(looked_);
    EXPECT_EQ(ShownWindow<CDelete>(), nullptr);
    // F5 and F6 are gone as well, so the deletion went on past the refused file; the folder stays
    // because F4 is still in it.
    EXPECT_EQ(ChildNames(Child(Card(), "OLD")), std::vector<std::string>{"F4.TXT"});
    EXPECT_EQ(GetActiveFlag(), 1);
}

}  // namespace
