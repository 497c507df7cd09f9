// The folder chooser "Select Directory" on its real widgets: the drive box over drives of the
// test's own, the path chain with its sub-folders, the double-click rules, a drive that is not
// ready, Confirm and Cancel.
#include <sys/stat.h>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <optional>

#include "platform/testing/ordinary_user.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/stock_glyphs.h"
#include "upload/app/wizard/choose_dir_dlg.h"
#include "upload/app/wizard/tests/wizard_fixture.h"

namespace ulmar::test {
namespace {

using Names = std::vector<std::string>;

// Gives the tests a small folder tree and three drives of their own, so the result does not depend
// on the machine's real drives. The static helpers read the dialog's tree by the image of its
// items: kOnPath marks the chain from the drive down to the current folder, kSubfolder the folders
// listed below its end.
class ChooseDirTest : public WizardTest {
protected:
    void SetUp() override {
        WizardTest::SetUp();
        root_drive_ = Folder("drive");
        // The parents are made along with the leaves. Folder a ends up with .hidden, b and e,
        // folder a/b with c and d, and "other" lies beside a.
        for (const char* f : {"a/b/c", "a/b/d", "a/.hidden", "a/e", "other"})
            platform::MakeDirs(root_drive_ + "/" + f);
        WriteUploadFile(root_drive_ + "/a", "file.bin", "x");  // files are never listed
        empty_drive_ = Folder("empty");
        usb_ = Folder("usb");
        platform::MakeDirs(usb_ + "/fw");
        // One drive of each kind the tests need: a fixed one, a removable one whose label differs
        // from its root, and an empty CD drive that has to be reported as not ready.
        drives_ = {{root_drive_, root_drive_, platform::DriveKind::Fixed, ""},
                   {usb_, "SURVEY_USB", platform::DriveKind::Removable, "/dev/sdb1"},
                   {empty_drive_, empty_drive_, platform::DriveKind::CdRom, "/dev/sr0"}};
    }
    // The item texts from the top of the tree down the chain to its end, and what the end lists.
    static Names Chain(const CDirectoryTree& tree) {
        Names chain;
        const QTreeWidgetItem* item = tree.topLevelItemCount() ? tree.topLevelItem(0) : nullptr;
        while (item) {
            chain.push_back(CDirectoryTree::NameOf(item));
            const QTreeWidgetItem* next = nullptr;
            // Follows the child marked as on the path, level by level, until an item has none. A
            // tree without items gives an empty chain.
            for (int i = 0; i < item->childCount(); ++i)
                if (CDirectoryTree::ImageOf(item->child(i)) == CDirectoryTree::kOnPath)
                    next = item->child(i);
            item = next;
        }
        return chain;
    }
    static QTreeWidgetItem* End(const CDirectoryTree& tree) {
        QTreeWidgetItem* item = tree.topLevelItemCount() ? tree.topLevelItem(0) : nullptr;
        // The same walk as in Chain, but it keeps the last item reached instead of the names. The
        // result is null for an empty tree.
        for (QTreeWidgetItem* next = item; next;) {
            item = next;
            next = nullptr;
            for (int i = 0; i < item->childCount(); ++i)
                if (CDirectoryTree::ImageOf(item->child(i)) == CDirectoryTree::kOnPath)
                    next = item->child(i);
        }
        return item;
    }
    // Takes just the children marked as sub-folders, so an on-path child is left out. The item
    // must not be null.
    static Names Listed(const QTreeWidgetItem* item) {
        Names names;
        for (int i = 0; i < item->childCount(); ++i)
            if (CDirectoryTree::ImageOf(item->child(i)) == CDirectoryTree::kSubfolder)
                names.push_back(CDirectoryTree::NameOf(item->child(i)));
        return names;
    }
    static QTreeWidgetItem* Child(QTreeWidgetItem* item, const std::string& name) {
        for (int i = 0; i < item->childCount(); ++i)
            if (CDirectoryTree::NameOf(item->child(i)) == name) return item->child(i);
        return nullptr;
    }
    static void DoubleClick(CDirectoryTree* tree, QTreeWidgetItem* item) {
        // The item is scrolled into view first, because Qt gives no usable rectangle for an item
        // outside the view and the clicks would then miss it. A plain click comes before the
        // double click, as with a real mouse.
        tree->scrollToItem(item);
        const QPoint at = tree->visualItemRect(item).center();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();  // the tree's posted word to the dialog
    }
    static std::string PathBox(const CChooseDirDlgCG& d) {
        return platform::ui::ToPath(d.m_editPath->text());
    }

