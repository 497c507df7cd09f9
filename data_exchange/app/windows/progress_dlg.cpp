/*
 * Shows the progress of a driver's worker in modeless windows and lets the user cancel it. Open
 * ties a window to a driver and resets its display. The worker's reports arrive as events posted
 * by PostingWindowLink; event() unpacks them on the GUI thread and hands them to the window's
 * OnPostedMessage, which updates the text members and then the labels. Cancel and destruction both
 * go through StopWorker, which relies on the driver pointer from Open. The base class holds the
 * activity bracket, started by BeginTransfer and dropped by EndTransfer or a cancel.
 */
#include "data_exchange/app/windows/progress_dlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "data_exchange/app/travan_strings.h"
#include "data_exchange/app/windows/dialog_helpers.h"
#include "data_exchange/drivers/files/file_utils.h"
#include "platform/c_locale.h"
#include "platform/prompt.h"
#include "platform/ui/control_id.h"
#include "platform/ui/posted_message.h"
#include "platform/ui/qt_text.h"

using platform::ui::FromBytes;
using platform::ui::PostedMessage;
using platform::ui::WithId;
using platform::ui::WM_USER;
using travan::ui::FromTable;

namespace {

// The two counter numbers reach the window through PostCounter's caller, so they must match what
// the worker side sends. The other two are filled in by the event classes below.
constexpr unsigned kDownloadCounter = WM_USER + 1;
constexpr unsigned kUploadCounter = WM_USER + 4;
constexpr unsigned kFileStart = WM_USER + 8;
constexpr unsigned kDeleted = WM_USER + 9;

// The base class carries only integers, so the file description travels as a member and is read
// back with FileStartOf.
class FileStartMessage : public PostedMessage {
public:
    FileStartMessage(uint64_t size, travan::ProgressFile file)
        : PostedMessage(kFileStart, uintptr_t(size), 0), file(std::move(file)) {}
    const travan::ProgressFile file;
};

class DeletedMessage : public PostedMessage {
public:
    explicit DeletedMessage(std::string name)
        : PostedMessage(kDeleted, 0, 0), name(std::move(name)) {}
    const std::string name;
};

QLabel* Text(QWidget* parent, int id) {
    auto* label = WithId(new QLabel(parent), id);
    label->setTextFormat(Qt::PlainText);
    // Keeps the text column from collapsing while the texts are still empty.
    label->setMinimumWidth(280);
    return label;
}

// The shared layout of the three templates: four labelled texts, the bar with its scale and
// Cancel. `fourth` names the counter's row ("Block" or "Copy").
QProgressBar* BuildLayout(QDialog* dialog, const char* fourth, int bar_id, QLabel* file_type,
                          QLabel* source, QLabel* target, QLabel* counter) {
    auto* grid = new QGridLayout;
    int row = 0;
    for (const auto& [label, text] : {std::pair{QStringLiteral("File type"), file_type},
                                      {QStringLiteral("Location of source file \uFF1A"), source},
                                      {QStringLiteral("Location of destination file"), target},
                                      {QString::fromLatin1(fourth), counter}}) {
        grid->addWidget(new QLabel(label, dialog), row, 0);
        grid->addWidget(text, row++, 1);
    }
    auto* bar = WithId(new QProgressBar(dialog), bar_id);
    // No percentage is printed on the bar; the 0, 50 and 100 labels below it serve as its scale.
    bar->setTextVisible(false);
    bar->setRange(0, 100);
    auto* scale = new QHBoxLayout;
    scale->addWidget(new QLabel("0", dialog));
    scale->addStretch();
    scale->addWidget(new QLabel("50", dialog));
    scale->addStretch();
    scale->addWidget(new QLabel("100", dialog));
    auto* cancel = WithId(new QPushButton("Cancel", dialog), 2);
    // The call is virtual and reaches CProgressDlg::reject, so Cancel stops the worker as well as
    // closing the window.
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(dialog);
    layout->addLayout(grid);
    layout->addWidget(bar);
    layout->addLayout(scale);
    layout->addWidget(cancel, 0, Qt::AlignHCenter);
    return bar;
}

// The table string is itself the printf format, so its placeholder must take an int.
std::string FormatCounter(unsigned id, uint64_t value) {
    return platform::CFormat(travan::Strings().Load(id).c_str(), int(value));
}

}  // namespace

// ---- CProgressDlg

CProgressDlg::CProgressDlg(int template_id, QWidget* owner) : QDialog(nullptr), owner_(owner) {
    setObjectName(QString::number(template_id));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(false);
}

CProgressDlg::~CProgressDlg() {
    StopWorker();
}

bool CProgressDlg::BeginTransfer(int) {
    // ShowCounter calls this for each counter it shows; the check keeps it to one bracket per
    // transfer.
    if (!active_) active_.emplace();
    return true;
}

