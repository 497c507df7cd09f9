#pragma once
// The install wizard driven as a user drives it, while it runs modally: its buttons clicked,
// the start page's choice, boxes ticked, a folder pasted or typed into a page's folder box,
// lines and languages chosen in the page's boxes.
//
//     Soon([&] {
//         WizardDriver w;
//         w.Choose(CInstWizardPageMain::IDC_OTHER_SOFTWARE);
//         w.Next();
//         ...
//         w.Finish();
//     });
//     Command(ID_FILE_OPEN)->trigger();
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <string>
#include <vector>

#include "platform/ui/control_id.h"
#include "platform/ui/qt_text.h"
#include "upload/app/wizard/inst_wizard_sheet.h"

namespace ulmar::test {

class WizardDriver {
public:
    WizardDriver()
        : sheet_(dynamic_cast<CInstWizardPropertySheet*>(QApplication::activeModalWidget())) {}
    explicit WizardDriver(CInstWizardPropertySheet* sheet) : sheet_(sheet) {}

    CInstWizardPropertySheet* Sheet() const { return sheet_; }
    bool Running() const { return sheet_ != nullptr; }
    platform::ui::PropertyPage* Page() const { return sheet_ ? sheet_->ActivePage() : nullptr; }
    // The dialog template of the page shown, 0 without one.
    int PageId() const { return Page() ? Page()->objectName().toInt() : 0; }

    QPushButton* Button(platform::ui::PropertySheet::ButtonId id) const {
        return sheet_->Button(id);
    }
    bool Offers(platform::ui::PropertySheet::ButtonId id) const {
        QPushButton* b = Button(id);
        return b && b->isVisible() && b->isEnabled();
    }
    void Next() const { Click(platform::ui::PropertySheet::kNext); }
    void Back() const { Click(platform::ui::PropertySheet::kBack); }
    void Finish() const { Click(platform::ui::PropertySheet::kFinish); }
    void Cancel() const { Click(platform::ui::PropertySheet::kCancel); }
    void Click(platform::ui::PropertySheet::ButtonId id) const {
        if (QPushButton* b = Button(id); b && b->isVisible() && b->isEnabled())
            QTest::mouseClick(b, Qt::LeftButton);
    }

    template <typename W = QWidget>
    W* Control(int id) const {
        return platform::ui::Control<W>(Page(), id);
    }
    // A radio button or check box of the page clicked on its mark (a stretched box takes
    // clicks only on its mark and text).
    void Click(int id) const {
        if (auto* b = Control<QAbstractButton>(id))
            QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
    }
    // The id of the control that has the sheet's focus, 0 for one without an id.
    int FocusedId() const {
        const QWidget* w = sheet_ ? sheet_->focusWidget() : nullptr;
        return w ? w->objectName().toInt() : 0;
    }
    // The folder box of the page (its one line edit).
    QLineEdit* FolderBox() const { return Page() ? Page()->findChild<QLineEdit*>() : nullptr; }
    QListWidget* List() const { return Page() ? Page()->findChild<QListWidget*>() : nullptr; }
    QComboBox* Languages() const { return Page() ? Page()->findChild<QComboBox*>() : nullptr; }
    // Pasted at once, as one change of the box.
    void PasteFolder(const std::string& folder) const {
        FolderBox()->setText(platform::ui::FromPath(folder));
    }
    // Typed key by key: every text on the way is a change of its own.
    void TypeFolder(const std::string& text) const {
        FolderBox()->clear();
        QTest::keyClicks(FolderBox(), platform::ui::FromPath(text));
    }
    std::vector<std::string> Lines() const {
        std::vector<std::string> out;
        if (QListWidget* list = List())
            for (int i = 0; i < list->count(); ++i)
                out.push_back(platform::ui::ToBytes(list->item(i)->text()));
        return out;
    }
    // Clicks the line (Ctrl held to add it to a choice of several); false when it is not there.
    bool ChooseLine(const std::string& line, bool add = false) const {
        QListWidget* list = List();
        if (!list) return false;
        for (int i = 0; i < list->count(); ++i) {
            QListWidgetItem* item = list->item(i);
            if (platform::ui::ToBytes(item->text()) != line) continue;
            list->scrollToItem(item);
            QTest::mouseClick(list->viewport(), Qt::LeftButton,
                              add ? Qt::ControlModifier : Qt::KeyboardModifiers(),
                              list->visualItemRect(item).center());
            return true;
        }
        return false;
    }
    std::vector<std::string> LanguageEntries() const {
        std::vector<std::string> out;
        if (QComboBox* box = Languages())
            for (int i = 0; i < box->count(); ++i)
                out.push_back(platform::ui::ToBytes(box->itemText(i)));
        return out;
    }
    // Chooses the entry in the language box as a user's choice does.
    bool ChooseLanguage(const std::string& entry) const {
        QComboBox* box = Languages();
        const int index = box ? box->findText(platform::ui::FromBytes(entry)) : -1;
        if (index < 0) return false;
        box->setCurrentIndex(index);
        emit box->activated(index);
        return true;
    }
    std::string Summary() const {
        auto* box = platform::ui::Control<QPlainTextEdit>(&sheet_->m_pageSelection,
                                                          CInstWizardPageSelection::IDC_SUMMARY);
        return box ? platform::ui::ToBytes(box->toPlainText()) : std::string();
    }

private:
    CInstWizardPropertySheet* sheet_ = nullptr;
};

}  // namespace ulmar::test
