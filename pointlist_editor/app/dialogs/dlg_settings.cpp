/*
 * Edits display units, precision and visible columns, and keeps the default unit and precision in
 * the program profile. CDlgSettings works on a record owned by its caller and, on OK, writes both
 * that record and the stored default. CDlgColumns moves its state array into check boxes before it
 * runs and back on OK. AddColumnChoices builds those boxes and fixes their index order, which the
 * ASCII export page relies on as well.
 */
#include "pointlist_editor/app/dialogs/dlg_settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/app_profile.h"
#include "platform/message_box.h"
#include "platform/ui/control_id.h"
#include "pointlist_editor/app/logic/ostrin_texts.h"
#include "pointlist_editor/app/ostrin_app.h"

namespace {

QString TextOf(unsigned id) {
    // The length is passed along because the text is not assumed to end in a zero byte.
    return QString::fromUtf8(ostrin::Text(id).data(), qsizetype(ostrin::Text(id).size()));
}

// OK "Confirm" (1) and Cancel (2) under a dialog's controls.
QDialogButtonBox* Buttons(QDialog* dialog, const QString& ok) {
    auto* box = new QDialogButtonBox(dialog);
    QPushButton* confirm =
        platform::ui::WithId(box->addButton(ok, QDialogButtonBox::AcceptRole), platform::IDOK);
    confirm->setDefault(true);
    platform::ui::WithId(box->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole),
                         platform::IDCANCEL);
    // accept and reject are virtual, so these connections reach the overrides in the dialog
    // classes, which is where the edited values are stored.
    QObject::connect(box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return box;
}

std::string ProfileSection() {
    const COstrinApp* app = COstrinApp::Get();
    return app ? app->m_strProfileSection : std::string();
}

std::string ProfileEntry() {
    const COstrinApp* app = COstrinApp::Get();
    return app ? app->m_strProfileEntry : std::string();
}

}  // namespace

// Each call returns a pointer to the same static record and may overwrite it, so a caller that
// needs the values to last has to copy them, as CDlgSettings does.
ostrin::DisplaySettings* GetDefaultSettings() {
    static ostrin::DisplaySettings record;
    const platform::AppProfile& profile = platform::AppProfile::Current();
    // Without an application object or a profile the record keeps whatever it held before.
    if (!COstrinApp::Get() || !profile.IsSet()) return &record;
    record = ostrin::ParseStoredDefault(profile.GetString(ProfileSection(), ProfileEntry(), "1/3"));
    return &record;
}

// Leaves the static record of GetDefaultSettings alone; the new values show up there on its next
// call.
bool SaveDefaultSettings(const ostrin::DisplaySettings& settings) {
    const platform::AppProfile& profile = platform::AppProfile::Current();
    if (!COstrinApp::Get() || !profile.IsSet()) return false;
    return profile.WriteString(ProfileSection(), ProfileEntry(),
                               ostrin::FormatStoredDefault(settings));
}

