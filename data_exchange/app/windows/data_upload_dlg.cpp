/*
 * Lets the user pick an upload's target on the instrument: a code list or format slot in one
 * dialog, a job with its format in the other. In both, DoModal first calls OnInitDialog, which
 * copies the caller's public fields into the widgets, and then runs the dialog. The combo boxes
 * show names but carry each record's own number as item data. OK writes that number back to the
 * public fields before it accepts, while Cancel leaves them as they were. OK stays disabled until
 * an entry, or in the second dialog a job, is selected.
 */
#include "data_exchange/app/windows/data_upload_dlg.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "data_exchange/app/travan_strings.h"
#include "data_exchange/app/windows/dialog_helpers.h"
#include "data_exchange/app/windows/halvo_combo_box.h"
#include "platform/ui/control_id.h"
#include "platform/ui/qt_text.h"

using platform::ui::FromBytes;
using platform::ui::WithId;
using travan::ui::FromTable;
using travan::ui::NumberedEntry;

namespace {

// Plain text is forced because a QLabel otherwise guesses the format, and a path that looks like
// HTML would be rendered as markup.
QLabel* PathLabel(QWidget* parent, int id) {
    auto* label = WithId(new QLabel(parent), id);
    label->setTextFormat(Qt::PlainText);
    label->setMinimumWidth(260);
    return label;
}

// Only Cancel is connected here. The caller connects OK itself, since each dialog has to store its
// choice before it accepts.
void AddButtons(QDialog* dialog, QBoxLayout* layout, QPushButton** ok, QPushButton** cancel) {
    *ok = WithId(new QPushButton("OK", dialog), 1);
    *cancel = WithId(new QPushButton("Cancel", dialog), 2);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(*ok);
    row->addWidget(*cancel);
    layout->addLayout(row);
    QObject::connect(*cancel, &QPushButton::clicked, dialog, &QDialog::reject);
}

}  // namespace

// ---- CDataUploadDlg

