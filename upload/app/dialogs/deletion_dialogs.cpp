/*
 * Fills a list from the instrument, lets the user pick several entries and deletes them one after
 * another. DoModal in the base class first calls OnInitDialog, which queries the instrument and
 * stores each entry's key under kKeyRole; OnSelchangeList then switches the standard OK with the
 * selection, and OnOK reads the keys back and acts on them. The program dialog builds one engine
 * to list and another to delete, both set up from the active document. The language and font
 * dialogs make their remote calls directly, so the connection must stay open until DoModal
 * returns.
 */
#include "upload/app/dialogs/deletion_dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "hosting/active_bracket.h"
#include "instrument_rpc/garvik107.h"
#include "platform/message_box.h"
#include "platform/ui/control_id.h"
#include "platform/ui/qt_text.h"
#include "upload/app/swdl_app.h"
#include "upload/app/swdl_doc.h"
#include "upload/app/ulmar_strings.h"
#include "upload/engine/engine_host.h"
#include "upload/engine/krv_download.h"
#include "upload/engine/vocabulary.h"

using platform::ui::FromBytes;
using platform::ui::WithId;

namespace {

// What each entry of a list identifies on the instrument.
constexpr int kKeyRole = Qt::UserRole;

QListWidget* MakeList(QWidget* dialog, int id) {
    auto* list = WithId(new QListWidget(dialog), id);
    // In this mode a plain click toggles one entry and leaves the others as they are.
    list->setSelectionMode(QAbstractItemView::MultiSelection);
    list->setSortingEnabled(false);  // entries stay in the order they were inserted
    list->setMinimumSize(240, 140);
    return list;
}

// Label, list and the two visible buttons; returns the visible Delete button.
QPushButton* LayOut(ulmar::ui::InstrumentDialog* dialog, const QString& label, QListWidget* list,
                    int delete_id, int cancel_id) {
    auto* del = WithId(new QPushButton(QStringLiteral("Delete"), dialog), delete_id);
    auto* cancel = WithId(new QPushButton(QStringLiteral("Cancel"), dialog), cancel_id);
    // Buttons in a QDialog are auto-default unless told otherwise, and a focused one would then
    // take Enter itself. With this off, Enter reaches keyPressEvent of the base class, which goes
    // by the standard OK.
    del->setAutoDefault(false);
    cancel->setAutoDefault(false);
    // A click here runs OnOK without looking at the standard OK, so disabling that one does not
    // block this button.
    QObject::connect(del, &QPushButton::clicked, dialog, [dialog] { dialog->OnOK(); });
    QObject::connect(cancel, &QPushButton::clicked, dialog, [dialog] { dialog->OnCancel(); });
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(del);
    buttons->addWidget(cancel);
    buttons->addStretch();
    auto* body = new QVBoxLayout;
    body->addWidget(new QLabel(label, dialog));
    body->addWidget(list);
    auto* layout = new QHBoxLayout(dialog);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);
    return del;
}

bool AnySelected(const QListWidget* list) {
    return !list->selectedItems().isEmpty();
}

// The selected entries in list order.
std::vector<QListWidgetItem*> Selected(const QListWidget* list) {
    std::vector<QListWidgetItem*> out;
    // Walks the rows because selectedItems promises no order: rows clicked as 3, 0, 2 still come
    // out as 0, 2, 3. The order matters, since a failing deletion leaves the later entries in
    // place.
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected()) out.push_back(list->item(i));
    return out;
}

void AddEntry(QListWidget* list, const std::string& text, const QVariant& key) {
    // Passing the list to the constructor appends the item and makes the list its owner.
    auto* item = new QListWidgetItem(FromBytes(text), list);
    item->setData(kKeyRole, key);
}

// Null when there is no application object or it has no document, so callers test the result
// before use.
const CSwdlDoc* ActiveDocument() {
    const CSwdlApp* app = AfxGetApp();
    return app ? app->Document() : nullptr;
}

bool ServesPrograms(int kind) {
    return kind == ulmar::kKindKRV1000 || kind == ulmar::kKindKRV1100;
}

}  // namespace

// ---- CDLGDelApplication ----