// The record is not owned and must outlive the dialog. With a null record both lists stay empty
// and OK just closes the dialog.
CDlgSettings::CDlgSettings(ostrin::DisplaySettings* settings, QWidget* parent)
    : HookedDialog(parent), m_pSettings(settings) {
    setObjectName(platform::ui::ControlName(IDD));
    setWindowTitle(QStringLiteral("Setup"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* form = new QFormLayout;
    m_units = platform::ui::WithId(new QComboBox(this), IDC_UNITS);
    m_precision = platform::ui::WithId(new QComboBox(this), IDC_PRECISION);
    form->addRow(QStringLiteral("Units"), m_units);
    form->addRow(QStringLiteral("Precision"), m_precision);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(Buttons(this, QStringLiteral("Confirm")));

    if (m_pSettings) {
        // One zero field is enough to replace the whole record: unit 1 with precision 0 loses the
        // 1 as well. This writes to the caller's record at once, so the defaults remain even after
        // Cancel.
        if (m_pSettings->unit == 0 || m_pSettings->precision == 0)
            *m_pSettings = *GetDefaultSettings();
        m_units->addItem(TextOf(ostrin::IDS_METERS), 1);
        m_units->addItem(TextOf(ostrin::IDS_FEET_US), 2);
        // A unit other than 1 or 2 is not found, and the resulting -1 clears the selection.
        // FillPrecisions and accept both test for that.
        m_units->setCurrentIndex(m_units->findData(int(m_pSettings->unit)));
        FillPrecisions();
    }
    // Connected after the first fill, so adding the units and selecting one above does not rebuild
    // the precision list each time.
    connect(m_units, &QComboBox::currentIndexChanged, this, [this] { FillPrecisions(); });
}

// Rebuilds the precision list for the selected unit. The selection comes from the record, not from
// what was picked in the list, so switching units drops a precision that has not been confirmed.
void CDlgSettings::FillPrecisions() {
    if (!m_pSettings || m_units->currentIndex() < 0) return;
    const std::vector<int> choices = ostrin::PrecisionChoices(m_units->currentData().toInt());
    if (choices.empty()) return;  // any other unit leaves the list as it is
    m_precision->clear();
    int selected = -1;
    for (int d : choices) {
        m_precision->addItem(QString::fromStdString(ostrin::ResolutionText(d)), d);
        // The entry was just appended, so count() - 1 is its index. If the choices were 2, 3 and
        // 4, a record with 3 would select index 1, while one with 5 would leave -1 and fall back
        // to index 0.
        if (d == m_pSettings->precision) selected = m_precision->count() - 1;
    }
    m_precision->setCurrentIndex(selected < 0 ? 0 : selected);
}

void CDlgSettings::accept() {
    // Without a unit (a record of a unit the dialog does not offer) OK changes nothing.
    if (m_pSettings && m_units->currentIndex() >= 0 && m_precision->currentIndex() >= 0) {
        m_pSettings->unit = uint8_t(m_units->currentData().toInt());
        m_pSettings->precision = uint8_t(m_precision->currentData().toInt());
        // The result is ignored: without a profile the caller's record still holds the new values,
        // but nothing is stored for later runs.
        SaveDefaultSettings(*m_pSettings);
    }
    HookedDialog::accept();
}

CDlgColumns::CDlgColumns() : HookedDialog(nullptr) {
    setObjectName(platform::ui::ControlName(IDD));
    setWindowTitle(QStringLiteral("Column"));
    auto* layout = new QVBoxLayout(this);
    const auto boxes = AddColumnChoices(this, layout, IDC_FIRST,
                                        {"Show coordinates", "Show Codes", "Show properties"});
    std::copy(boxes.begin(), boxes.end(), m_boxes);
    layout->addWidget(Buttons(this, QStringLiteral("OK")));
}

// Creates the boxes with consecutive ids, so first_id 1004 gives 1004 to 1014. The returned array
// follows the label order, and callers map their values by that index; reordering the labels would
// shift the meaning of their stored states.
std::array<QCheckBox*, 11> AddColumnChoices(QWidget* parent, QVBoxLayout* layout, int first_id,
                                            const std::array<const char*, 3>& titles) {
    static const char* const labels[11] = {"N,E",        "H",          "Code",       "property 1",
                                           "property 2", "property 3", "property 4", "property 5",
                                           "property 6", "property 7", "property 8"};
    std::array<QCheckBox*, 11> boxes{};
    for (int i = 0; i < 11; ++i)
        boxes[size_t(i)] =
            platform::ui::WithId(new QCheckBox(QString::fromUtf8(labels[i]), parent), first_id + i);
    // First and last box index of each group, both inclusive: {2, 2} is the single code box and
    // {3, 10} the eight properties.
    const int groups[3][2] = {{0, 1}, {2, 2}, {3, 10}};
    for (int g = 0; g < 3; ++g) {
        auto* box = new QGroupBox(QString::fromUtf8(titles[size_t(g)]), parent);
        auto* inner = new QVBoxLayout(box);
        // Adding a box to the inner layout makes the group box its Qt parent, in place of the one
        // given at creation.
        for (int i = groups[g][0]; i <= groups[g][1]; ++i) inner->addWidget(boxes[size_t(i)]);
        layout->addWidget(box);
    }
    return boxes;
}

// Loads the boxes from m_nState before the dialog runs, so the caller sets the states first.
// Values other than 1 show as unchecked.
int CDlgColumns::DoModal() {
    for (int i = 0; i < 11; ++i) m_boxes[i]->setChecked(m_nState[i] == 1);
    return HookedDialog::DoModal();
}

// The states are written back on OK alone; Cancel leaves m_nState as the caller set it.
void CDlgColumns::accept() {
    for (int i = 0; i < 11; ++i) m_nState[i] = m_boxes[i]->isChecked() ? 1 : 0;
    HookedDialog::accept();
}
