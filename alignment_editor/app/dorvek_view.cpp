/*
 * Runs the communication form: it opens and closes the instrument link, switches between receiving
 * and sending, and shows what the link reports. Reports are only queued by the listener methods; a
 * posted message then has the form's own thread move them into the list, the document and the log.
 * The link's marker and flags have to agree with the radio buttons and the type box, so the
 * handlers change controls and link together.
 */
#include "alignment_editor/app/dorvek_view.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <optional>
#include <string_view>

#include "alignment_editor/app/dorvek_doc.h"
#include "alignment_editor/app/dorvek_strings.h"
#include "alignment_editor/app/ui_text.h"
#include "alignment_editor/core/alignment_files.h"
#include "outside/flat_button/button_st.h"
#include "platform/message_box.h"
#include "platform/ui/control_id.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/posted_message.h"
#include "platform/ui/print_dialog.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/wait_cursor.h"

using dorvek::UiText;
using platform::ui::FromBytes;
using platform::ui::ToBytes;
using platform::ui::WithId;

namespace {

// The four data types in the list's order, with their record markers.
struct TypeMarker {
    // String id of the type's name, which the box shows and by which a selection is found again.
    unsigned text;
    const char* marker;
};
// The marker is looked up by the shown name, so the four names must differ from each other.
constexpr TypeMarker kTypes[] = {{dorvek::IDS_STAKEOUT_RESULT, "!"},
                                 {dorvek::IDS_TRANSECTION, "#"},
                                 {dorvek::IDS_ALIGNMENT, "$"},
                                 {dorvek::IDS_FIXED_POINT, "&"}};

// A list or log line shows an entry without the line ends it carries before and after it.
QString Shown(std::string_view text) {
    // Carriage returns go everywhere, line feeds only at the two ends: "\r\nA\r\nB\r\n" becomes
    // "A\nB". Text made of line ends alone gives an empty string.
    std::string out;
    for (char c : text)
        if (c != '\r') out += c;
    const size_t first = out.find_first_not_of('\n');
    if (first == std::string::npos) return {};
    out.erase(0, first);
    out.erase(out.find_last_not_of('\n') + 1);
    return FromBytes(out);
}

void ShowLinkMessage(dorvek::LinkMessage message) {
    const unsigned icon = message == dorvek::LinkMessage::kPortOpened ? platform::MB_ICONINFORMATION
                                                                      : platform::MB_ICONERROR;
    // The message's own number serves as the string id, so each link message needs a text under
    // that number in the string table.
    platform::MessageBox(dorvek::Strings(), unsigned(message), {}, platform::MB_OK | icon);
}

void PortNotOpen() {
    platform::MessageBox(dorvek::Strings(), dorvek::IDS_PORT_NOT_OPEN,
                         dorvek::Strings().Load(dorvek::IDS_INFORMATION), platform::MB_OK);
}

}  // namespace

