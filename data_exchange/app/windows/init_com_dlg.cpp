/*
 * Runs a small status window with an instrument picture and two text lines while a driver
 * connects. Create empties the texts and starts the activity bracket with the window still hidden,
 * SetTexts updates the picture and shows the window with its lines, and Hide takes it down and
 * ends the bracket. The optional bracket is the state they share: Create and SetTexts make one
 * only when none exists, so repeated calls do not nest.
 */
#include "data_exchange/app/windows/init_com_dlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "data_exchange/app/travan_strings.h"
#include "data_exchange/app/windows/dialog_helpers.h"
#include "data_exchange/app/windows/instrument_pictures.h"
#include "platform/text.h"
#include "platform/ui/control_id.h"
#include "platform/ui/qt_text.h"
#include "settings/af_ini.h"

using platform::ui::FromBytes;
using platform::ui::WithId;
using namespace travan::ui;

namespace {

// The picture for the instrument on the selected port; 0 keeps the one shown.
int PictureForSelectedPort() {
    unsigned port = 0;
    std::string instrument;
    // A failed lookup gives the VK70 picture, while an instrument name that matches none of those
    // below gives 0.
    if (!CAfIni::GetSelectedPortInstrument(port, instrument)) return IDB_VK70;
    if (instrument == "VKS600") return IDB_VKS600;
    if (instrument == "VK70") return IDB_VK70;
    if (instrument == "RQN700") return IDB_RQN700;
    return 0;
}

std::string TableText(unsigned id) {
    const std::string_view utf8 = travan::Strings().Text(id);
    // The table holds UTF-8 but the text members hold code page bytes. A string that cannot be
    // converted is passed on as its UTF-8 bytes.
    return platform::Utf8ToCp1252(utf8).value_or(std::string(utf8));
}

}  // namespace

// The Qt parent is null, so the owner does not delete this window; whoever creates it must also
// destroy it.
CInitComDlg::CInitComDlg(QWidget* owner)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint), owner_(owner) {
    setObjectName(QString::number(kTemplateId));
    text1_ = WithId(new QLabel(this), IDC_TEXT1);
    text2_ = WithId(new QLabel(this), IDC_TEXT2);
    picture_ = WithId(new QLabel(this), IDC_PICTURE);
    cancel_ = WithId(new QPushButton("Cancel", this), 2);
    for (QLabel* text : {text1_, text2_}) {
        text->setTextFormat(Qt::PlainText);
        text->setMinimumWidth(200);
    }
    picture_->setPixmap(InstrumentPicture(IDB_VK70));
    connect(cancel_, &QPushButton::clicked, this, [this] { reject(); });

    auto* texts = new QVBoxLayout;
    texts->addStretch();
    texts->addWidget(text1_);
    texts->addWidget(text2_);
    texts->addStretch();
    texts->addWidget(cancel_, 0, Qt::AlignRight);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(picture_);
    layout->addLayout(texts);
}

CInitComDlg::~CInitComDlg() = default;

bool CInitComDlg::Create() {
    m_strText1.clear();
    m_strText2.clear();
    UpdateTexts();
    text1_->show();
    text2_->show();
    if (!active_) active_.emplace();
    return true;
}

int CInitComDlg::SetTexts(const std::string& first, const std::string& second) {
    if (const int picture = PictureForSelectedPort()) {
        const QPixmap pixmap = InstrumentPicture(picture);
        if (!pixmap.isNull()) picture_->setPixmap(pixmap);
    }
    cancel_->show();
    CenterWindow();
    // Shown again after a Hide, the window holds the launcher off as on its first showing.
    if (!active_) active_.emplace();
    show();
    repaint();
    m_strText1 = first;
    m_strText2 = second;
    UpdateTexts();
    text1_->show();
    text2_->show();
    return 1;
}

int CInitComDlg::SetTextIds(unsigned first_id, unsigned second_id) {
    return SetTexts(TableText(first_id), TableText(second_id));
}

int CInitComDlg::Hide() {
    hide();
    // Dropping the bracket writes the flag. Without one, as on a second Hide in a row, the flag is
    // written directly, so it ends at 1 either way.
    if (active_)
        active_.reset();
    else
        SetLauncherActiveFlag(1);
    return 1;
}

void CInitComDlg::UpdateTexts() {
    text1_->setText(FromBytes(m_strText1));
    text2_->setText(FromBytes(m_strText2));
}

void CInitComDlg::CenterWindow() {
    travan::ui::CenterOver(this, owner_);
}
