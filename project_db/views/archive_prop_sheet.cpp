/*
 * Runs the modal sheet that creates or edits one file archive. Both ways in take the same path:
 * get the database service, fill the page's data through InitPages, set the page's flags, run
 * DoModal, then copy the page's data into a record and write it in a transaction. The page moves
 * its data into the edits in OnInitDialog and back in OnApply, so the sheet never reads an edit
 * itself. Cancel and failed steps drop the service and answer null or false.
 */
#include "project_db/views/archive_prop_sheet.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>

#include "outside/class_extensions/time_ex.h"
#include "platform/message_box.h"
#include "platform/ui/control_id.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/wait_cursor.h"
#include "project_db/views/core/db_steps.h"
#include "project_db/views/core/folder_rules.h"
#include "project_db/views/core/view_ids.h"
#include "project_db/views/core/view_records.h"
#include "project_db/views/core/view_strings.h"

using namespace merrow_views;
using platform::ui::Control;
using platform::ui::FromBytes;
using platform::ui::FromUtf8;
using platform::ui::WithId;

// ---- Page -------------------------------------------------------------------------------

CFileArchivePropSheet::CGeneralPropPage::CGeneralPropPage(CFileArchivePropSheet* sheet)
    : CPropertyPageEx(QStringLiteral("General")), sheet_(sheet) {
    auto* form = new QGridLayout(this);
    const struct {
        int id;
        const char* label;
    } edits[] = {{IDC_ARCHIVE_NAME, "Archive Name :"},
                 {IDC_ARCHIVE_LOCATION, "Location :"},
                 {IDC_ARCHIVE_NOTE, "Note :"}};
    int row = 0;
    // The label and its edit share a row, as only the second call moves row on. The three edits
    // take rows 0 to 2, the creation time takes row 3, and the stretch goes to row 4, which keeps
    // the fields at the top.
    for (const auto& e : edits) {
        form->addWidget(new QLabel(QString::fromUtf8(e.label), this), row, 0);
        form->addWidget(WithId(new CPicEdit(this), e.id), row++, 1);
    }
    form->addWidget(
        WithId(new QLabel(QStringLiteral("Created :"), this), IDC_ARCHIVE_CREATED_LABEL), row, 0);
    form->addWidget(WithId(new QLabel(this), IDC_ARCHIVE_CREATED), row++, 1);
    form->setColumnStretch(1, 1);
    form->setColumnMinimumWidth(1, 280);
    form->setRowStretch(row, 1);
}

bool CFileArchivePropSheet::CGeneralPropPage::OnInitDialog() {
    CPropertyPageEx::OnInitDialog();
    CPicEdit* name = AddPicEdit(IDC_ARCHIVE_NAME, PicEditSpec::Text(40));
    CPicEdit* location =
        AddPicEdit(IDC_ARCHIVE_LOCATION, PicEditSpec::OfKind(PicEditSpec::kFolder));
    location->setMaxLength(255);
    CPicEdit* note = AddPicEdit(IDC_ARCHIVE_NOTE, PicEditSpec::Text(255));
    date_format_ = LoadString(IDS_DATE_FORMAT, "%m/%d/%Y %H:%M:%S");
    if (!data_.strName.empty()) name->SetBytes(data_.strName);
    if (!data_.strNote.empty()) note->SetBytes(data_.strNote);
    if (!data_.strLocation.empty()) location->SetBytes(data_.strLocation);
    if (data_.dCreated > 0.0)
        if (auto* created = Control<QLabel>(this, IDC_ARCHIVE_CREATED))
            created->setText(FromBytes(CTimeEx(data_.dCreated).Format(date_format_.c_str(), 0)));
    AllowEmptyField(IDC_ARCHIVE_NOTE, true);
    // Both flags are read only here, so HideStatistics and DisablePath have to be called before
    // DoModal.
    if (hide_statistics_)
        for (int id : {IDC_ARCHIVE_CREATED_LABEL, IDC_ARCHIVE_CREATED})
            if (QWidget* w = Control<QWidget>(this, id)) w->hide();
    // A disabled location is still read back by OnApply, so the path goes into the record
    // unchanged.
    if (disable_path_) location->setEnabled(false);
    EnableOkButton();
    return true;
}

