// What every program's windows share on a desktop: each top-level window has an owner (the one
// that opened it, else the main frame) and takes the focus, and the file dialogs start in the
// user's folders, never in the folder the program was started from.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <filesystem>
#include <string>

#include "platform/paths.h"
#include "platform/testing/qt_app.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_dir.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/window_owners.h"

namespace {

namespace fs = std::filesystem;
namespace ui = platform::ui;

QApplication& App() {
    return platform::testing::QtApp("platform_ui_window_tests");
}

QWindow* OwnerOf(QWidget& w) {
    return w.windowHandle() ? w.windowHandle()->transientParent() : nullptr;
}

class WindowOwnersTest : public ::testing::Test {
protected:
    void SetUp() override {
        frame_.setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);  // as a hosted frame
        frame_.resize(400, 300);
        frame_.show();
        owners_.SetMainFrame(&frame_);
    }
    QApplication& app_ = App();  // before the windows
    QWidget frame_;
    ui::WindowOwners owners_;
};

// A dialog, a box or a plain window made without a parent is owned by the active window, and
// by the main frame when no window of the program is active (a worker's box while the user is
// in another program); a plain window shows as a dialog, the one kind the window manager
// stacks over its owner. The frame itself, menus and windows with a parent keep what they had.
TEST_F(WindowOwnersTest, WindowsWithoutAParentAreOwnedByTheActiveWindowElseTheFrame) {
    QDialog dialog;
    dialog.show();
    EXPECT_EQ(OwnerOf(dialog), frame_.windowHandle());
    EXPECT_EQ(OwnerOf(frame_), nullptr);

    QWidget plain;
    plain.resize(100, 80);
    plain.show();
    EXPECT_EQ(OwnerOf(plain), frame_.windowHandle());
    EXPECT_EQ(plain.windowHandle()->type(), Qt::Dialog);

    QDialog child(&dialog);
    child.show();
    EXPECT_EQ(OwnerOf(child), dialog.windowHandle());  // Qt's own, from the parent

    QMenu menu;
    menu.addAction(QStringLiteral("item"));
    menu.popup(QPoint(10, 10));
    EXPECT_EQ(OwnerOf(menu), nullptr);
    menu.close();
    child.close();
    plain.close();
    dialog.close();
}

// A box opened from a modal dialog is owned by that dialog, the new window gets the focus, and
// the dialog has it back once the box has gone.
TEST_F(WindowOwnersTest, ABoxFromAModalDialogIsOwnedByItAndTakesTheFocus) {
    QDialog modal;
    QDialog box;
    QWindow* owner = nullptr;
    bool focused = false, back = false;
    QTimer::singleShot(0, [&] {
        box.show();
        owner = OwnerOf(box);
        QTimer::singleShot(100, [&] {
            focused = QGuiApplication::focusWindow() == box.windowHandle();
            box.close();
            QTimer::singleShot(100, [&] {
                back = QGuiApplication::focusWindow() == modal.windowHandle();
                modal.reject();
            });
        });
    });
    modal.exec();
    EXPECT_EQ(owner, modal.windowHandle());
    EXPECT_TRUE(focused);
    EXPECT_TRUE(back);
}

// The start folder: the last folder chosen, else the program's folder, else the documents
// folder, else home; the folder the program was started from never comes into it.
TEST(FileDialogFolder, LastChoiceElseProgramFolderElseDocumentsElseHome) {
    App();
    const platform::testing::ScopedTempDir dir("file-dialog-folder");
    const std::string home = dir.File("home"), work = dir.File("work");
    ASSERT_TRUE(platform::MakeDirs(home));
    ASSERT_TRUE(platform::MakeDirs(work));
    const platform::testing::ScopedEnv home_env("HOME", home);
    const platform::testing::ScopedEnv dirs("XDG_CONFIG_HOME", dir.File("no-config"));
    const std::string started_in = fs::current_path().string();
    ASSERT_EQ(::chdir(work.c_str()), 0);

    EXPECT_EQ(ui::FileDialogFolder(), home);
    ASSERT_TRUE(platform::MakeDirs(home + "/Documents"));
    EXPECT_EQ(ui::FileDialogFolder(), home + "/Documents");
    ui::SetFileDialogStartFolder(dir.File("missing"));
    EXPECT_EQ(ui::FileDialogFolder(), home + "/Documents");
    ui::SetFileDialogStartFolder(dir.File("formats"));
    ASSERT_TRUE(platform::MakeDirs(dir.File("formats")));
    EXPECT_EQ(ui::FileDialogFolder(), dir.File("formats"));

    {
        ui::ScriptedFileDialogs dialogs;
        ASSERT_TRUE(platform::MakeDirs(dir.File("chosen")));
        dialogs.Answer(dir.File("chosen") + "/list.txt");
        ASSERT_TRUE(ui::ShowFileDialog(nullptr, {}));
    }
    EXPECT_EQ(ui::FileDialogFolder(), dir.File("chosen"));
    fs::remove_all(dir.File("chosen"));  // gone: the next rule holds again
    EXPECT_EQ(ui::FileDialogFolder(), dir.File("formats"));

    ui::SetFileDialogStartFolder({});
    EXPECT_NE(ui::FileDialogFolder(), work);
    ASSERT_EQ(::chdir(started_in.c_str()), 0);
}

}  // namespace