CDataUploadDlg::CDataUploadDlg(QWidget* parent) : HookedDialog(parent) {
    setObjectName(QString::number(kTemplateId));
    setWindowTitle("Data Upload");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    source_ = PathLabel(this, IDC_SOURCE);
    destination_ = PathLabel(this, IDC_DESTINATION);
    label_ = WithId(new QLabel(this), IDC_LABEL);
    list_ = WithId(new CHalvoComboBox(this), IDC_LIST);

    auto* form = new QFormLayout;
    form->addRow("Source file", source_);
    form->addRow("Destination location", destination_);
    form->addRow(label_, list_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    AddButtons(this, layout, &ok_, &cancel_);
    connect(ok_, &QPushButton::clicked, this, [this] {
        if (list_->currentIndex() < 0) return;
        m_nSelection = list_->currentData().toInt();
        accept();
    });
    // QComboBox::activated fires for the user's choices only, not for setCurrentIndex, so
    // OnInitDialog has to call SetButtons itself.
    connect(list_, &QComboBox::activated, this, [this] { SetButtons(); });
}

CDataUploadDlg::~CDataUploadDlg() = default;

int CDataUploadDlg::DoModal() {
    OnInitDialog();
    return HookedDialog::DoModal();
}

bool CDataUploadDlg::OnInitDialog() {
    if (!m_strTitle.empty()) setWindowTitle(FromBytes(m_strTitle));
    source_->setText(FromBytes(m_strSource));
    destination_->setText(FromBytes(m_strDestination));
    list_->clear();
    int running = 0;
    // Formats win when both lists are given; with neither, the list stays empty and OK disabled.
    if (!m_pFormats) {
        label_->setText(FromTable(travan::IDS_CODE));
        if (m_pCodeLists)
            for (const travan::NamedRecord& list : *m_pCodeLists)
                list_->addItem(NumberedEntry(travan::IDS_CODE, ++running, list.name), list.number);
    } else {
        // Formats numbered below 2 are left out and the running number counts only those shown:
        // formats 1, 2 and 5 give entries 1 and 2, which carry the numbers 2 and 5.
        label_->setText(FromTable(travan::IDS_FORMAT_FILES));
        for (const travan::FormatRecord& format : *m_pFormats)
            if (format.number >= 2)
                list_->addItem(NumberedEntry(travan::IDS_FORMAT_FILES, ++running, format.name),
                               format.number);
    }
    // On entry m_nSelection is a position among the offered entries, not a record number. With
    // three entries, 2 preselects the last, while 3 is out of range and selects nothing.
    list_->setCurrentIndex(m_nSelection >= 0 && m_nSelection < list_->count() ? m_nSelection : -1);
    SetButtons();
    return true;
}

void CDataUploadDlg::SetButtons() {
    travan::ui::SetTransferButtons(ok_, cancel_, list_->currentIndex() >= 0);
}

// The button state is applied again once the base class has handled the show, so that the state
// set here comes last.
void CDataUploadDlg::showEvent(QShowEvent* event) {
    HookedDialog::showEvent(event);
    SetButtons();
}

// ---- CDataFmtUploadDlg

CDataFmtUploadDlg::CDataFmtUploadDlg(QWidget* parent) : HookedDialog(parent) {
    setObjectName(QString::number(kTemplateId));
    setWindowTitle("Data Upload");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    source_ = PathLabel(this, IDC_SOURCE);
    destination_ = PathLabel(this, IDC_DESTINATION);
    job_label_ = WithId(new QLabel(FromTable(travan::IDS_JOBS), this), IDC_JOB_LABEL);
    format_label_ = WithId(new QLabel("File format", this), IDC_FORMAT_LABEL);
    jobs_ = WithId(new QComboBox(this), IDC_JOB);
    formats_ = WithId(new QComboBox(this), IDC_FORMAT);

    auto* form = new QFormLayout;
    form->addRow("Source file", source_);
    form->addRow("Destination location", destination_);
    form->addRow(job_label_, jobs_);
    form->addRow(format_label_, formats_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    AddButtons(this, layout, &ok_, &cancel_);
    connect(ok_, &QPushButton::clicked, this, [this] { OnOK(); });
    // A job has just been picked when this runs, so OK can be enabled without looking at the
    // index.
    connect(jobs_, &QComboBox::activated, this,
            [this] { travan::ui::SetTransferButtons(ok_, cancel_, true); });
}

CDataFmtUploadDlg::~CDataFmtUploadDlg() = default;

int CDataFmtUploadDlg::DoModal() {
    OnInitDialog();
    return HookedDialog::DoModal();
}

bool CDataFmtUploadDlg::OnInitDialog() {
    source_->setText(FromBytes(m_strSource));
    destination_->setText(FromBytes(m_strDestination));
    if (!m_strFormatLabel.empty()) format_label_->setText(FromBytes(m_strFormatLabel));
    if (!m_strJobLabel.empty()) job_label_->setText(FromBytes(m_strJobLabel));

    formats_->clear();
    formats_->setEnabled(true);
    // 100 and 101 are turned into a name to search for; another number leaves preset null and
    // offers the formats of groups 2 and 3.
    const char* preset = m_nFormat == kPresetQxf    ? "QXF"
                         : m_nFormat == kPresetOvix ? "OVIX"
                                                    : nullptr;
    if (m_pFormats) {
        for (const travan::FormatRecord& format : *m_pFormats) {
            // An entry named exactly OVIX is skipped in both modes, so the preset for it matches
            // only a longer name that contains the word.
            if (format.name == "OVIX") continue;
            if (!preset) {
                if (format.group == 2 || format.group == 3)
                    formats_->addItem(FromBytes(format.name), format.number);
            } else if (format.name.find(preset) != std::string::npos) {
                formats_->addItem(FromBytes(format.name), format.number);
                // The first match is enough: a preset offers a single format, which is then locked
                // in the box.
                break;
            }
        }
    }
    if (preset) {
        formats_->setCurrentIndex(formats_->count() > 0 ? 0 : -1);
        formats_->setEnabled(false);
    } else {
        // findData gives -1 for a number that is not listed. The box then shows no choice, and
        // OnOK leaves m_nFormat as the caller set it, because OK depends on the job alone.
        formats_->setCurrentIndex(formats_->findData(m_nFormat));
    }

    jobs_->clear();
    int running = 0;
    if (m_pJobs)
        for (const travan::NamedRecord& job : *m_pJobs)
            jobs_->addItem(NumberedEntry(travan::IDS_JOBS, ++running, job.name), job.number);
    // The job is preselected by its number, unlike the position used in CDataUploadDlg; an unknown
    // number selects nothing and keeps OK disabled.
    jobs_->setCurrentIndex(jobs_->findData(m_nJob));
    SetButtons();
    return true;
}

void CDataFmtUploadDlg::SetButtons() {
    travan::ui::SetTransferButtons(ok_, cancel_, jobs_->currentIndex() >= 0);
}

void CDataFmtUploadDlg::OnOK() {
    if (jobs_->currentIndex() < 0) return;
    m_nJob = jobs_->currentData().toInt();
    // A preset whose format the instrument lacks keeps the preset: the driver converts to it.
    if (formats_->currentIndex() >= 0) m_nFormat = formats_->currentData().toInt();
    accept();
}

void CDataFmtUploadDlg::showEvent(QShowEvent* event) {
    HookedDialog::showEvent(event);
    SetButtons();
}
