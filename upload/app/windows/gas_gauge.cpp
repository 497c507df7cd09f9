/*
 * Shows the state of a long transfer and passes the user's wish to stop back to the owner view.
 * m_bProgress is the state the methods share: while it is set, SetProgress updates the bar and the
 * percent text, and while it is clear SetProgress just repaints. ShowProgressBar sets or clears
 * it, and showing an icon clears it, so the bar has to be turned on again after an icon phase.
 * Start comes before the first SetProgress, because it supplies the total and the name shown
 * beside the bar. The Cancel button, reject() and the close box meet in OnCancel.
 */
#include "upload/app/windows/gas_gauge.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "platform/message_box.h"
#include "platform/ui/control_id.h"
#include "platform/ui/grid_icon.h"
#include "platform/ui/posted_message.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/window_place.h"
#include "upload/app/frame/tool_bar_icons.h"
#include "upload/app/ulmar_strings.h"
#include "upload/app/view/swdl_view.h"

using platform::ui::FromBytes;
using platform::ui::WithId;

namespace {

// Icon 127: a PC and an instrument joined by a line.
QPixmap ConnectIcon() {
    return platform::ui::DrawOnGrid(32, [](QPainter& p) {
        p.setPen(QPen(QColor(40, 40, 40), 1.5));
        p.setBrush(QColor(170, 200, 240));
        p.drawRect(QRectF(2, 6, 12, 9));
        p.drawRect(QRectF(5, 16, 6, 2));
        p.setBrush(QColor(250, 210, 70));
        p.drawRect(QRectF(21, 4, 8, 12));
        p.drawLine(QPointF(25, 16), QPointF(21, 28));
        p.drawLine(QPointF(25, 16), QPointF(29, 28));
        p.setPen(QPen(QColor(30, 90, 200), 2, Qt::DashLine));
        p.drawLine(QPointF(8, 21), QPointF(24, 21));
    });
}

}  // namespace