CDLGDelApplication::CDLGDelApplication(QWidget*)
    : InstrumentDialog(kTemplateId, QStringLiteral("delete program")) {
    m_listPrograms = MakeList(this, IDC_LIST);
    m_listPrograms->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The returned button is dropped, so the visible Delete stays enabled even with nothing
    // selected; OnOK copes with that case itself.
    LayOut(this, QStringLiteral("program name "), m_listPrograms, IDC_DELETE, IDC_CANCEL);
    // StandardOk() is null until this call, and both OnInitDialog and OnSelchangeList dereference
    // it.
    AddHiddenStandardButtons(QStringLiteral("Delete"), QStringLiteral("Cancel"));
    connect(m_listPrograms, &QListWidget::itemSelectionChanged, this,
            [this] { OnSelchangeList(); });
}

bool CDLGDelApplication::OnInitDialog() {
    const ulmar::WaitCursor wait;
    const CSwdlDoc* doc = ActiveDocument();
    // Without a document of a fitting kind no engine is made, and the dialog opens with an empty
    // list.
    if (doc && ServesPrograms(doc->m_nInstrumentKind)) {
        CKRVDownload engine;
        engine.Init(doc->m_nPort, doc->m_nBaudRate, doc->m_nInstrumentKind, std::string());
        std::vector<CKRVDownload::Program> programs;
        if (engine.ListPrograms(programs) != 0) {
            // The window is not up yet, so this just records -1, and DoModal returns it without
            // showing the dialog.
            EndDialog(-1);  // the engine has reported why
            return true;
        }
        if (programs.empty()) {
            {
                const ActiveBracket active;
                platform::MessageBox(ulmar::Strings(), ulmar::IDS_NO_APPLICATION_LOADED,
                                     ulmar::Strings().Load(ulmar::IDS_APP_TITLE));
            }
            EndDialog(-1);
            return true;
        }
        // The user sees the display text, while the key keeps the name's raw bytes, untouched by
        // any text conversion, for DeleteProgram.
        for (const CKRVDownload::Program& program : programs)
            AddEntry(m_listPrograms, program.display, QByteArray::fromStdString(program.name));
    }
    StandardOk()->setEnabled(false);  // nothing is selected yet
    return true;
}

void CDLGDelApplication::OnSelchangeList() {
    StandardOk()->setEnabled(AnySelected(m_listPrograms));
}

void CDLGDelApplication::OnOK() {
    // The result is fixed here, so DoModal returns IDOK even if a deletion fails later. The list
    // items can still be read, because closing hides the window and does not destroy it.
    EndDialog(platform::IDOK);  // the deletion below runs with the dialog gone
    std::vector<std::string> names;
    for (QListWidgetItem* item : Selected(m_listPrograms))
        names.push_back(item->data(kKeyRole).toByteArray().toStdString());
    if (names.empty()) return;
    const CSwdlDoc* doc = ActiveDocument();
    // The document is fetched afresh and tested again, as OnInitDialog kept nothing of it.
    if (!doc || !ServesPrograms(doc->m_nInstrumentKind)) return;

    CKRVDownload engine;
    engine.Init(doc->m_nPort, doc->m_nBaudRate, doc->m_nInstrumentKind, std::string());
    engine.OpenGauge();
    const ulmar::WaitCursor wait;
    for (const std::string& name : names) {
        engine.StartPhase(2, ulmar::TableBytes(ulmar::IDS_DELETE) + name, 1);
        // The first program that cannot be deleted ends the deletion: the ones after it stay.
        if (engine.DeleteProgram(name, 1) != 0) break;
    }
    // The loop is left with break and not return, so the gauge is closed after a failure too.
    engine.CloseGauge();
}

// ---- CDLGDelSysLang ----

CDLGDelSysLang::CDLGDelSysLang(QWidget*)
    : InstrumentDialog(kTemplateId, QStringLiteral("Delete Language")) {
    m_listLanguages = MakeList(this, IDC_LIST);
    LayOut(this, QStringLiteral("language"), m_listLanguages, IDC_DELETE, IDC_CANCEL);
    AddHiddenStandardButtons(QStringLiteral("Delete"), QStringLiteral("Cancel"));
    connect(m_listLanguages, &QListWidget::itemSelectionChanged, this,
            [this] { OnSelchangeList(); });
}