    std::string root_drive_, empty_drive_, usb_;
    std::vector<platform::Drive> drives_;
};

TEST_F(ChooseDirTest, OpensInTheGivenFolderAndDoubleClicksNavigate) {
    CChooseDirDlgCG dialog(root_drive_ + "/a", nullptr, drives_);
    Names start_chain, start_listed, after_b, after_b_listed, cut_chain, end_chain;
    std::string start_path, after_b_path, cut_path, drive_shown;
    QIcon on_path_icon, listed_icon;
    int result = 0;
    // The script is queued here and runs once DoModal has started its loop. It stores what it sees
    // in the variables above, and the checks follow after the dialog has closed.
    Soon([&] {
        CDirectoryTree* tree = dialog.m_tree;
        start_chain = Chain(*tree);
        start_listed = Listed(End(*tree));
        // The icons are kept now, since the double clicks below change the tree and its items.
        on_path_icon = End(*tree)->icon(0);
        listed_icon = Child(End(*tree), "b")->icon(0);
        start_path = PathBox(dialog);
        drive_shown = platform::ui::ToPath(dialog.m_comboDrive->currentText());
        platform::ui::SaveSnapshot(&dialog, "ulmar_select_directory");
        DoubleClick(tree, Child(End(*tree), "b"));  // a listed sub-folder: the new chain end
        after_b = Chain(*tree);
        after_b_listed = Listed(End(*tree));
        after_b_path = PathBox(dialog);
        DoubleClick(tree, End(*tree));  // the chain's end: nothing changes
        end_chain = Chain(*tree);
        DoubleClick(tree, tree->topLevelItem(0));  // the top: the chain is cut there
        cut_chain = Chain(*tree);
        cut_path = PathBox(dialog);
        // The button with id 1 is Confirm. It ends the modal loop, so DoModal returns IDOK.
        QTest::mouseClick(platform::ui::Control<QPushButton>(&dialog, 1), Qt::LeftButton);
    });
    result = dialog.DoModal();
    EXPECT_EQ(start_chain, (Names{root_drive_, "a"}));
    EXPECT_EQ(start_listed, (Names{".hidden", "b", "e"}));  // hidden too, never files
    EXPECT_EQ(start_path, root_drive_ + "/a");
    EXPECT_EQ(drive_shown, root_drive_);
    EXPECT_EQ(after_b, (Names{root_drive_, "a", "b"}));
    EXPECT_EQ(after_b_listed, (Names{"c", "d"}));
    EXPECT_EQ(after_b_path, root_drive_ + "/a/b");
    EXPECT_EQ(end_chain, after_b);
    EXPECT_EQ(cut_chain, Names{root_drive_});
    EXPECT_EQ(cut_path, root_drive_);
    EXPECT_EQ(result, platform::IDOK);
    EXPECT_EQ(dialog.GetPath(), root_drive_);  // Confirm returns what the path box shows
    // The folders on the path open, the listed ones closed: the suite's stock folders, each
    // with its highlighted form for the selected item.
    const auto image = [](const QIcon& icon, QIcon::Mode mode) {
        return icon.pixmap(16, 16, mode).toImage();
    };
    // QIcon has no comparison of its own, so both icons are drawn at 16 by 16 and their pixels
    // compared, once as a normal and once as a selected item.
    for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Selected}) {
        EXPECT_EQ(image(on_path_icon, mode), image(platform::ui::stock::OpenFolder(), mode));
        EXPECT_EQ(image(listed_icon, mode), image(platform::ui::stock::Folder(), mode));
    }
}