bool CFileArchivePropSheet::CGeneralPropPage::OnEnableOk() {
    CPicEdit* name = PicEdit(IDC_ARCHIVE_NAME);
    if (!name) return CPropertyPageEx::OnEnableOk();
    // The name decides first: a refused one clears the modified state and answers false without
    // asking the base.
    if (!sheet_->ValidFileArchiveName(name->Bytes())) {
        SetModified(false);
        return false;
    }
    SetModified(true);
    return CPropertyPageEx::OnEnableOk();
}

bool CFileArchivePropSheet::CGeneralPropPage::OnApply() {
    if (CPicEdit* name = PicEdit(IDC_ARCHIVE_NAME)) data_.strName = name->Bytes();
    if (CPicEdit* location = PicEdit(IDC_ARCHIVE_LOCATION)) data_.strLocation = location->Bytes();
    if (CPicEdit* note = PicEdit(IDC_ARCHIVE_NOTE)) data_.strNote = note->Bytes();
    return true;
}

// ---- Sheet ------------------------------------------------------------------------------

CFileArchivePropSheet::CFileArchivePropSheet(unsigned caption_id, QWidget* parent, int select_page)
    : CFileArchivePropSheet(FromUtf8(Strings().Text(caption_id)), parent, select_page) {}

// The page may only store the sheet pointer at this point: db_, archive_ and archives_ are
// declared after general_ and have no value yet.
CFileArchivePropSheet::CFileArchivePropSheet(const QString& caption, QWidget* parent,
                                             int select_page)
    : CPropertySheetEx(caption, parent, select_page), general_(this) {
    AddPage(&general_);
}

CFileArchivePropSheet::~CFileArchivePropSheet() {
    // A collection passed in by the caller is not released here. An archive made in the sheet's
    // own collection belongs to that collection, so it should be used only while the sheet lives.
    if (own_collection_ && archives_) archives_->Release();
    // Every use the sheet took is closed where it was taken; only the reference is left.
    DropService(db_);
}

bool CFileArchivePropSheet::OnInitDialog() {
    RemoveApplyButton(true);
    return CPropertySheetEx::OnInitDialog();
}

bool CFileArchivePropSheet::ValidFileArchiveName(const std::string& name) {
    if (name.empty()) return false;
    // The edited archive is among the stored ones too, so its own name has to pass before the
    // search. When an archive named Tests is edited, Tests passes here, while Plans is refused if
    // another archive has it. The page's edits do not touch the archive before OK, so GetData
    // still gives the old name.
    if (archive_ && name == archive_->GetData()->SZFILEARCHIVENAME) return true;
    if (archives_) return archives_->FindFileArchive(name.c_str()) == nullptr;
    return true;
}

void CFileArchivePropSheet::FetchOwnCollection() {
    // Both callers run this inside Reported, which takes up a failing Require. The flag is set
    // last, so a fetch that fails leaves the destructor nothing to release.
    Require(db_->OpenDB(nullptr, nullptr) != 0, 2);
    OpenedUse opened{db_};
    archives_ = db_->GetFileArchives();
    Require(archives_ != nullptr, 1);
    own_collection_ = true;
}

bool CFileArchivePropSheet::InitPages(const _FILEARCHIVE& r) {
    auto& data = *general_.GetPageData();
    data.strName = r.SZFILEARCHIVENAME;
    data.strLocation = r.SZFILEARCHIVEPATH;
    data.dCreated = r.DCREATED;
    data.strNote = r.SZFILEARCHIVENOTE;
    return true;
}

bool CFileArchivePropSheet::InitPages(IFileArchive* archive) {
    if (!archive) Fail(1);
    // The page gets its values from a copy, so a cancelled sheet leaves the archive's own record
    // as it was.
    _FILEARCHIVE record{};
    if (!Reported([&] {
            ServiceUse use(db_);
            archive->CopyRecord(&record);
            return true;
        })) {
        DropService(db_);
        return false;
    }
    return InitPages(record);
}

