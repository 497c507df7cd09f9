/*
 * Builds a fixed-size, read-only property window for one PC file and copies the caller's text
 * members into its labels. The constructor lays out six rows from a table. DoModal pushes the
 * members into the labels before the base class runs the dialog, so the caller fills them between
 * construction and DoModal. The same copying runs again when OK is clicked.
 */
#include "data_exchange/app/windows/file_info_dlg.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

#include "data_exchange/app/travan_strings.h"
#include "data_exchange/drivers/files/file_utils.h"
#include "platform/ui/control_id.h"
#include "platform/ui/dialog_units.h"
#include "platform/ui/qt_text.h"

using platform::ui::Du;
using platform::ui::FromBytes;
using platform::ui::FromUtf8;
using platform::ui::WithId;

namespace {

// The rows in the template's order, top to bottom.
struct Row {
    const char* label;
    int id;
};
// Must keep the order of the field list in DoDataExchange: a row and its text are matched by index
// alone.
constexpr Row kRows[6] = {
    {"File name", CFileInfoDlg::IDC_FILE_NAME}, {"Location", CFileInfoDlg::IDC_LOCATION},
    {"File type", CFileInfoDlg::IDC_FILE_TYPE}, {"File format", CFileInfoDlg::IDC_FORMAT},
    {"Size", CFileInfoDlg::IDC_SIZE},           {"Created time", CFileInfoDlg::IDC_CREATED},
};

}  // namespace

CFileInfoDlg::CFileInfoDlg(QWidget* parent) : HookedDialog(parent) {
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(FromUtf8(travan::Strings().Text(travan::IDS_ATTRIBUTE)));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // The value column of the template holds about 30 characters; it is widened to the 45 of
    // a shortened location, so that the location can be read whole.
    const int value_width =
        std::max(Du(0, 0, 119, 0).width(), fontMetrics().averageCharWidth() * 46);
    // Zero when the template's own width is enough. Otherwise the window, the group box and the
    // value labels grow by this much, and OK moves right by half of it to stay centred.
    const int extra = value_width - Du(0, 0, 119, 0).width();
    setFixedSize(Du(0, 0, 281, 154).size() + QSize(extra, 0));

    (new QGroupBox(this))->setGeometry(Du(7, 7, 267, 112).adjusted(0, 0, extra, 0));
    for (int i = 0; i < 6; ++i) {
        // The sixth row starts at 20 + 12 * 5 = 80 and ends at 90, inside the group box, which
        // ends at 119.
        const int y = 20 + 12 * i;
        (new QLabel(kRows[i].label, this))->setGeometry(Du(18, y, 117, 10));
        values_[i] = WithId(new QLabel(this), kRows[i].id);
        values_[i]->setGeometry(Du(147, y, 119, 10).adjusted(0, 0, extra, 0));
        // Keeps a file name that looks like markup from being rendered as rich text.
        values_[i]->setTextFormat(Qt::PlainText);
    }
    auto* ok = WithId(new QPushButton("OK", this), 1);
    ok->setGeometry(Du(115, 129, 50, 14).translated(extra / 2, 0));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] {
        DoDataExchange();
        accept();
    });
}

CFileInfoDlg::~CFileInfoDlg() = default;

int CFileInfoDlg::DoModal() {
    OnInitDialog();
    return HookedDialog::DoModal();
}

bool CFileInfoDlg::OnInitDialog() {
    DoDataExchange();
    if (!m_strCaption.empty()) setWindowTitle(FromBytes(m_strCaption));
    return true;
}

void CFileInfoDlg::DoDataExchange() {
    m_strLocation = travan::ShortenPath(m_strLocation);
    const std::string* fields[6] = {&m_strFileName, &m_strLocation, &m_strType,
                                    &m_strFormat,   &m_strSize,     &m_strCreated};
    for (int i = 0; i < 6; ++i) values_[i]->setText(FromBytes(*fields[i]));
}
