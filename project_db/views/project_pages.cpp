// The three pages of the project property sheet.
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "outside/class_extensions/time_ex.h"
#include "outside/database_tasks/task_interfaces.h"
#include "outside/database_tasks/task_views.h"
#include "platform/message_box.h"
#include "platform/ui/control_id.h"
#include "platform/ui/qt_text.h"
#include "project_db/views/core/db_steps.h"
#include "project_db/views/core/folder_rules.h"
#include "project_db/views/core/time_zone.h"
#include "project_db/views/core/view_ids.h"
#include "project_db/views/core/view_strings.h"
#include "project_db/views/project_prop_sheet.h"

using namespace merrow_views;
using platform::ui::Control;
using platform::ui::FromBytes;
using platform::ui::FromUtf8;
using platform::ui::WithId;

namespace {

// Stands in when the task lists no systems, and is the second choice when the selected system is
// not in the list.
const char* const kDefaultSystem = "WGS 1984";

CPicEdit* Edit(QWidget* parent, int id) {
    return WithId(new CPicEdit(parent), id);
}

// An id of 0 leaves the label without an object name, which suits fixed captions that no later
// code looks up.
QLabel* Label(QWidget* parent, int id, const char* text) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    if (id) label->setObjectName(platform::ui::ControlName(id));
    return label;
}

// Does nothing when the page has no label with that id, so callers need no test of their own.
void SetLabel(QWidget* page, int id, const QString& text) {
    if (auto* label = Control<QLabel>(page, id)) label->setText(text);
}

void ShowControls(QWidget* page, std::initializer_list<int> ids, bool show) {
    for (int id : ids)
        if (QWidget* w = Control<QWidget>(page, id)) w->setVisible(show);
}

}  // namespace

// ---- General ----------------------------------------------------------------------------

CProjectPropSheet::CGeneralPropPage::CGeneralPropPage(CProjectPropSheet* sheet)
    : CPropertyPageEx(QStringLiteral("General")), sheet_(sheet) {
    // The boxes are made bare here, with nothing but their ids. OnInitDialog gives them their
    // ranges and lengths later, finding each one again by the same id.
    auto* form = new QGridLayout(this);
    form->addWidget(Label(this, 0, "Name :"), 0, 0);
    CPicEdit* name = Edit(this, IDC_NAME);
    form->addWidget(name, 0, 1, 1, 4);
    form->addWidget(Label(this, 0, "Location :"), 1, 0);
    CPicEdit* location = Edit(this, IDC_LOCATION);
    form->addWidget(location, 1, 1, 1, 4);
    form->addWidget(Label(this, IDC_TIME_ZONE_LABEL, "Time Zone :"), 2, 0);
    CPicEdit* hours = Edit(this, IDC_HOURS);
    hours->setMaximumWidth(60);
    form->addWidget(hours, 2, 1);
    form->addWidget(Label(this, IDC_HOURS_LABEL, "h"), 2, 2);
    CPicEdit* minutes = Edit(this, IDC_MINUTES);
    minutes->setMaximumWidth(60);
    form->addWidget(minutes, 2, 3);
    form->addWidget(Label(this, IDC_MINUTES_LABEL, "min"), 2, 4);
    const struct {
        int label, value;
        const char* text;
    } dates[] = {{IDC_CREATED_LABEL, IDC_CREATED, "Created :"},
                 {IDC_LAST_USED_LABEL, IDC_LAST_USED, "Last Used :"},
                 {IDC_LAST_ARCHIVED_LABEL, IDC_LAST_ARCHIVED, "Last Archived :"}};
    int row = 3;
    for (const auto& d : dates) {
        form->addWidget(Label(this, d.label, d.text), row, 0);
        form->addWidget(Label(this, d.value, ""), row++, 1, 1, 4);
    }
    form->setColumnStretch(4, 1);
    // After the three date rows 3 to 5, row is 6: the first empty row, which takes up the spare
    // height and keeps the fields together at the top.
    form->setRowStretch(row, 1);
    // QLineEdit sends textChanged for changes made in code as well as for typing. A folder
    // proposed by OnChangeName therefore also arrives in OnChangeLocation, which has to tell the
    // two apart.
    connect(name, &QLineEdit::textChanged, this, [this] { OnChangeName(); });
    connect(location, &QLineEdit::textChanged, this, [this] { OnChangeLocation(); });
}