bool CDLGDelSysLang::OnInitDialog() {
    for (unsigned char number = 0; number < 3; ++number) {
        char name[kRpcTextSize] = {};
        // Resetting first means a failed name query leaves the slot at kNoLanguage. If the query
        // for 2 fails, slot 2 holds 255 and just language 1 can be listed.
        m_languages[number] = LanguageRecord{};
        if (TXT_GetLangName(number, name, sizeof name) == 0)
            m_languages[number] = LanguageRecord{number, name};
    }
    // Language 0, the instrument's first language, is never offered.
    for (int number : {1, 2})
        if (m_languages[number].number != kNoLanguage)
            AddEntry(m_listLanguages, m_languages[number].name, number);
    if (m_listLanguages->count() > 0) {
        StandardOk()->setEnabled(false);
        return true;
    }
    // Nothing to offer: the message comes up alone, and the dialog ends as a Cancel before its
    // window shows.
    platform::MessageBox(ulmar::Strings(), ulmar::IDS_NO_LANGUAGE_TO_DELETE,
                         ulmar::Strings().Load(ulmar::IDS_DELETE_LANGUAGE),
                         platform::MB_OK | platform::MB_ICONEXCLAMATION);
    EndDialog(platform::IDCANCEL);
    return true;
}

void CDLGDelSysLang::OnSelchangeList() {
    StandardOk()->setEnabled(AnySelected(m_listLanguages));
    const QListWidgetItem* current = m_listLanguages->currentItem();
    // This follows the current row, which is not the same as the selected rows; OnOK goes by the
    // selection and does not read this text.
    m_strSelection = current ? platform::ui::ToBytes(current->text()) : std::string();
}

void CDLGDelSysLang::OnOK() {
    for (QListWidgetItem* item : Selected(m_listLanguages)) {
        // The cast loses nothing, since 1 and 2 are the keys OnInitDialog stores.
        const unsigned char number = static_cast<unsigned char>(item->data(kKeyRole).toInt());
        if (const short code = TXT_DeleteLang(number)) {
            // A language that could not go is no room for a new one: the dialog ends with
            // Cancel, and the selection after it stays.
            COM_ChkError(code, "TXT_DeleteLang");
            EndDialog(platform::IDCANCEL);
            return;
        }
    }
    // Reached when no deletion failed, so the caller can tell a completed run from one that
    // stopped.
    EndDialog(platform::IDOK);
}

// ---- CDLGDeleteFont ----

CDLGDeleteFont::CDLGDeleteFont(QWidget*)
    : InstrumentDialog(kTemplateId, QStringLiteral("Delete Font")) {
    m_listCharSets = MakeList(this, IDC_LIST);
    // The visible button is kept here, so that it can be enabled and disabled together with the
    // hidden OK.
    delete_ = LayOut(this, QStringLiteral("font"), m_listCharSets, IDC_DELETE, IDC_CANCEL);
    AddHiddenStandardButtons(QStringLiteral("Delete"), QStringLiteral("Cancel"));
    connect(m_listCharSets, &QListWidget::itemSelectionChanged, this,
            [this] { OnSelchangeList(); });
}

bool CDLGDeleteFont::OnInitDialog() {
    BMM_CHARSET_STAT stat{};
    if (const short code = BMM_GetCharSetsStat(&stat)) {
        COM_ChkError(code, "BMM_GetCharSetsStat");
        return false;
    }
    // The index is a position in the table, while number is the set's own identifier. Four
    // positions holding sets 0, 1, 5 and 9 give two entries, with the keys 5 and 9.
    for (uint16_t index = 0; index < stat.value[1]; ++index) {
        unsigned char number = 0;
        char name[kRpcTextSize] = {};
        if (const short code = BMM_GetChrMngTabItem(index, number, name, sizeof name)) {
            COM_ChkError(code, "BMM_GetChrMngTabItem");
            return false;
        }
        if (number == 0 || number == 1) continue;  // the instrument's own sets
        AddEntry(m_listCharSets, name, int(number));
    }
    StandardOk()->setEnabled(false);
    delete_->setEnabled(false);
    return true;
}