bool CProgressDlg::EndTransfer() {
    // After a cancel the bracket is already gone, so the flag is written directly and is 1 in both
    // cases.
    if (active_)
        active_.reset();
    else
        SetLauncherActiveFlag(1);
    return true;
}

bool CProgressDlg::SetTitle(unsigned id) {
    if (!travan::Strings().Has(id)) return false;
    setWindowTitle(FromTable(id));
    return true;
}

void CProgressDlg::CenterOnOwner() {
    travan::ui::CenterOver(this, owner_);
}

void CProgressDlg::StopWorker() {
    // Null until Open. From then on the driver is used here, even from the destructor, so it must
    // live at least as long as the window.
    if (!driver_) return;
    // Emptied before the cancel, so that no queued job is left to start once the current one
    // stops.
    driver_->ClearJobQueue();
    if (driver_->IsWorkerRunning()) {
        // The worker may be asking the user right now: its question is declined meanwhile.
        const platform::GuiWaitScope waiting;
        driver_->CancelWorkerAndWait();
    }
}

void CProgressDlg::reject() {
    // Comes first so that the worker has ended before the launcher may act again and before the
    // window closes.
    StopWorker();
    active_.reset();  // a cancelled transfer ends too: the launcher may act again
    QDialog::reject();
}

bool CProgressDlg::event(QEvent* event) {
    // The range test spares ordinary Qt events the dynamic_cast. The event itself is passed along
    // because some reports carry strings that wparam and lparam cannot hold. A post that the
    // window does not handle falls through to QDialog.
    if (event->type() >= QEvent::User && event->type() <= QEvent::MaxUser)
        if (const auto* posted = dynamic_cast<const PostedMessage*>(event)) {
            if (OnPostedMessage(posted->message(), posted->wparam(), posted->lparam(), event))
                return true;
        }
    return QDialog::event(event);
}

bool CProgressDlg::OnPostedMessage(unsigned, uintptr_t, intptr_t, const QEvent*) {
    return false;
}

// ---- CProgressKRV100

CProgressKRV100::CProgressKRV100(QWidget* owner) : CProgressDlg(kTemplateId, owner) {
    setWindowTitle("Progress");
    file_type_ = Text(this, IDC_FILE_TYPE);
    source_ = Text(this, IDC_SOURCE);
    target_ = Text(this, IDC_TARGET);
    counter_ = Text(this, IDC_COUNTER);
    bar_ = BuildLayout(this, "Block", IDC_BAR, file_type_, source_, target_, counter_);
}

bool CProgressKRV100::Open(travan::WorkerControl* driver) {
    // EndTransfer does nothing until this is set, so ending a transfer on a window that was never
    // opened leaves "Active" alone.
    created_ = true;
    driver_ = driver;
    bar_->setRange(0, 100);
    bar_->setValue(0);
    m_strCounter.clear();
    m_strFileType.clear();
    m_strTarget.clear();
    UpdateControls();
    return true;
}

void CProgressKRV100::ShowCounter(unsigned counter) {
    CenterOnOwner();
    show();
    m_strCounter = platform::CFormat("%u", counter);
    // The total is not known here, so the bar goes round: 99 shows 99, 100 falls back to 0 and 250
    // shows 50.
    bar_->setValue(int(counter % 100));
    UpdateControls();
    repaint();
    BeginTransfer(int(counter));
}

bool CProgressKRV100::SetSourceLabel(const std::string& path) {
    // Only stored here; the label changes at the next UpdateControls, for example with the next
    // counter.
    m_strSource = travan::ShortenPath(path);
    return true;
}

bool CProgressKRV100::SetTargetLabel(const std::string& path) {
    m_strTarget = travan::ShortenPath(path);
    return true;
}

bool CProgressKRV100::EndTransfer() {
    if (created_) {
        CProgressDlg::EndTransfer();
        hide();
    }
    return true;
}

void CProgressKRV100::UpdateControls() {
    counter_->setText(FromBytes(m_strCounter));
    file_type_->setText(FromBytes(m_strFileType));
    target_->setText(FromBytes(m_strTarget));
    source_->setText(FromBytes(m_strSource));
}

bool CProgressKRV100::OnPostedMessage(unsigned message, uintptr_t wparam, intptr_t, const QEvent*) {
    // Download and upload counters are shown alike. Other posts, file starts and deletions among
    // them, are left unhandled by this window.
    if (message != kDownloadCounter && message != kUploadCounter) return false;
    m_strCounter = FormatCounter(travan::IDS_COUNTER, wparam);
    bar_->setValue(int(wparam % 100));
    UpdateControls();
    return true;
}

// ---- CProgressKRV1000 and CProgressQVL

