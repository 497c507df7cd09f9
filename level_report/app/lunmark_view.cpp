/*
 * Runs the form that turns a level file into a report. A chosen file goes into the document and
 * its level lines into the left list; clicking a line copies its data rows into the right list,
 * where they can be edited or deleted, and detects the survey order. Generating computes from the
 * listed rows, not from the document, writes the tables and then calls the report opener.
 * `header_` and `order_` mirror the controls through UpdateData: handlers read the controls in,
 * change the fields and write them back, since skipping the first step would lose typed text.
 */
#include "level_report/app/lunmark_view.h"

#include <QButtonGroup>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <ctime>

#include "hosting/active_bracket.h"
#include "level_report/app/lunmark_doc.h"
#include "level_report/app/lunmark_strings.h"
#include "level_report/core/level_line.h"
#include "level_report/db/level_tables.h"
#include "platform/c_locale.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "platform/ui/control_id.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/qt_text.h"

using platform::ui::FromBytes;
using platform::ui::ToBytes;
using platform::ui::WithId;

namespace {

// One row of kFields, which is indexed by the HeaderField value: kYear is 8 and finds control
// 1010. A field added to the enum needs its row at the same place.
struct FieldInfo {
    int id;
    const char* label;
};

// The header fields with their controls and the names a box gives them (the form's labels,
// with the row's label where one repeats), in the order of HeaderField.
constexpr FieldInfo kFields[CLunmarkView::kHeaderFieldCount] = {
    {1008, "run out from"},
    {1009, "run out from ... to"},
    {1013, "run back from"},
    {1014, "run back from ... to"},
    {1017, "start Hour"},
    {1018, "start min"},
    {1019, "end Hour"},
    {1021, "end min"},
    {1010, "year"},
    {1011, "month"},
    {1012, "Day"},
    {1015, "weather"},
    {1020, "image"},
    {1022, "Temperature"},
    {1024, "cloud amount"},
    {1026, "wind"},
    {1025, "road soil condition"},
    {1027, "Direction of sun"},
};

// The fields only the second order's report has.
constexpr int kWeatherFields[] = {1022, 1024, 1026, 1025, 1027};

// Label editing of the data list: an empty text leaves the row as it was.
class DataRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        const auto* edit = qobject_cast<QLineEdit*>(editor);
        // Skipping the base call leaves the model untouched. A text of blanks is not empty and is
        // stored.
        if (edit && edit->text().isEmpty()) return;
        QStyledItemDelegate::setModelData(editor, model, index);
    }
};

// The string id of a text the core reports, so the box carries it; 0 for a text of its own.
unsigned MessageId(const std::string& text) {
    // The core reports a plain string, so the id is found by comparing whole texts; a text that
    // differs in one character gives 0.
    for (unsigned id :
         {lunmark::IDS_TEMPLATE_MISSING, lunmark::IDS_NO_LINE_DATA, lunmark::IDS_NO_MEASUREMENTS,
          lunmark::IDS_NOT_LEVELING_LINE, lunmark::IDS_NOT_SUPPORTED})
        if (lunmark::Strings().Text(id) == text) return id;
    return 0;
}

std::string DefaultChooseFile(QWidget* parent) {
    // The filter reads "text(*.x)|*.x||", as the open dialog takes it.
    const std::string filter(lunmark::Strings().Text(lunmark::IDS_LEVEL_FILE_FILTER));
    // A cancelled dialog becomes an empty path, which ReadLevelFile takes as nothing picked.
    return platform::ui::ShowFileDialog(parent, {true, "", "", filter}).value_or(std::string());
}

}  // namespace

int CLunmarkView::FieldControl(HeaderField field) {
    return kFields[field].id;
}

CLunmarkView::CLunmarkView(CLunmarkDoc& document, QWidget* parent)
    : QWidget(parent),
      document_(document),
      choose_file_(DefaultChooseFile),
      connect_(lunmark::kLevelConnect) {
    AttachDocument(&document);
    setObjectName(platform::ui::ControlName(IDD));
    BuildForm();
}

CLunmarkView::~CLunmarkView() = default;