bool CProjectPropSheet::CGeneralPropPage::OnInitDialog() {
    CPicEdit* hours = AddPicEdit(IDC_HOURS, PicEditSpec::Whole(-11, 13, 0x80000004));
    CPicEdit* minutes = AddPicEdit(IDC_MINUTES, PicEditSpec::Whole(0, 30, 0x80000004));
    // The step is as large as the whole range, so the spin buttons move between 0 and 30 minutes.
    minutes->SpinCtrlInterval(30);
    CPicEdit* name = AddPicEdit(IDC_NAME, PicEditSpec::Text(40));
    CPicEdit* location = AddPicEdit(IDC_LOCATION, PicEditSpec::OfKind(PicEditSpec::kFolder));
    location->setMaxLength(255);

    // The marker for "not set" is replaced before the split, so that it never reaches the hours
    // and minutes boxes as if it were a real zone.
    if (data_.time_zone == kTimeZoneNotSet) data_.time_zone = ComputerTimeZone();
    const HoursMinutes zone = SplitTimeZone(data_.time_zone);
    hours->setText(QString::number(zone.hours));
    minutes->setText(QString::number(zone.minutes));
    // The name goes in while the location box is still empty. As long as no folder has been typed,
    // OnChangeName then finds no slash to build on and proposes nothing.
    if (!data_.name.empty()) name->SetBytes(data_.name);

    const std::string format = LoadString(IDS_DATE_FORMAT, "%m/%d/%Y %H:%M:%S");
    auto date = [&](double mjd) { return FromBytes(CTimeEx(mjd).Format(format.c_str(), 0)); };
    // A date of 0 counts as none. The last two dates then show a dash, while the created label
    // keeps the empty text it got in the constructor.
    if (data_.created > 0) SetLabel(this, IDC_CREATED, date(data_.created));
    SetLabel(this, IDC_LAST_USED, data_.last_used > 0 ? date(data_.last_used) : "-");
    SetLabel(this, IDC_LAST_ARCHIVED, data_.last_archived > 0 ? date(data_.last_archived) : "-");

    if (!data_.location.empty()) {
        location->SetBytes(data_.location);
        typed_folder_ = data_.location;
    }
    if (hide_statistics_)
        ShowControls(this,
                     {IDC_CREATED_LABEL, IDC_LAST_USED_LABEL, IDC_LAST_ARCHIVED_LABEL, IDC_CREATED,
                      IDC_LAST_USED, IDC_LAST_ARCHIVED},
                     false);
    // Hidden boxes still exist and keep their values, so OnApply reads the time zone from them
    // just as it does when they are visible.
    if (hide_time_zone_)
        ShowControls(
            this, {IDC_TIME_ZONE_LABEL, IDC_HOURS, IDC_MINUTES, IDC_MINUTES_LABEL, IDC_HOURS_LABEL},
            false);
    if (disable_location_) location->setEnabled(false);
    return true;
}

// Makes the folder follow the name as it is typed. It keeps out of the way while the user is
// editing the location, and when the location is disabled because the project already has its
// folder.
void CProjectPropSheet::CGeneralPropPage::OnChangeName() {
    // Comes before the early returns because a new name can change whether OK is allowed even when
    // no folder is proposed.
    EnableOkButton();
    CPicEdit* location = PicEdit(IDC_LOCATION);
    CPicEdit* name = PicEdit(IDC_NAME);
    if (!location || !name || location->IsUserEditing() || disable_location_) return;
    // After a typed location the base is that folder closed with a slash, so "/data/jobs" is used
    // as "/data/jobs/". Otherwise the base is what the box holds now, such as the proposal for the
    // previous letter of the name.
    const std::string base = location_typed_ ? WithTrailingSlash(typed_folder_) : location->Bytes();
    // Text without any slash, an empty box included, gives no folder to build on, so the location
    // stays as it is.
    if (base.find('/') == std::string::npos) return;
    location->SetBytes(ProposeFolder(base, name->Bytes()));
}

// Remembers where the location text came from. Typing stores the folder and sets the flag; a
// proposal written by OnChangeName clears the flag but leaves typed_folder_ alone, so the next
// change of name starts from the proposal in the box.
void CProjectPropSheet::CGeneralPropPage::OnChangeLocation() {
    if (CPicEdit* location = PicEdit(IDC_LOCATION)) {
        if (location->LastChangeTyped()) {
            typed_folder_ = location->Bytes();
            location_typed_ = true;
        } else {
            location_typed_ = false;
        }
    }
    EnableOkButton();
}