void CDLGDeleteFont::OnSelchangeList() {
    const bool any = AnySelected(m_listCharSets);
    StandardOk()->setEnabled(any);
    delete_->setEnabled(any);
    const QListWidgetItem* current = m_listCharSets->currentItem();
    m_strSelection = current ? platform::ui::ToBytes(current->text()) : std::string();
}

std::vector<std::string> CDLGDeleteFont::LanguagesUsing(
    const std::vector<unsigned char>& sets) const {
    std::vector<std::string> names;
    // Slot 0 counts here too, although the language dialog does not offer it, because a set may be
    // in use there as well.
    for (unsigned char language = 0; language < 3; ++language) {
        unsigned char set = 0;
        if (TXT_GetCharSet(language, set) != 0) continue;
        // With sets {5, 9} and languages 0, 1, 2 using sets 0, 5 and 5, the names of languages 1
        // and 2 are returned.
        if (std::find(sets.begin(), sets.end(), set) == sets.end()) continue;
        char name[kRpcTextSize] = {};
        TXT_GetLangName(language, name, sizeof name);
        names.push_back(name);
    }
    return names;
}

void CDLGDeleteFont::OnOK() {
    std::vector<unsigned char> sets;
    for (QListWidgetItem* item : Selected(m_listCharSets))
        sets.push_back(static_cast<unsigned char>(item->data(kKeyRole).toInt()));
    if (sets.empty()) {
        EndDialog(platform::IDCANCEL);
        return;
    }
    BMM_CHARSET_STAT stat{};
    // The figures are not used here; the call shows whether the instrument still answers before
    // the user is asked anything.
    if (BMM_GetCharSetsStat(&stat) != 0) {
        EndDialog(platform::IDCANCEL);
        return;
    }
    // The languages that go with the sets are named once, before anything is deleted.
    const std::vector<std::string> languages = LanguagesUsing(sets);
    if (!languages.empty()) {
        std::string list;
        for (const std::string& name : languages) list += "\n  " + name;
        platform::MessageBoxRequest question;
        // The table text is UTF-8 and the language names are instrument bytes, so the names are
        // converted before the two are joined.
        question.text = ulmar::Strings().Load(ulmar::IDS_DELETE_FONT_LANGUAGES) +
                        platform::ui::ToUtf8(FromBytes(list));
        question.caption = ulmar::Strings().Load(ulmar::IDS_DELETE_FONT);
        question.type = platform::MB_YESNO | platform::MB_ICONQUESTION;
        question.string_id = ulmar::IDS_DELETE_FONT_LANGUAGES;
        // Any answer but Yes ends the dialog with nothing deleted.
        if (platform::MessageBox(question) != platform::IDYES) {
            EndDialog(platform::IDCANCEL);
            return;
        }
    }
    for (unsigned char number : sets)
        if (!DeleteCharSet(number)) {
            // Cancel here does not mean that nothing changed. If sets 5, 7 and 9 are selected and
            // 7 fails, 5 is already gone and 9 is not tried.
            EndDialog(platform::IDCANCEL);
            return;
        }
    EndDialog(platform::IDOK);
}

bool CDLGDeleteFont::DeleteCharSet(unsigned char number) {
    BOOLE used = FALSE;
    if (TXT_CharSetUsed(number, used) != 0) return false;
    if (used) {
        for (unsigned char language = 0; language < 3; ++language) {
            unsigned char set = 0;
            // A language whose set cannot be read is passed over, like one that uses another set.
            if (TXT_GetCharSet(language, set) != 0 || set != number) continue;
            if (const short code = TXT_DeleteLang(language)) {
                COM_ChkError(code, "TXT_DeleteLang");
                return false;
            }
        }
    }
    // Comes after the loop, so a failed language deletion returns first and leaves the set in
    // place.
    if (const short code = BMM_DeleteCharSet(number, TRUE, FALSE)) {
        COM_ChkError(code, "BMM_DeleteCharSet");
        return false;
    }
    return true;
}