// The controls get their numbers through WithId, because later code enables and disables them by
// number.
void CLunmarkView::BuildForm() {
    auto* top = new QHBoxLayout(this);

    // Left: the level lines and the commands.
    auto* left = new QVBoxLayout;
    line_list_ = WithId(new QTreeWidget, IDC_LINE_LIST);
    line_list_->setHeaderLabels({QStringLiteral("line name")});
    line_list_->setColumnWidth(0, 80);
    line_list_->setRootIsDecorated(false);
    line_list_->setSelectionMode(QAbstractItemView::SingleSelection);
    line_list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    line_list_->setMinimumWidth(140);
    left->addWidget(line_list_, 1);
    for (auto [id, text] :
         {std::pair{IDC_OPEN_DATA, "open data"}, std::pair{IDC_DELETE_LINES, "delete data lines"},
          std::pair{IDC_GENERATE, "generate report"}}) {
        auto* button = WithId(new QPushButton(QString::fromUtf8(text)), id);
        left->addWidget(button);
        // `id = id` gives the lambda its own copy, since the loop's binding is gone by the time
        // the button is clicked.
        connect(button, &QPushButton::clicked, this, [this, id = id] {
            if (id == IDC_OPEN_DATA)
                ReadLevelFile();
            else if (id == IDC_DELETE_LINES)
                DeleteDataLines();
            else
                GenerateReport();
        });
    }
    top->addLayout(left);

    // Right: the file, the data lines, the order and the header.
    auto* right = new QVBoxLayout;
    file_path_ = WithId(new QLineEdit, IDC_FILE_PATH);
    file_path_->setReadOnly(true);
    right->addWidget(file_path_);
    data_list_ = WithId(new QTreeWidget, IDC_DATA_LIST);
    data_list_->setHeaderLabels({QStringLiteral("data file contents")});
    data_list_->setColumnWidth(0, 600);
    data_list_->setRootIsDecorated(false);
    data_list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    data_list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // These triggers work only on rows flagged editable, which DetectSurveyOrder does for each row
    // it adds.
    data_list_->setEditTriggers(QAbstractItemView::SelectedClicked |
                                QAbstractItemView::EditKeyPressed |
                                QAbstractItemView::DoubleClicked);
    data_list_->setItemDelegate(new DataRowDelegate(data_list_));
    data_list_->setMinimumSize(620, 260);
    right->addWidget(data_list_, 1);

    auto* order_box = new QGroupBox;
    auto* order_row = new QHBoxLayout(order_box);
    orders_ = new QButtonGroup(this);
    orders_->setExclusive(true);
    // The group ids are 0, 1 and 2 in the order the buttons are added. UpdateData reads the
    // checked id into order_ and looks the button up by it, so the order of this list matters.
    int index = 0;
    for (auto [id, text] :
         {std::pair{IDC_SECOND_ORDER, "second order"}, std::pair{IDC_THIRD_ORDER, "third order"},
          std::pair{IDC_FOURTH_ORDER, "fourth order"}}) {
        auto* radio = WithId(new QRadioButton(QString::fromUtf8(text)), id);
        // The radios start disabled; a radio becomes available once its order has been selected by
        // code.
        radio->setEnabled(false);
        orders_->addButton(radio, index++);
        order_row->addWidget(radio);
    }
    // idClicked reports clicks only, so the setChecked calls in UpdateData do not come back here.
    connect(orders_, &QButtonGroup::idClicked, this, [this](int order) {
        if (order == 0)
            SelectSecondOrder();
        else if (order == 1)
            SelectThirdOrder();
        else
            SelectFourthOrder();
    });
    right->addWidget(order_box);

    auto* grid = new QGridLayout;
    // Creates the edit and records it in header_edits_. UpdateData uses all 18 pointers without a
    // null test, so each header field must be placed in the grid below.
    auto edit = [&](HeaderField field) {
        auto* e = WithId(new QLineEdit, kFields[field].id);
        header_edits_[field] = e;
        return e;
    };
    auto label = [](const char* text) { return new QLabel(QString::fromUtf8(text)); };
    int row = 0;
    grid->addWidget(label("run out from"), row, 0);
    grid->addWidget(edit(kRunOutFrom), row, 1);
    grid->addWidget(label("to"), row, 2);
    grid->addWidget(edit(kRunOutTo), row, 3);
    grid->addWidget(label("run back from"), row, 4);
    grid->addWidget(edit(kRunBackFrom), row, 5);
    grid->addWidget(label("to"), row, 6);
    grid->addWidget(edit(kRunBackTo), row, 7);
    ++row;
    grid->addWidget(label("year"), row, 0);
    grid->addWidget(edit(kYear), row, 1);
    grid->addWidget(label("month"), row, 2);
    grid->addWidget(edit(kMonth), row, 3);
    grid->addWidget(label("Day"), row, 4);
    grid->addWidget(edit(kDay), row, 5);
    ++row;
    grid->addWidget(label("time"), row, 0);
    grid->addWidget(label("start"), row, 1);
    grid->addWidget(label("Hour"), row, 2);
    grid->addWidget(edit(kStartHour), row, 3);
    grid->addWidget(label("min"), row, 4);
    grid->addWidget(edit(kStartMinute), row, 5);
    ++row;
    grid->addWidget(label("end"), row, 1);
    grid->addWidget(label("Hour"), row, 2);
    grid->addWidget(edit(kEndHour), row, 3);
    grid->addWidget(label("min"), row, 4);
    grid->addWidget(edit(kEndMinute), row, 5);
    ++row;
    grid->addWidget(label("image"), row, 0);
    grid->addWidget(edit(kImage), row, 1);
    grid->addWidget(label("weather"), row, 2);
    grid->addWidget(edit(kWeather), row, 3);
    grid->addWidget(label("Temperature"), row, 4);
    grid->addWidget(edit(kTemperature), row, 5);
    grid->addWidget(label("cloud amount"), row, 6);
    grid->addWidget(edit(kCloud), row, 7);
    ++row;
    grid->addWidget(label("road soil condition"), row, 0);
    grid->addWidget(edit(kRoad), row, 1);
    grid->addWidget(label("wind"), row, 2);
    grid->addWidget(edit(kWind), row, 3);
    grid->addWidget(label("Direction of sun"), row, 4);
    grid->addWidget(edit(kSun), row, 5);
    right->addLayout(grid);
    top->addLayout(right, 1);

    // Connected after the grid is filled, since the edits do not exist before. textChanged also
    // fires for setText, which is why the checks look at writing_.
    for (HeaderField field : {kStartHour, kEndHour}) {
        connect(header_edits_[field], &QLineEdit::textChanged, this,
                [this, field] { CheckHourField(kFields[field].id); });
    }
    for (HeaderField field : {kStartMinute, kEndMinute}) {
        connect(header_edits_[field], &QLineEdit::textChanged, this,
                [this, field] { CheckMinuteField(kFields[field].id); });
    }
    // Only a click lists the data; code that selects a line itself has to call DetectSurveyOrder
    // afterwards.
    connect(line_list_, &QTreeWidget::itemClicked, this, [this] { DetectSurveyOrder(); });
}