// OK needs both a name that the sheet accepts and a folder that is long enough. The modified mark
// follows the same verdict, and the base class has the last word when both tests pass.
bool CProjectPropSheet::CGeneralPropPage::OnEnableOk() {
    CPicEdit* name = PicEdit(IDC_NAME);
    if (!name) return CPropertyPageEx::OnEnableOk();
    // The sheet compares with its list of projects: a name used by another project blocks OK,
    // while the edited project's own name passes.
    if (!sheet_->ValidProjectName(name->Bytes())) {
        SetModified(false);
        return false;
    }
    CPicEdit* location = PicEdit(IDC_LOCATION);
    if (!location) return CPropertyPageEx::OnEnableOk();
    if (IsTooShortFolder(location->Bytes())) {
        SetModified(false);
        return false;
    }
    SetModified(true);
    return CPropertyPageEx::OnEnableOk();
}

// Moves the input into the page data, which the sheet reads once its dialog has closed with OK. An
// hours or minutes box that holds no number counts as 0.
bool CProjectPropSheet::CGeneralPropPage::OnApply() {
    data_.name = PicEdit(IDC_NAME)->Bytes();
    data_.location = PicEdit(IDC_LOCATION)->Bytes();
    const int h = int(PicEdit(IDC_HOURS)->Number().value_or(0));
    const int m = int(PicEdit(IDC_MINUTES)->Number().value_or(0));
    data_.time_zone = JoinTimeZone(h, m);
    return true;
}

// ---- Coordinates ------------------------------------------------------------------------

struct CProjectPropSheet::CCoordPropPage::Task {
    // The reference may turn out empty when the task is not available, so the page tests it before
    // each use. The page owns this object through a plain pointer and deletes it itself.
    TaskRef<ICoordSystemTask> ref{kCoordSystemTask};
};

CProjectPropSheet::CCoordPropPage::CCoordPropPage(CProjectPropSheet*)
    : CPropertyPageEx(QStringLiteral("Coordinates")) {
    auto* layout = new QVBoxLayout(this);
    auto* system = new QGroupBox(tr("Coordinate System"), this);
    auto* grid = new QGridLayout(system);
    systems_ = WithId(new QComboBox(system), IDC_COORD_SYSTEMS);
    systems_->setMinimumWidth(200);
    grid->addWidget(systems_, 0, 0, 1, 2);
    auto* view = WithId(new QPushButton(tr("&View..."), system), IDC_VIEW_SYSTEMS);
    grid->addWidget(view, 0, 2);
    const struct {
        int id;
        const char* label;
    } texts[] = {{IDC_ELLIPSOID, "Ellipsoid :"},
                 {IDC_PROJECTION, "Projection :"},
                 {IDC_TRANSFORMATION, "Transformation :"},
                 {IDC_GEOID_MODEL, "Geoid Model :"}};
    int row = 1;
    for (const auto& t : texts) {
        grid->addWidget(Label(system, 0, t.label), row, 0);
        grid->addWidget(Label(system, t.id, "-"), row++, 1, 1, 2);
    }
    grid->setColumnStretch(1, 1);
    layout->addWidget(system);
    auto* limits = new QGroupBox(tr("Limits for Automatic Coordinate Averaging :"), this);
    auto* form = new QGridLayout(limits);
    form->addWidget(Label(limits, 0, "Height :"), 0, 0);
    form->addWidget(Edit(limits, IDC_HEIGHT_LIMIT), 0, 1);
    form->addWidget(Label(limits, 0, "m"), 0, 2);
    form->addWidget(Label(limits, 0, "Position :"), 1, 0);
    form->addWidget(Edit(limits, IDC_POSITION_LIMIT), 1, 1);
    form->addWidget(Label(limits, 0, "m"), 1, 2);
    form->setColumnStretch(3, 1);
    layout->addWidget(limits);
    layout->addStretch();
    connect(view, &QPushButton::clicked, this, [this] { OnButtonViewCoordSystems(); });
    // QComboBox sends activated only when the user picks an entry, not when code sets the index.
    // Filling the list in LoadCoordinateSystems therefore starts no lookup.
    connect(systems_, &QComboBox::activated, this, [this] { OnSelChangeComboCoordSystems(); });
}

CProjectPropSheet::CCoordPropPage::~CCoordPropPage() {
    delete task_;
}

// A null text is shown as a dash, so a call with four nulls clears the display.
void CProjectPropSheet::CCoordPropPage::ShowSystemTexts(const char* ellipsoid,
                                                        const char* projection,
                                                        const char* transformation,
                                                        const char* geoid) {
    SetLabel(this, IDC_TRANSFORMATION, FromBytes(transformation ? transformation : "-"));
    SetLabel(this, IDC_PROJECTION, FromBytes(projection ? projection : "-"));
    SetLabel(this, IDC_GEOID_MODEL, FromBytes(geoid ? geoid : "-"));
    SetLabel(this, IDC_ELLIPSOID, FromBytes(ellipsoid ? ellipsoid : "-"));
}

