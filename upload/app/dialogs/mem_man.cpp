/*
 * Shows how the instrument's memory is used and, on Apply, has it reorganised and shows the new
 * figures. One engine serves the dialog for its whole life: OnInitDialog sets it up, connects,
 * reads the figures and disconnects again, so no connection is held while the user decides.
 * OnApply makes no Connect call of its own and relies on ReorganizeMemory to report a missing
 * connection. The destructor disconnects once more, which covers the early returns that leave
 * without doing so.
 */
#include "upload/app/dialogs/mem_man.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/message_box.h"
#include "platform/ui/control_id.h"
#include "upload/app/swdl_app.h"
#include "upload/app/swdl_doc.h"
#include "upload/app/ulmar_strings.h"
#include "upload/engine/engine_host.h"
#include "upload/engine/krv_download.h"
#include "upload/engine/vocabulary.h"

using platform::ui::WithId;

namespace {

// Accepts one kind more than the program deletion dialog does.
bool HasMemoryFigures(int kind) {
    return kind == ulmar::kKindKRV1000 || kind == ulmar::kKindKRV1100 ||
           kind == ulmar::kKindWMC1100;
}

const CSwdlDoc* ActiveDocument() {
    const CSwdlApp* app = AfxGetApp();
    return app ? app->Document() : nullptr;
}

}  // namespace