CProgressKRV1000::CProgressKRV1000(QWidget* owner)
    : CProgressKRV1000(kTemplateId, IDC_BAR, owner) {}

CProgressKRV1000::CProgressKRV1000(int template_id, int bar_id, QWidget* owner)
    : CProgressDlg(template_id, owner) {
    setWindowTitle("Progress");
    file_type_ = Text(this, IDC_FILE_TYPE);
    source_ = Text(this, IDC_SOURCE);
    target_ = Text(this, IDC_TARGET);
    bytes_ = Text(this, IDC_BYTES);
    bar_ = BuildLayout(this, "Copy", bar_id, file_type_, source_, target_, bytes_);
}

bool CProgressKRV1000::Open(travan::WorkerControl* driver) {
    created_ = true;
    driver_ = driver;
    bar_->setRange(0, 100);
    bar_->setValue(0);
    m_strFileType.clear();
    m_strBytes.clear();
    m_strSource.clear();
    m_strTarget.clear();
    UpdateControls();
    return true;
}

bool CProgressKRV1000::EndTransfer() {
    if (created_) {
        CProgressDlg::EndTransfer();
        hide();
    }
    return true;
}

void CProgressKRV1000::SetBar(int percent) {
    bar_->setValue(percent);
}

void CProgressKRV1000::UpdateControls() {
    file_type_->setText(FromBytes(m_strFileType));
    bytes_->setText(FromBytes(m_strBytes));
    source_->setText(FromBytes(m_strSource));
    target_->setText(FromBytes(m_strTarget));
}

bool CProgressKRV1000::OnPostedMessage(unsigned message, uintptr_t wparam, intptr_t lparam,
                                       const QEvent* event) {
    if (message == kDownloadCounter || message == kUploadCounter) {
        const uint64_t done = wparam;
        const uint64_t size = uint64_t(lparam);
        // A size of 0 would divide by zero, so it gives an empty bar and no byte text instead.
        if (size != 0) {
            // Multiplying before dividing keeps the percentage: 50000 of 200000 bytes gives
            // 5000000 / 200000 = 25, where dividing first would give 0. The 64-bit product leaves
            // room for files of several gigabytes.
            bar_->setValue(int(done * 100 / size));
            // The format from the table must have two unsigned long placeholders, bytes done and
            // then size; the casts make the arguments fit them.
            m_strBytes = platform::CFormat(travan::Strings().Load(travan::IDS_BYTES_OF).c_str(),
                                           static_cast<unsigned long>(done),
                                           static_cast<unsigned long>(size));
        } else {
            bar_->setValue(0);
            m_strBytes.clear();
        }
        UpdateControls();
        return true;
    }
    if (message == kFileStart) {
        const travan::ProgressFile file = travan::ui::FileStartOf(event);
        // A kind id is normally the string id of its own text. This one is shown as two table
        // strings joined by a slash.
        if (file.kind_id == travan::IDS_OVIX)
            m_strFileType = travan::Strings().Load(travan::IDS_CODE) + "/" +
                            travan::Strings().Load(travan::IDS_FIXED_POINTS_FILE);
        else
            m_strFileType = travan::Strings().Load(file.kind_id);
        m_strSource = travan::ShortenPath(file.source_label);
        m_strTarget = travan::ShortenPath(file.target_label);
        // Counters relate to the current file alone, so the bar and byte text left by the previous
        // file are cleared.
        bar_->setValue(0);
        m_strBytes.clear();
        UpdateControls();
        return true;
    }
    return false;
}

CProgressQVL::CProgressQVL(QWidget* owner) : CProgressKRV1000(kTemplateId, IDC_BAR, owner) {}

// ---- the posting link

namespace travan::ui {

void PostingWindowLink::PostCounter(unsigned message, uint64_t done, uint64_t size) {
    platform::ui::PostMessage(window_, message, uintptr_t(done), intptr_t(size));
}

void PostingWindowLink::PostFileStart(uint64_t size, const ProgressFile& file) {
    // The event queue takes ownership and deletes the event after delivery, so it must come from
    // new. postEvent may be called from the worker's thread.
    QCoreApplication::postEvent(window_, new FileStartMessage(size, file));
}

void PostingWindowLink::PostDeleted(const std::string& name) {
    QCoreApplication::postEvent(window_, new DeletedMessage(name));
}

// An event of another type, or a null one, gives a default-constructed result, so the caller needs
// no check of its own.
ProgressFile FileStartOf(const QEvent* event) {
    const auto* start = dynamic_cast<const FileStartMessage*>(event);
    return start ? start->file : ProgressFile{};
}

std::string DeletedNameOf(const QEvent* event) {
    const auto* deleted = dynamic_cast<const DeletedMessage*>(event);
    return deleted ? deleted->name : std::string();
}

}  // namespace travan::ui