bool CProjectPropSheet::CCoordPropPage::OnInitDialog() {
    CPicEdit* height =
        AddPicEdit(IDC_HEIGHT_LIMIT, PicEditSpec::Number(PicEditSpec::kDecimal, 0.0, 10.0));
    CPicEdit* position =
        AddPicEdit(IDC_POSITION_LIMIT, PicEditSpec::Number(PicEditSpec::kDecimal, 0.0, 10.0));
    // A project that names no system leaves selected_ as it was. If that name is not in the list,
    // LoadCoordinateSystems falls back to the default system.
    if (!data_.coord_system.empty()) selected_ = data_.coord_system;
    height->SetNumber(data_.height_limit);
    position->SetNumber(data_.position_limit);

    // The class is kept for OnButtonViewCoordSystems, which makes a new sheet from it at each
    // click. Without the class the button is disabled.
    management_sheet_ =
        IDatabaseTask::QueryRuntimeClass(kCoordSystemTask, "CCoordSystemsManagementPropertySheet");
    if (!management_sheet_) platform::ui::EnableControl(this, IDC_VIEW_SYSTEMS, false);
    ShowSystemTexts(nullptr, nullptr, nullptr, nullptr);

    // Deleting first keeps a second run of this method from leaking the Task of the first.
    delete task_;
    task_ = new Task;
    if (task_->ref) {
        try {
            // The task is open just for this lookup. Later methods call Reopen and Close around
            // their own work, so it is not held open while the dialog waits for the user.
            task_->ref.Open(nullptr, nullptr);
            if (Held<ICoordSystem> system{task_->ref->FindCoordSystem(selected_.c_str())}) {
                const char* e = system->GetEllipsoidName();
                const char* p = system->GetProjectionName();
                const char* t = system->GetTransformationName();
                const char* g = system->GetGeoidModelName();
                // A name that the system does not supply keeps the dash written by ShowSystemTexts
                // above.
                if (t) SetLabel(this, IDC_TRANSFORMATION, FromBytes(t));
                if (p) SetLabel(this, IDC_PROJECTION, FromBytes(p));
                if (g) SetLabel(this, IDC_GEOID_MODEL, FromBytes(g));
                if (e) SetLabel(this, IDC_ELLIPSOID, FromBytes(e));
            }
            task_->ref.Close();
        } catch (const CDatabaseTaskException& e) {
            task_->ref.Close();
            Report(e);
        }
    }
    // Runs whether or not the lookup found anything, so "WGS 1984" shows an ellipsoid of the same
    // name even without the coordinate-system task.
    if (selected_ == kDefaultSystem) SetLabel(this, IDC_ELLIPSOID, kDefaultSystem);
    LoadCoordinateSystems();
    return true;
}

// Rebuilds the list from the task and selects selected_ again. It runs when the page opens and
// after each visit to the management sheet, so it starts by emptying the box.
void CProjectPropSheet::CCoordPropPage::LoadCoordinateSystems() {
    systems_->clear();
    if (task_ && task_->ref) {
        try {
            task_->ref.Reopen();
            Held<ITaskTextList> names{task_->ref->GetCoordSystemNames(kCoordSystemNameKind)};
            // A null list is treated as an error, unlike an empty one: it leads to the catch
            // block, which closes the task and reports.
            Require(names != nullptr, 1);
            for (int i = 0; i < names->GetCount(); ++i)
                if (const char* n = names->GetAt(i)) systems_->addItem(FromBytes(n));
            // The list came from the open task, so it is given back before the task is closed.
            names.reset();
            task_->ref.Close();
        } catch (const CDatabaseTaskException& e) {
            task_->ref.Close();
            Report(e);
        }
    }
    // With no names at all the box still gets one entry, so OnApply has a system name to store.
    if (systems_->count() == 0) systems_->addItem(kDefaultSystem);
    int index = systems_->findText(FromBytes(selected_), Qt::MatchExactly | Qt::MatchCaseSensitive);
    // If the list holds "WGS 1984" and "Local" but selected_ is "Old", the first search gives -1
    // and the second picks "WGS 1984". If that is missing too, the index stays -1 and nothing is
    // selected.
    if (index < 0)
        index = systems_->findText(kDefaultSystem, Qt::MatchExactly | Qt::MatchCaseSensitive);
    systems_->setCurrentIndex(index);
    // With a single entry there is nothing to choose, so the box is disabled.
    systems_->setEnabled(systems_->count() > 1);
}