CDLGMemMan::CDLGMemMan(QWidget*)
    : InstrumentDialog(kTemplateId, QStringLiteral("memory management ")),
      m_pEngine(std::make_unique<CKRVDownload>()) {
    auto* group = new QGroupBox(QStringLiteral("Internal Memory"), this);
    reconfirm_ = WithId(new QRadioButton(QStringLiteral("reconfirm"), group), IDC_RECONFIRM);
    reinitialize_ =
        WithId(new QRadioButton(QStringLiteral("re-initialize"), group), IDC_REINITIALIZE);
    auto* grid = new QGridLayout(group);
    grid->addWidget(reconfirm_, 0, 0);
    grid->addWidget(reinitialize_, 0, 1);
    const QString labels[] = {QStringLiteral("total memory ："), QStringLiteral("used memory ："),
                              QStringLiteral("unused memory ："),
                              QStringLiteral("the largest free block ：")};
    const int ids[] = {IDC_TOTAL, IDC_USED, IDC_UNUSED, IDC_LARGEST};
    // One index ties label, control id and figure together, in the order total, used, unused,
    // largest; ShowFigures fills its array in the same order.
    for (int i = 0; i < 4; ++i) {
        grid->addWidget(new QLabel(labels[i], group), i + 1, 0);
        figures_[i] = WithId(new QLabel(QStringLiteral("Static"), group), ids[i]);
        figures_[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        figures_[i]->setMinimumWidth(120);
        grid->addWidget(figures_[i], i + 1, 1);
    }

    auto* apply = WithId(new QPushButton(QStringLiteral("Apply"), this), IDC_APPLY);
    apply->setAutoDefault(false);
    connect(apply, &QPushButton::clicked, this, [this] { OnApply(); });
    // The visible Close is the template's Cancel (2), the default button; a hidden Close (1)
    // in the same place takes the focus after an Apply. Both close with IDOK.
    AddHiddenStandardButtons(QStringLiteral("Close"), QStringLiteral("Close"));
    QPushButton* close = StandardCancel();
    close->show();
    close->setDefault(true);
    StandardOk()->setDefault(false);
    // AddHiddenStandardButtons has tied this button to OnCancel. Left in place, that would run
    // before OnClose, and the first EndDialog decides the result.
    disconnect(close, &QPushButton::clicked, nullptr, nullptr);
    connect(close, &QPushButton::clicked, this, [this] { OnClose(); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(apply);
    buttons->addWidget(close);
    buttons->addWidget(StandardOk());
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);
}

CDLGMemMan::~CDLGMemMan() {
    m_pEngine->Disconnect();
}

void CDLGMemMan::ShowFigures(uint32_t used, uint32_t free_bytes, uint32_t largest) {
    const std::string bytes = " " + ulmar::Strings().Load(ulmar::IDS_BYTES);
    // The sum is made in 64 bits: 3000000000 used and 2000000000 free give 5000000000, where 32
    // bits would wrap to 705032704.
    const uint64_t figures[] = {uint64_t(used) + free_bytes, used, free_bytes, largest};
    for (int i = 0; i < 4; ++i)
        figures_[i]->setText(QString::fromStdString(std::to_string(figures[i]) + bytes));
}

bool CDLGMemMan::OnInitDialog() {
    const CSwdlDoc* doc = ActiveDocument();
    if (doc && HasMemoryFigures(doc->m_nInstrumentKind)) {
        m_pEngine->Init(doc->m_nPort, doc->m_nBaudRate, doc->m_nInstrumentKind, std::string());
        if (m_pEngine->Connect() != 0) {
            // DoModal ignores the false returned below; it is EndDialog that keeps the window from
            // showing.
            EndDialog(-1);
            return false;
        }
        uint32_t used = 0, free_bytes = 0, largest = 0;
        if (const short code = m_pEngine->GetMemoryInfo(used, free_bytes, largest)) {
            m_pEngine->ReportErrorCode(code, "GetMemInfo");
            EndDialog(-1);
            return false;
        }
        ShowFigures(used, free_bytes, largest);
        // One free block: nothing to gather, only re-initialising is offered.
        if (free_bytes == largest) {
            // For example, 4096 bytes free with a largest block of 4096 means the free memory is
            // in one piece, while a largest block of 1024 leaves both choices open.
            reconfirm_->setEnabled(false);
            reinitialize_->setChecked(true);
        } else {
            reconfirm_->setChecked(true);
        }
        platform::ui::Control<QPushButton>(this, IDC_APPLY)->setFocus();
    }
    m_pEngine->Disconnect();
    return false;
}

void CDLGMemMan::OnApply() {
    const bool reinitialize = reinitialize_->isChecked();
    const unsigned question =
        reinitialize ? ulmar::IDS_REINITIALIZE_QUESTION : ulmar::IDS_RECONFIRM_QUESTION;
    const unsigned caption =
        reinitialize ? ulmar::IDS_REINITIALIZE_MEMORY : ulmar::IDS_RECONFIRM_MEMORY;
    if (platform::MessageBox(ulmar::Strings(), question, ulmar::Strings().Load(caption),
                             platform::MB_YESNO | platform::MB_ICONEXCLAMATION) != platform::IDYES)
        return;
    const CSwdlDoc* doc = ActiveDocument();
    if (!doc || !HasMemoryFigures(doc->m_nInstrumentKind)) return;

    m_pEngine->OpenGauge();
    m_pEngine->StartPhase(4, ulmar::TableBytes(caption), 1);
    short code = 0;
    {
        // The braces end the wait cursor's life before an error box can open.
        const ulmar::WaitCursor wait;
        code = m_pEngine->ReorganizeMemory(reinitialize ? 0 : 1);
    }
    // Closed before the code is looked at, so every return below leaves no gauge behind.
    m_pEngine->CloseGauge();
    // Tested ahead of the general error case, which would otherwise report the same failure a
    // second time.
    if (code == CKRVDownload::kNotConnected) return;  // the connect box said it
    if (code != 0) {
        m_pEngine->ReportErrorCode(code, "ReinitializeSystem");
        return;
    }
    uint32_t used = 0, free_bytes = 0, largest = 0;
    if (const short info = m_pEngine->GetMemoryInfo(used, free_bytes, largest)) {
        m_pEngine->ReportErrorCode(info, "GetMemInfo");
        return;
    }
    ShowFigures(used, free_bytes, largest);
    reconfirm_->setChecked(false);
    // After a successful run just re-initialising is offered, whatever the new figures are; the
    // test for a single free block is not repeated here.
    reconfirm_->setEnabled(false);
    // Radio buttons with the same parent exclude each other, so checking this one clears
    // reconfirm_.
    reinitialize_->setChecked(true);
    StandardOk()->setFocus();
    m_pEngine->Disconnect();
}