TEST_F(ChooseDirTest, ADriveThatIsNotReadyKeepsThePreviousDrive) {
    CChooseDirDlgCG dialog(root_drive_ + "/other", nullptr, drives_);
    Names entries, usb_chain;
    std::string after_empty, usb_path;
    Soon([&] {
        for (int i = 0; i < dialog.m_comboDrive->count(); ++i)
            entries.push_back(platform::ui::ToPath(dialog.m_comboDrive->itemText(i)));
        // Chooses a drive as a user does. setCurrentIndex alone does not emit `activated`, which
        // Qt keeps for the user's choice, so the signal is sent by hand. The entry is found by the
        // drive's root, which the box stores as item data.
        const auto choose = [&](const std::string& root) {
            const int index = dialog.m_comboDrive->findData(QByteArray::fromStdString(root));
            dialog.m_comboDrive->setCurrentIndex(index);
            emit dialog.m_comboDrive->activated(index);
        };
        choose(empty_drive_);
        // Read right after the failed choice: the box must already be back on the earlier drive,
        // before the next choice changes it.
        after_empty = dialog.m_comboDrive->RootAt(dialog.m_comboDrive->currentIndex());
        choose(usb_);
        usb_chain = Chain(*dialog.m_tree);
        usb_path = PathBox(dialog);
        QTest::mouseClick(platform::ui::Control<QPushButton>(&dialog, 2), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.DoModal(), platform::IDCANCEL);
    EXPECT_EQ(entries.size(), 3u);
    // A drive whose label differs from its root shows both, with two spaces between them. The
    // fixed drive, whose label is its root, shows the root alone, as the first test checks.
    EXPECT_NE(std::find(entries.begin(), entries.end(), usb_ + "  SURVEY_USB"), entries.end());
    ASSERT_EQ(boxes_.Shown().size(), 1u);
    EXPECT_EQ(boxes_.Shown()[0].text, "Drive " + empty_drive_ + ": is not ready.");
    EXPECT_EQ(after_empty, root_drive_);
    EXPECT_EQ(usb_chain, Names{usb_});  // another drive opens at its root
    EXPECT_EQ(usb_path, usb_);
    // Cancel gives no path, although the USB drive was open at that moment.
    EXPECT_TRUE(dialog.GetPath().empty());
}

TEST_F(ChooseDirTest, AFolderThatCannotBeListedGetsNoChildren) {
    const std::string locked = root_drive_ + "/a/e";
    // The folders change hands before the test switches user, so that the ordinary user can open
    // everything in the tree except the folder locked on the next line.
    platform::testing::HandToOrdinaryUser(sources_.path());
    ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
    std::optional<platform::testing::ScopedOrdinaryUser> user;  // root lists every folder
    user.emplace();
    CChooseDirDlgCG dialog(root_drive_ + "/a", nullptr, drives_);
    // A start value that cannot come from the tree. The list is empty at the end only if the
    // script really ran and found no children.
    Names listed{"unset"};
    Soon([&] {
        QTreeWidgetItem* e = Child(End(*dialog.m_tree), "e");
        DoubleClick(dialog.m_tree, e);
        listed = Listed(e);
        dialog.reject();
    });
    dialog.DoModal();
    // The ordinary user's role ends before the folder gets its mode back, and both happen before
    // the checks, so a failed check cannot leave the folder locked.
    user.reset();
    ::chmod(locked.c_str(), 0755);
    EXPECT_TRUE(listed.empty());
    // The failure is reported once, in a box with the caption DEBUG, and the dialog goes on
    // running until the script ends it.
    ASSERT_EQ(boxes_.Shown().size(), 1u);
    EXPECT_EQ(boxes_.Shown()[0].caption, "DEBUG");
}

}  // namespace
}  // namespace ulmar::test