void CProjectPropSheet::CCoordPropPage::OnSelChangeComboCoordSystems() {
    const std::string text = platform::ui::ToBytes(systems_->currentText());
    // No selection, an empty name or an unavailable task all end in dashes, without touching the
    // database.
    if (systems_->currentIndex() < 0 || text.empty() || !task_ || !task_->ref) {
        ShowSystemTexts(nullptr, nullptr, nullptr, nullptr);
        return;
    }
    try {
        task_->ref.Reopen();
        // The system is held only for this statement, so it is released before the task is closed
        // below.
        if (Held<ICoordSystem> system{task_->ref->FindCoordSystem(text.c_str())})
            ShowSystemTexts(system->GetEllipsoidName(), system->GetProjectionName(),
                            system->GetTransformationName(), system->GetGeoidModelName());
        task_->ref.Close();
    } catch (const CDatabaseTaskException& e) {
        task_->ref.Close();
        Report(e);
    }
}

void CProjectPropSheet::CCoordPropPage::OnButtonViewCoordSystems() {
    if (!management_sheet_) return;
    std::unique_ptr<CObject> object(management_sheet_->CreateObject());
    // The class is known only by its name, so the cast checks that the object really is a
    // management sheet. The unique_ptr deletes it on every way out.
    auto* sheet = dynamic_cast<ICoordSystemsManagementSheet*>(object.get());
    if (!sheet) return;
    // The current choice is saved first because LoadCoordinateSystems empties the box and then
    // looks for selected_. If the user removes that system in the sheet, the default one is picked
    // instead.
    selected_ = platform::ui::ToBytes(systems_->currentText());
    sheet->SetSelectedCoordSystem(selected_.c_str());
    sheet->DoModal();
    // Reloaded whatever DoModal returned, since the sheet can change the list of systems before it
    // is closed.
    LoadCoordinateSystems();
}

bool CProjectPropSheet::CCoordPropPage::OnApply() {
    data_.coord_system = platform::ui::ToBytes(systems_->currentText());
    // A limit box without a number keeps the earlier limit, whereas the general page takes a
    // missing number as 0.
    data_.height_limit = PicEdit(IDC_HEIGHT_LIMIT)->Number().value_or(data_.height_limit);
    data_.position_limit = PicEdit(IDC_POSITION_LIMIT)->Number().value_or(data_.position_limit);
    return true;
}

// ---- Dictionary -------------------------------------------------------------------------

namespace {

// Ties a box to its text through a pointer to member, so that one table drives the layout, the
// loading and the storing. A new field needs only a row here and a member in the data.
struct DictField {
    int id;
    const char* label;
    unsigned length;
    std::string CProjectPropSheet::CDictPropPage::_DICTIONARY_DATA::*text;
};

using DictData = CProjectPropSheet::CDictPropPage::_DICTIONARY_DATA;
// The order here is the order of the rows on the page. The length is the limit handed to the box
// in OnInitDialog.
const DictField kDictFields[] = {
    {IDC_NOTE, "Note :", 255, &DictData::note},
    {IDC_MANAGER, "Manager :", 31, &DictData::manager},
    {IDC_CLIENT, "Client :", 31, &DictData::client},
    {IDC_STREET, "Street :", 31, &DictData::street},
    {IDC_MAP_REFERENCE, "Map Reference :", 31, &DictData::map_reference},
    {IDC_PRINT_HEADER, "Print Header :", 79, &DictData::print_header},
    {IDC_PRINT_FOOTER, "Print Footer :", 79, &DictData::print_footer},
};

}  // namespace

CProjectPropSheet::CDictPropPage::CDictPropPage(CProjectPropSheet*)
    : CPropertyPageEx(QStringLiteral("Dictionary")) {
    auto* form = new QFormLayout(this);
    for (const DictField& f : kDictFields) {
        CPicEdit* edit = Edit(this, f.id);
        edit->setMinimumWidth(280);
        form->addRow(QString::fromUtf8(f.label), edit);
    }
}

bool CProjectPropSheet::CDictPropPage::OnInitDialog() {
    for (const DictField& f : kDictFields) {
        CPicEdit* edit = AddPicEdit(f.id, PicEditSpec::Text(f.length));
        // For the first row, data_.*f.text is data_.note.
        const std::string& text = data_.*f.text;
        if (!text.empty()) edit->SetBytes(text);
        // Every dictionary text is optional, so an empty box must not count as missing input.
        AllowEmptyField(f.id, true);
    }
    return true;
}

bool CProjectPropSheet::CDictPropPage::OnApply() {
    for (const DictField& f : kDictFields) data_.*f.text = PicEdit(f.id)->Bytes();
    return true;
}