void CLunmarkView::OnInitialUpdate() {
    // Today's local date.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    const bool known = localtime_r(&now, &local) != nullptr;
    // tm_year counts from 1900 and tm_mon from 0, so May 2024 arrives as 124 and 4 and is shown as
    // 2024 and 5. If the time cannot be converted, all three fields show 0.
    header_[kYear] = platform::CFormat("%d", known ? local.tm_year + 1900 : 0);
    header_[kMonth] = platform::CFormat("%d", known ? local.tm_mon + 1 : 0);
    header_[kDay] = platform::CFormat("%d", known ? local.tm_mday : 0);
    UpdateData(false);
}

void CLunmarkView::UpdateData(bool save) {
    if (save) {
        for (int f = 0; f < kHeaderFieldCount; ++f) header_[f] = ToBytes(header_edits_[f]->text());
        // checkedId gives -1 when no radio is checked, the same value order_ starts with.
        order_ = orders_->checkedId();
        return;
    }
    // Without the flag, setting an hour or minute would run its check in the middle of the loop,
    // and the check's UpdateData(true) would read controls not yet filled back over header_.
    writing_ = true;
    for (int f = 0; f < kHeaderFieldCount; ++f) {
        const QString text = FromBytes(header_[f]);
        // setText moves the cursor to the end, so a field whose text already matches is left
        // alone.
        if (header_edits_[f]->text() != text) header_edits_[f]->setText(text);
    }
    file_path_->setText(QFile::decodeName(document_.LevelFilePath().c_str()));
    if (order_ >= 0 && orders_->button(order_)) {
        orders_->button(order_)->setChecked(true);
    } else if (orders_->checkedButton()) {
        // A radio group with no order: none is checked.
        orders_->setExclusive(false);
        // An exclusive group does not let its checked button be unchecked, so exclusivity is
        // lifted for this one call.
        orders_->checkedButton()->setChecked(false);
        orders_->setExclusive(true);
    }
    writing_ = false;
}