// The dialog's parent is the owner's top-level window, while cancel messages go to the owner
// itself. A null owner is accepted: the dialog then has no parent and OnCancel sends nothing.
CDLGGasGauge::CDLGGasGauge(CSwdlView* owner)
    : QDialog(owner ? owner->window() : nullptr, Qt::Dialog | Qt::WindowTitleHint |
                                                     Qt::WindowCloseButtonHint |
                                                     Qt::CustomizeWindowHint),
      m_pOwner(owner) {
    setObjectName(QString::number(kTemplateId));
    setModal(false);
    setWindowTitle(QStringLiteral("uploading…"));

    text_ = WithId(new QLabel(this), IDC_TEXT);
    text_->setAlignment(Qt::AlignCenter);
    text_->setTextFormat(Qt::PlainText);
    text_->setMinimumWidth(260);
    m_pProgress = WithId(new QProgressBar(this), IDC_PROGRESS);
    m_pProgress->setTextVisible(false);
    m_pProgress->setRange(0, 100);
    percent_ = WithId(new QLabel(QStringLiteral(" % "), this), IDC_PERCENT);
    percent_->setAlignment(Qt::AlignCenter);
    cancel_ = WithId(new QPushButton(QStringLiteral("Cancel"), this), platform::IDCANCEL);
    connect(cancel_, &QPushButton::clicked, this, [this] { OnCancel(); });

    auto icon = [this](int id, const QPixmap& pixmap) {
        auto* label = new QLabel(this);
        label->setObjectName(IconName(id));
        label->setPixmap(pixmap);
        label->setAlignment(Qt::AlignCenter);
        return label;
    };
    delete_icon_ = icon(IDI_DELETE, ulmar::DeleteIcon());
    program_icon_ = icon(IDI_PROGRAM, ulmar::ProgramIcon().pixmap(32, 32));
    connect_icon_ = icon(IDI_CONNECT, ConnectIcon());
    // The three icons share one place; at most one shows at a time.
    auto* icons = new QWidget(this);
    auto* stack = new QStackedLayout(icons);
    // StackAll leaves the visibility of each label to the Show...Icon methods. The default mode
    // would itself show just the current page.
    stack->setStackingMode(QStackedLayout::StackAll);
    for (QLabel* label : {delete_icon_, program_icon_, connect_icon_}) stack->addWidget(label);
    icons->setFixedSize(40, 40);
    // The connect icon is not hidden here, so the gauge opens with it.
    delete_icon_->hide();
    program_icon_->hide();

    auto* top = new QHBoxLayout;
    top->addWidget(icons);
    top->addWidget(text_, 1);
    auto* bar = new QHBoxLayout;
    bar->addWidget(m_pProgress, 1);
    bar->addWidget(percent_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(bar);
    layout->addWidget(cancel_, 0, Qt::AlignHCenter);
}

CDLGGasGauge::~CDLGGasGauge() = default;

bool CDLGGasGauge::Create() {
    // OnInitDialog: the bar in place of its placeholder, the bar and the percent text hidden.
    m_pProgress->hide();
    // Both are hidden before adjustSize() so that the window is sized and centred without them.
    percent_->hide();
    adjustSize();
    platform::ui::CenterOver(this, m_pOwner);
    show();
    return true;
}

void CDLGGasGauge::Start(unsigned total, const std::string& name) {
    std::string shown = name.empty() ? ulmar::TableBytes(ulmar::IDS_PLEASE_WAIT) : name;
    // A path shows only its file name (a PC path uses '/').
    const size_t separator = shown.find_last_of("\\/");
    // "C:\fw\a.bin" becomes "a.bin". A separator at position 0 is not cut, so "/a.bin" stays
    // whole.
    if (separator != std::string::npos && separator > 0) shown.erase(0, separator + 1);
    m_strFileName = shown;
    m_pProgress->setRange(0, 100);
    m_pProgress->setValue(0);
    // A total above INT_MAX does not fit the signed field; SetProgress casts it back to unsigned
    // before using it.
    m_nTotal = int(total);
    text_->setText(FromBytes(m_strFileName));
}

void CDLGGasGauge::SetProgress(unsigned done) {
    if (m_nTotal == 0) m_nTotal = 1;
    if (m_bProgress) {
        // The product is taken in 64 bits so that a large byte count times 100 cannot overflow.
        // The divisor is the total plus one, which keeps the result below 100 while done is at
        // most the total: with a total of 200, 100 done gives 10000 / 201 = 49 and 200 done gives
        // 99.
        const int percent = int(uint64_t(done) * 100 / (uint64_t(unsigned(m_nTotal)) + 1));
        m_pProgress->setValue(percent);
        m_pProgress->show();
        percent_->setText(QString::number(percent) + QStringLiteral("%"));
        percent_->show();
        text_->setText(FromBytes(m_strFileName));
    }
    Redraw();
}

void CDLGGasGauge::SetText(const std::string& text) {
    text_->setText(FromBytes(text));
}

void CDLGGasGauge::ShowProgressBar(bool show) {
    m_pProgress->setValue(0);
    m_pProgress->setVisible(show);
    // The percent text stays hidden even when the bar is shown; the next SetProgress fills it in
    // and shows it, so no stale number appears.
    percent_->setVisible(false);
    m_bProgress = show;
}

void CDLGGasGauge::ShowDeleteIcon(bool show) {
    delete_icon_->setVisible(show);
    // Hiding the icon does not bring the bar back. That takes ShowProgressBar(true), or
    // EnableProgress followed by SetProgress.
    if (show) {
        m_pProgress->hide();
        m_bProgress = false;
    }
}

void CDLGGasGauge::ShowConnectIcon(bool show) {
    connect_icon_->setVisible(show);
    if (show) {
        // Puts the name from Start back in place of whatever SetText wrote last.
        text_->setText(FromBytes(m_strFileName));
        text_->show();
        m_bProgress = false;
    }
}

void CDLGGasGauge::ShowProgramIcon(bool show) {
    program_icon_->setVisible(show);
    if (show) m_bProgress = false;
}

void CDLGGasGauge::EnableCancel(bool enable) {
    cancel_->setEnabled(enable);
}

void CDLGGasGauge::SetCaption(const std::string& caption) {
    setWindowTitle(FromBytes(caption));
}

void CDLGGasGauge::Redraw() {
    repaint();
}

void CDLGGasGauge::OnCancel() {
    if (!cancel_->isEnabled()) return;  // the close box too does nothing while it is disabled
    if (!m_pOwner) return;
    // sendEvent runs the owner's handler before it returns and does not take ownership, so the
    // message can live on the stack.
    platform::ui::PostedMessage cancel(CSwdlView::WM_CANCEL_TRANSFER, 2, 0);
    QCoreApplication::sendEvent(m_pOwner, &cancel);
}

void CDLGGasGauge::closeEvent(QCloseEvent* event) {
    // Ignoring the event keeps the window open; the close box is just another way to ask for a
    // cancel.
    event->ignore();
    OnCancel();
}