IFileArchive* CFileArchivePropSheet::CreateNewFileArchive(IFileArchives* archives) {
    archives_ = archives;
    _filearchiveRECENTVALUES recent;
    const bool ready = Reported([&] {
        db_ = GetIProjDb();
        Require(db_ != nullptr, 1);
        if (!archives_) {
            GetIDatabaseTask()->StartUp(qApp);
            FetchOwnCollection();
        }
        // The new archive starts with the folder and note the last one was made with.
        ServiceUse use(db_);
        // With no blob stored, recent keeps the values it was constructed with.
        if (Held<IDbBlob> blob{db_->GetBlob(kArchiveRecentValuesBlob, kRecentValuesBlobType)})
            ReadBlobRecord(blob.get(), recent);
        return true;
    });
    if (!ready) {
        DropService(db_);
        return nullptr;
    }
    // The name stays empty in the zeroed record, so OnEnableOk refuses until one is typed.
    _FILEARCHIVE start{};
    CopyText(start.SZFILEARCHIVEPATH, recent.szFolder);
    CopyText(start.SZFILEARCHIVENOTE, recent.szNote);
    InitPages(start);

    general_.HideStatistics();
    if (DoModal() != platform::IDOK) {
        DropService(db_);
        return nullptr;
    }
    const platform::ui::WaitCursor wait;
    const auto& data = *general_.GetPageData();
    _FILEARCHIVE record{};
    CopyText(record.SZFILEARCHIVENAME, data.strName.c_str());
    CopyText(record.SZFILEARCHIVEPATH, data.strLocation.c_str());
    CopyText(record.SZFILEARCHIVENOTE, data.strNote.c_str());

    IFileArchive* made = nullptr;
    const bool stored = Reported([&] {
        ServiceUse use(db_);
        // Locals go in reverse order, so the transaction ends while the use of the database is
        // still held. The remembered values are written in the same transaction: if that write
        // fails, the new archive is not kept either.
        CTransAction transaction;
        made = archives_->AddFileArchive(record);
        Require(made != nullptr, 1);
        _filearchiveRECENTVALUES next;
        CopyText(next.szFolder, RememberedFolder(record.SZFILEARCHIVEPATH).c_str());
        CopyText(next.szNote, record.SZFILEARCHIVENOTE);
        Held<IDbBlob> blob{db_->GetBlob(kArchiveRecentValuesBlob, kRecentValuesBlobType)};
        if (!blob) blob.reset(db_->CreateBlob(kArchiveRecentValuesBlob, kRecentValuesBlobType));
        Require(blob != nullptr, 1);
        Require(blob->Write(&next, sizeof next) != 0, 2);
        return true;
    });
    if (!stored && made) {
        // The transaction took the record back; the collection lets go of it too.
        archives_->RemoveAt(made->GetIndex());
        made = nullptr;
    }
    DropService(db_);
    return stored ? made : nullptr;
}

bool CFileArchivePropSheet::EditFileArchive(IFileArchive* archive) {
    if (!archive) Fail(1);
    archive_ = archive;
    const bool ready = Reported([&] {
        db_ = GetIProjDb();
        Require(db_ != nullptr, 1);
        FetchOwnCollection();
        return true;
    });
    if (!ready || !InitPages(archive)) {
        DropService(db_);
        return false;
    }
    general_.DisablePath();
    if (DoModal() != platform::IDOK) {
        DropService(db_);
        return false;
    }
    const platform::ui::WaitCursor wait;
    const auto& data = *general_.GetPageData();
    // This is the archive's own record, changed before the write; that is why a refused write has
    // to be followed by Refresh.
    _FILEARCHIVE* record = archive->GetRecord();
    CopyText(record->SZFILEARCHIVENAME, data.strName.c_str());
    CopyText(record->SZFILEARCHIVEPATH, data.strLocation.c_str());
    CopyText(record->SZFILEARCHIVENOTE, data.strNote.c_str());
    const bool stored = Reported([&] {
        ServiceUse use(db_);
        CTransAction transaction;
        // Update answers 0 for success, while Write and OpenDB answer nonzero.
        Require(archive->Update() == 0, 2);
        return true;
    });
    // What was typed did not go in: the archive shows what the database holds.
    if (!stored) Mend(db_, [archive] { archive->Refresh(); });
    DropService(db_);
    return stored;
}