void CLunmarkView::ShowMessage(const std::string& text) {
    const ActiveBracket active;
    platform::MessageBoxRequest request;
    request.text = text;
    request.string_id = MessageId(text);
    // Only the id falls back to the general one; the box text stays as passed in.
    if (!request.string_id) request.string_id = lunmark::IDS_LEVEL_FILE_PROBLEM;
    platform::MessageBox(request);
}

void CLunmarkView::keyPressEvent(QKeyEvent* event) {
    // ESC neither closes nor resets the form.
    if (event->key() == Qt::Key_Escape) {
        // Accepting the event keeps it from travelling on to the parent widget.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CLunmarkView::ReadLevelFile() {
    std::string path;
    {
        const ActiveBracket active;  // the launcher waits while the user picks
        // The bracket ends with this block, before loading starts, so a box shown by the load
        // opens its own. A form without a chooser behaves like a cancelled dialog.
        path = choose_file_ ? choose_file_(this) : std::string();
    }
    if (path.empty()) return;
    LoadLevelFile(path);
}

void CLunmarkView::LoadLevelFile(const std::string& path) {
    // Typed header text and the checked order are taken in first; the UpdateData(false) below
    // would otherwise put the older values back over them.
    UpdateData(true);
    std::vector<std::string> messages;
    const bool read = document_.ReadLevelFile(path, &messages);
    UpdateData(false);  // the chosen path in the file field
    // After a failed read the lists stay, matching the lines the document kept, while the file
    // field already shows the path that was tried.
    if (!read) {
        const ActiveBracket active;
        platform::MessageBoxRequest request;
        request.text = platform::CFormat(
            std::string(lunmark::Strings().Text(lunmark::IDS_CANNOT_OPEN_FILE)).c_str(),
            platform::Cp1252ToUtf8(path).c_str());
        request.string_id = lunmark::IDS_CANNOT_OPEN_FILE;
        request.type = platform::MB_OK | platform::MB_ICONEXCLAMATION;
        platform::MessageBox(request);
        return;
    }
    // Both lists are emptied, as the data rows belong to a line of the previous file.
    data_list_->clear();
    line_list_->clear();
    // Items are added in document order, so item n stands for Lines()[n]; DetectSurveyOrder relies
    // on that, and sorting the list would break it.
    for (const auto& line : document_.Lines())
        line_list_->addTopLevelItem(new QTreeWidgetItem(QStringList{FromBytes(line.name)}));
    // Problems do not stop the load: the lines that were read are already listed, and the messages
    // share one box, one to a row.
    if (!messages.empty()) {
        std::string text;
        for (const auto& message : messages) text += (text.empty() ? "" : "\n") + message;
        ShowMessage(platform::Cp1252ToUtf8(text));
    }
}

std::vector<std::string> CLunmarkView::DataRows() const {
    // Taken from the list and not from the document, so edited and deleted rows count.
    std::vector<std::string> rows;
    rows.reserve(size_t(data_list_->topLevelItemCount()));
    for (int i = 0; i < data_list_->topLevelItemCount(); ++i)
        rows.push_back(ToBytes(data_list_->topLevelItem(i)->text(0)));
    return rows;
}

void CLunmarkView::DetectSurveyOrder() {
    // Cleared before the checks: with nothing selected, or a line without data, the list ends up
    // empty and GenerateReport stops at its measurement check.
    data_list_->clear();
    const auto selected = line_list_->selectedItems();
    if (selected.isEmpty()) return;
    const int index = line_list_->indexOfTopLevelItem(selected.front());
    const auto& lines = document_.Lines();
    if (index < 0 || size_t(index) >= lines.size() || lines[size_t(index)].data.empty()) return;

    // All three are disabled until the order is known, and then only the detected one is enabled.
    // If detection reports a message, they stay disabled.
    for (int id : {IDC_SECOND_ORDER, IDC_THIRD_ORDER, IDC_FOURTH_ORDER})
        platform::ui::EnableControl(this, id, false);
    QList<QTreeWidgetItem*> items;
    for (const auto& row : lines[size_t(index)].data)
        items.push_back(new QTreeWidgetItem(QStringList{FromBytes(row)}));
    // Tree items are not editable by default.
    for (auto* item : items) item->setFlags(item->flags() | Qt::ItemIsEditable);
    data_list_->addTopLevelItems(items);
    // Brings order_ in line with the checked radio before it is handed to the detection, and saves
    // typed header text from the UpdateData(false) further down.
    UpdateData(true);

    const lunmark::OrderDetection found = lunmark::DetectSurveyOrder(DataRows(), order_);
    // On a message the function leaves with order_ and the station names unchanged, but the rows
    // stay listed.
    if (!found.message.empty()) {
        ShowMessage(platform::Cp1252ToUtf8(found.message));
        return;
    }
    order_ = found.order;
    // Only a result found from the pattern carries station names; otherwise what the user typed
    // stays.
    if (found.from_pattern) {
        header_[kRunOutFrom] = found.run_from;
        header_[kRunOutTo] = found.run_to;
    }
    // Must come before the Select calls: they begin by reading the controls, which would bring the
    // old order and station names back over the new ones.
    UpdateData(false);
    if (order_ == lunmark::kOrderSecond)
        SelectSecondOrder();
    else if (order_ == lunmark::kOrderThird)
        SelectThirdOrder();
    else if (order_ == lunmark::kOrderFourth)
        SelectFourthOrder();
}

void CLunmarkView::EnableWeatherFields(bool enable) {
    for (int id : kWeatherFields) platform::ui::EnableControl(this, id, enable);
}

void CLunmarkView::SelectSecondOrder() {
    UpdateData(true);  // what was typed since the last read goes back with the fields
    order_ = lunmark::kOrderSecond;
    UpdateData(false);
    EnableWeatherFields(true);
    // Enables this radio only; the other two keep the state they had.
    platform::ui::EnableControl(this, IDC_SECOND_ORDER, true);
}

void CLunmarkView::SelectThirdOrder() {
    UpdateData(true);  // what was typed since the last read goes back with the fields
    order_ = lunmark::kOrderThird;
    UpdateData(false);
    // The fields are disabled, not emptied: text left in them stays in header_ and still goes into
    // the report record.
    EnableWeatherFields(false);
    platform::ui::EnableControl(this, IDC_THIRD_ORDER, true);
}

void CLunmarkView::SelectFourthOrder() {
    UpdateData(true);  // what was typed since the last read goes back with the fields
    // Apart from this value and the radio, the steps match the third order; GenerateReport passes
    // order_ to both the computation and the choice of template.
    order_ = lunmark::kOrderFourth;
    UpdateData(false);
    EnableWeatherFields(false);
    platform::ui::EnableControl(this, IDC_FOURTH_ORDER, true);
}

void CLunmarkView::CheckHourField(int id) {
    if (writing_) return;
    // Runs on each change of the text, so the value is checked while it is being typed.
    UpdateData(true);
    for (HeaderField field : {kStartHour, kEndHour}) {
        if (kFields[field].id != id) continue;
        const long long value = platform::LeadingInt(header_[field]);
        // 23 stays, while 24 is replaced by "0" as soon as the 4 is typed. The other hour field is
        // not checked in this call.
        if (value > 23 || value < 0) {
            header_[field] = "0";
            // Writes the "0" with writing_ set, so the change it causes returns at the top of this
            // function.
            UpdateData(false);
        }
    }
}

void CLunmarkView::CheckMinuteField(int id) {
    if (writing_) return;
    UpdateData(true);
    for (HeaderField field : {kStartMinute, kEndMinute}) {
        if (kFields[field].id != id) continue;
        const long long value = platform::LeadingInt(header_[field]);
        // 59 stays and 60 becomes "0"; otherwise this works as the hour check does.
        if (value > 59 || value < 0) {
            header_[field] = "0";
            UpdateData(false);
        }
    }
}

void CLunmarkView::DeleteDataLines() {
    const ActiveBracket active;
    // The list is a copy, so deleting the items, which take themselves out of the tree, does not
    // disturb the walk over it.
    const auto selected = data_list_->selectedItems();
    if (selected.isEmpty()) return;
    const int answer = platform::MessageBox(lunmark::Strings(), lunmark::IDS_DELETE_SELECTED, {},
                                            platform::MB_YESNO | platform::MB_ICONQUESTION);
    // Deleted rows return when the level line is clicked again, since the list is then refilled
    // from the document.
    if (answer != platform::IDYES) return;
    // Only the list changes; the level line keeps its data lines.
    qDeleteAll(selected);
}

// The checks run from cheap to costly and each returns before WriteLevelReport, so a refused
// report leaves the tables alone.
void CLunmarkView::GenerateReport() {
    UpdateData(true);
    if (line_list_->topLevelItemCount() == 0) {
        ShowMessage(std::string(lunmark::Strings().Text(lunmark::IDS_NO_LINE_DATA)));
        return;
    }
    // Reached when a file is loaded but no line has been clicked, or when its rows were all
    // deleted.
    if (data_list_->topLevelItemCount() == 0) {
        ShowMessage(std::string(lunmark::Strings().Text(lunmark::IDS_NO_MEASUREMENTS)));
        return;
    }
    std::string message;
    // An empty result means the rows could not be computed for this order, and `message` is then
    // shown as the reason.
    const auto line = lunmark::ComputeLevelLine(DataRows(), order_, &message);
    if (!line) {
        ShowMessage(platform::Cp1252ToUtf8(message));
        return;
    }
    // No report without a template: the tables keep the previous report.
    const auto selector = lunmark::ReportTemplate(order_);
    if (!selector) {
        ShowMessage(std::string(lunmark::Strings().Text(lunmark::IDS_TEMPLATE_MISSING)));
        return;
    }
    for (int f = 0; f < kHeaderFieldCount; ++f) {
        // The size is counted in bytes of the stored text, and a text of exactly the limit passes.
        // A longer one is refused, not cut.
        if (header_[f].size() <= lunmark::kTextColumnLength) continue;
        const ActiveBracket active;
        platform::MessageBoxRequest request;
        request.text = platform::CFormat(
            std::string(lunmark::Strings().Text(lunmark::IDS_TEXT_TOO_LONG)).c_str(),
            kFields[f].label);
        request.string_id = lunmark::IDS_TEXT_TOO_LONG;
        request.type = platform::MB_OK | platform::MB_ICONEXCLAMATION;
        platform::MessageBox(request);
        // Puts the cursor in the field to shorten. Only the first field that is too long is
        // reported on each try.
        header_edits_[f]->setFocus();
        return;
    }

    lunmark::LevelReport report;
    auto& i = report.info;
    i.sStationStGo = header_[kRunOutFrom];
    i.sStationEnGo = header_[kRunOutTo];
    i.sStationStBack = header_[kRunBackFrom];
    i.sStationEnBack = header_[kRunBackTo];
    i.sHourSt = header_[kStartHour];
    i.sMinSt = header_[kStartMinute];
    i.sHourEn = header_[kEndHour];
    i.sMinEn = header_[kEndMinute];
    i.sYear = header_[kYear];
    i.sMonth = header_[kMonth];
    i.sDay = header_[kDay];
    i.sWeather = header_[kWeather];
    i.sImaging = header_[kImage];
    i.sTemperature = header_[kTemperature];
    i.sCloud = header_[kCloud];
    i.sWind = header_[kWind];
    i.sRoad = header_[kRoad];
    i.sSun = header_[kSun];
    // The result record takes the run-out station names too, the same two texts as the header
    // record above.
    report.result = lunmark::MakeResultRecord(header_[kRunOutFrom], header_[kRunOutTo], *line);
    report.observations = line->stations;
    // An empty string means the tables were written; other text is the error to show.
    const std::string error = lunmark::WriteLevelReport(report, connect_);
    if (!error.empty()) {
        // One box with the driver's text; the tables are as they were and no report opens.
        const ActiveBracket active;
        platform::MessageBox(error, {}, platform::MB_OK);
        return;
    }
    // Called last, when the tables already hold this report. Without an opener the tables are
    // written and nothing is shown.
    if (open_report_) open_report_(this, *selector);
}