// The form keeps references to the document and its link and still uses the link in its
// destructor, so the document must outlive the form.
CDorvekView::CDorvekView(CDorvekDoc& document, QWidget* parent)
    : QWidget(parent), m_doc(document), m_link(document.Link()) {
    AttachDocument(&document);
    setObjectName(platform::ui::ControlName(IDD));
    auto* layout = new QVBoxLayout(this);

    auto* controls = new QGroupBox;
    auto* grid = new QGridLayout(controls);
    m_openPort = WithId(new CButtonST(UiText(dorvek::IDS_OPEN_PORT)), IDC_OPEN_PORT);
    auto* clear = WithId(new CButtonST(QStringLiteral("Clear Data")), IDC_CLEAR_DATA);
    auto* save = WithId(new CButtonST(QStringLiteral("Save")), IDC_SAVE);
    auto* browse = WithId(new CButtonST(QStringLiteral("Browse")), IDC_BROWSE);
    auto* send_data = WithId(new CButtonST(QStringLiteral("Send Data")), IDC_SEND_DATA);
    m_dataType = WithId(new QComboBox, IDC_DATA_TYPE);
    m_dataType->setMinimumWidth(170);
    m_receive = WithId(new QRadioButton(QStringLiteral("Receive")), IDC_RECEIVE);
    m_send = WithId(new QRadioButton(QStringLiteral("Send")), IDC_SEND);
    // The group is made explicitly so that its exclusivity can be switched off when both buttons
    // must be cleared.
    auto* group = new QButtonGroup(this);
    group->addButton(m_receive);
    group->addButton(m_send);
    m_filePath = WithId(new QLineEdit, IDC_FILE_PATH);
    m_filePath->setReadOnly(true);
    for (CButtonST* b : {m_openPort, clear, save, browse, send_data}) b->setMinimumSize(96, 26);

    grid->addWidget(m_openPort, 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Data type")), 0, 1, Qt::AlignRight);
    grid->addWidget(m_dataType, 0, 2);
    grid->addWidget(m_receive, 0, 3);
    grid->addWidget(m_send, 0, 4);
    grid->addWidget(clear, 1, 0);
    grid->addWidget(save, 1, 1);
    grid->addWidget(m_filePath, 1, 2, 1, 3);
    grid->addWidget(browse, 1, 5);
    grid->addWidget(send_data, 1, 6);
    grid->setColumnStretch(2, 1);
    layout->addWidget(controls);

    auto* lists = new QHBoxLayout;
    auto* left = new QGroupBox(QStringLiteral("Receive"));
    auto* right = new QGroupBox(QStringLiteral("Send"));
    m_receivedList = WithId(new QListWidget, IDC_RECEIVED_LIST);
    m_sendList = WithId(new QListWidget, IDC_SEND_LIST);
    (new QVBoxLayout(left))->addWidget(m_receivedList);
    (new QVBoxLayout(right))->addWidget(m_sendList);
    lists->addWidget(left);
    lists->addWidget(right);
    layout->addLayout(lists, 3);

    m_log = WithId(new QPlainTextEdit, IDC_LOG);
    m_log->setReadOnly(true);
    m_log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(m_log, 2);

    // The clicked and activated signals come from the user's actions, not from setChecked or from
    // refilling the box. Code that changes these controls itself must therefore set the link's
    // marker and flags too.
    connect(m_openPort, &QPushButton::clicked, this, [this] { ToggleLink(); });
    connect(m_receive, &QRadioButton::clicked, this, [this] { SelectReceive(); });
    connect(m_send, &QRadioButton::clicked, this, [this] { SelectSend(); });
    connect(m_dataType, &QComboBox::activated, this, [this] { SelectDataType(); });
    connect(send_data, &QPushButton::clicked, this, [this] { StartSending(); });
    connect(clear, &QPushButton::clicked, this, [this] { OnClearData(); });
    connect(browse, &QPushButton::clicked, this, [this] { OnBrowse(); });
    connect(save, &QPushButton::clicked, this, [this] { OnSave(); });

    // Registered last, so that the widgets a report ends up in already exist.
    m_link.SetListener(this);
}

CDorvekView::~CDorvekView() {
    // The listener goes before the link is closed, so nothing reported during the close reaches a
    // form that is being destroyed.
    m_link.SetListener(nullptr);  // no report is under way once this returns
    m_link.CloseLink();
}

void CDorvekView::OnInitialUpdate() {
    // The port button is left out of the list, because opening the port is what enables the
    // others.
    EnableIds(
        {IDC_SEND, IDC_RECEIVE, IDC_DATA_TYPE, IDC_SEND_DATA, IDC_BROWSE, IDC_SAVE, IDC_CLEAR_DATA},
        false);
}

bool CDorvekView::OnCmdMsg(int id) {
    if (id != dorvek::ID_FILE_PRINT) return false;
    OnFilePrint();
    return true;
}

// The form puts nothing on the page: the job is one empty page, through the suite's print
// dialog.
void CDorvekView::OnFilePrint() {
    QPrinter printer;
    platform::ui::StartFromSetup(printer, m_doc.GetTitle());
    if (!platform::ui::ShowPrintDialog(this, printer)) return;
    // Constructing the painter begins the print job and destroying it ends the job, so this
    // variable is needed although nothing is drawn. Declared after the printer, it is destroyed
    // before it.
    QPainter page(&printer);
}

void CDorvekView::EnableIds(std::initializer_list<int> ids, bool enable) {
    for (int id : ids) platform::ui::EnableControl(this, id, enable);
}

// With `all` false only the two types that OnBrowse has a file filter for are offered.
void CDorvekView::FillDataTypes(bool all) {
    m_dataType->clear();
    for (const TypeMarker& t : kTypes)
        if (all || t.text == dorvek::IDS_ALIGNMENT || t.text == dorvek::IDS_FIXED_POINT)
            m_dataType->addItem(UiText(t.text));
    // Fixed Point is in both selections, so it can always be chosen here. The callers then set its
    // marker "&" themselves, as this sends no activated signal.
    m_dataType->setCurrentText(UiText(dorvek::IDS_FIXED_POINT));
}

std::string CDorvekView::SelectedType() const {
    return platform::ui::ToUtf8(m_dataType->currentText());
}

void CDorvekView::ToggleLink() {
    // The button's caption is the form's record of whether the port is open, so it may change only
    // together with the link.
    if (m_openPort->text() == UiText(dorvek::IDS_OPEN_PORT)) {
        int opened = 0;
        {
            // The wait cursor while the link opens, but not over its boxes.
            std::optional<platform::ui::WaitCursor> waiting(std::in_place);
            opened = m_link.OpenLink([&waiting](dorvek::LinkMessage message) {
                waiting.reset();
                ShowLinkMessage(message);
                waiting.emplace();
            });
        }
        // The inner block has ended by now, so the wait cursor is gone before this box appears.
        if (!opened) {
            platform::MessageBox(dorvek::Strings(), dorvek::IDS_NOT_CONNECTED, {},
                                 platform::MB_OK | platform::MB_ICONERROR);
            return;
        }
        m_openPort->setText(UiText(dorvek::IDS_CLOSE_PORT));
        m_receive->setChecked(true);
        // Sending and browsing stay disabled, since an opened port starts out receiving.
        EnableIds({IDC_SEND, IDC_RECEIVE, IDC_DATA_TYPE, IDC_SAVE, IDC_CLEAR_DATA}, true);
        FillDataTypes(true);
        m_link.SetMarker("&");
        m_link.SetReceiveFlag(true);
        m_link.SetSendFlag(false);
        return;
    }
    // When the close fails the form keeps its open state, caption included, so the next click
    // tries to close again.
    if (!m_link.CloseLink()) {
        platform::MessageBox(dorvek::Strings(), dorvek::IDS_CLOSE_PORT_FAILED, {},
                             platform::MB_OK | platform::MB_ICONERROR);
        return;
    }
    ShowClosedState();
}

void CDorvekView::ShowClosedState() {
    m_openPort->setText(UiText(dorvek::IDS_OPEN_PORT));
    auto* group = m_receive->group();
    // An exclusive group does not let its checked button be cleared, so exclusivity is lifted
    // while both are unchecked.
    group->setExclusive(false);
    m_receive->setChecked(false);
    m_send->setChecked(false);
    group->setExclusive(true);
    m_dataType->clear();
    // Clear Data is not in this list, so the received entries can still be emptied after the port
    // has closed.
    EnableIds({IDC_SEND, IDC_RECEIVE, IDC_DATA_TYPE, IDC_SEND_DATA, IDC_BROWSE, IDC_SAVE}, false);
}

void CDorvekView::SelectReceive() {
    if (!m_link.IsConnected()) {
        PortNotOpen();
        // The button is already checked when its click arrives, so a refused choice has to be
        // undone here.
        m_receive->group()->setExclusive(false);
        m_receive->setChecked(false);
        m_receive->group()->setExclusive(true);
        return;
    }
    // Coming back from sending, the box holds two types; refilling it offers all four again and
    // selects Fixed Point, which the marker must match.
    FillDataTypes(true);
    m_link.SetMarker("&");
    EnableIds({IDC_SEND_DATA, IDC_BROWSE}, false);
    EnableIds({IDC_CLEAR_DATA, IDC_SAVE}, true);
    m_link.SetReceiveFlag(true);
    m_link.SetSendFlag(false);
}

void CDorvekView::SelectSend() {
    if (!m_link.IsConnected()) {
        PortNotOpen();
        m_send->group()->setExclusive(false);
        m_send->setChecked(false);
        m_send->group()->setExclusive(true);
        return;
    }
    EnableIds({IDC_SEND_DATA, IDC_BROWSE}, true);
    EnableIds({IDC_CLEAR_DATA, IDC_SAVE}, false);
    FillDataTypes(false);
    m_link.SetMarker("&");
    // Receiving is switched off before the transfer starts. Choosing Send then makes the same
    // start as the Send Data button.
    m_link.SetReceiveFlag(false);
    StartSending();
}

void CDorvekView::StartSending() {
    m_link.StartSending();
    // Clearing after the start loses none of the new lines, as reports wait in the queue until the
    // event loop hands them to TakeNews.
    m_log->clear();
}

void CDorvekView::SelectDataType() {
    // The buffer is emptied before the marker changes, so entries collected under the old marker
    // are not mixed with the new type. Choosing Transection, for example, sets "#"; an empty box
    // matches no type and leaves the marker alone.
    m_link.ClearReceiveBuffer();
    const QString selected = m_dataType->currentText();
    for (const TypeMarker& t : kTypes)
        if (selected == UiText(t.text)) m_link.SetMarker(t.marker);
}

void CDorvekView::OnClearData() {
    // List and document are cleared together, because Save writes the document's entries and not
    // the lines shown.
    m_doc.ClearReceivedEntries();
    m_receivedList->clear();
}

// A file that cannot be read leaves the send list and the path as they were.
void CDorvekView::OnBrowse() {
    const dorvek::DataType type = dorvek::DataTypeFromName(SelectedType());
    std::string filter;
    if (type == dorvek::DataType::kFixedPoint) filter = dorvek::text::kFixedPointFilter;
    if (type == dorvek::DataType::kAlignment) filter = dorvek::text::kMainPointFilter;
    const auto path = platform::ui::ShowFileDialog(this, {true, "", "", filter});
    if (!path) return;
    std::vector<std::string> messages;
    const bool loaded = m_doc.LoadSendLines(*path, type, &messages);
    // The messages are shown before the result is tested, so those of a failed load appear as
    // well.
    for (const std::string& text : messages)
        platform::MessageBox(platform::MessageBoxRequest{
            text, dorvek::Strings().Load(dorvek::IDS_INFORMATION), platform::MB_OK, 0});
    if (!loaded) return;
    m_sendList->clear();
    for (const std::string& line : m_doc.SendLines()) m_sendList->addItem(Shown(line));
    // The path is held as bytes in the file system's encoding and has to be decoded for display.
    m_filePath->setText(QFile::decodeName(QByteArray::fromStdString(*path)));
}

// A write that fails leaves the file as it was and the list as it is, and says so.
void CDorvekView::OnSave() {
    // The selected type decides only the dialog's name, extension and filter; the file receives
    // every stored entry. A type without such a dialog ends the command here.
    const auto spec = dorvek::ReceivedDataDialog(dorvek::DataTypeFromName(SelectedType()));
    if (!spec) return;
    const auto path =
        platform::ui::ShowFileDialog(this, {false, spec->extension, spec->name, spec->filter});
    if (!path) return;
    if (!m_doc.SaveReceivedData(*path))
        platform::MessageBox(dorvek::Strings(), dorvek::IDS_WRITE_FAILED,
                             dorvek::Strings().Load(dorvek::IDS_INFORMATION), platform::MB_OK);
}

void CDorvekView::OnRecordReceived(const std::string& entry) {
    Post({true, entry});
}

void CDorvekView::OnLogAppend(const std::string& text) {
    Post({false, text});
}

// Only the report that finds the queue empty posts a message. Three reports arriving before the
// form's thread wakes cause one message, and TakeNews then takes all three.
void CDorvekView::Post(News news) {
    bool first = false;
    {
        std::lock_guard lock(news_mutex_);
        first = news_.empty();
        news_.push_back(std::move(news));
    }
    // A queue that was not empty has its message under way already. TakeNews empties the queue
    // under the same lock, so the next report posts again.
    if (first) platform::ui::PostMessage(this, platform::ui::WM_USER + kMsgLinkNews);
}

bool CDorvekView::event(QEvent* event) {
    if (event->type() ==
        platform::ui::PostedMessage::TypeOf(platform::ui::WM_USER + kMsgLinkNews)) {
        TakeNews();
        return true;
    }
    return QWidget::event(event);
}

void CDorvekView::TakeNews() {
    // The queue is swapped out under the lock and shown after it is released, so slow list updates
    // do not hold up the reporting thread. The order of arrival is kept.
    std::vector<News> news;
    {
        std::lock_guard lock(news_mutex_);
        news.swap(news_);
    }
    for (News& n : news) {
        if (n.record) {
            // The list line is made first, because the next statement moves the text away. The
            // document keeps the entry untrimmed.
            m_receivedList->addItem(Shown(n.text));
            m_doc.AddReceivedEntry(std::move(n.text));
        } else {
            AppendLog(n.text);
        }
    }
}

void CDorvekView::AppendLog(const std::string& text) {
    m_log->appendPlainText(Shown(text));
    // Scrolling to the end keeps the newest line in sight, even if the user had scrolled back.
    m_log->verticalScrollBar()->setValue(m_log->verticalScrollBar()->maximum());
}
