// The level's link as CQVLnew completes it (wake-up, identification, format selection), its
// three lists and the instrument tree.
#include <algorithm>

#include "data_exchange/drivers/lvq/qvl_new.h"
#include "data_exchange/drivers/serial/serial_texts.h"
#include "platform/text.h"

namespace travan {

namespace {

constexpr uint32_t kHighWord(int number) {
    return uint32_t(number & 0xFFFF) << 16;
}

constexpr uint32_t kInstrumentData = 0x441;
constexpr uint32_t kReadingData = 0x60A;
constexpr uint32_t kGroupData = 0x449;     // code group, format group
constexpr uint32_t kJobGroupData = 0x441;  // the job group and a job
constexpr uint32_t kCodeData = 0x443;      // a code list, a job's fixed/known points
constexpr uint32_t kMeasurementsData = 0x403;
constexpr uint32_t kFormatData = 0x440;

const char* ListCommand(QvlList list) {
    switch (list) {
        case QvlList::Codes:
            return serial_command::kCodeList;
        case QvlList::Jobs:
            return serial_command::kJobList;
        case QvlList::Formats:
            break;
    }
    return serial_command::kFormatList;
}

std::vector<std::string> Split(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t end = path.find('\\', start);
        parts.push_back(path.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}

}  // namespace

CQVLnew::CQVLnew() = default;

CQVLnew::~CQVLnew() {
    // The worker uses the lists and the download target: it ends before they go.
    ClosePort();
}

// ---- the link

bool CQVLnew::OpenAndWake(int) {
    ShowInitCom();
    return WakeWithReopen(5000);
}

bool CQVLnew::SelectFormat() {
    return SelectFormatAndCommand(0);
}

bool CQVLnew::CheckInstrument() {
    if (!CKRV100::CheckInstrument()) return false;
    if (!Command(serial_command::kInstrumentName, 100)) return ClosePortHandle();
    // The name from the first "KX" on, else from the first "LV" on, else the whole reply.
    size_t from = m_reply.find("KX");
    if (from == std::string::npos) from = m_reply.find("LV");
    std::string name = Trimmed(from == std::string::npos ? m_reply : m_reply.substr(from));
    // The name is a part of every tree path of the level.
    if (!IsSafeInstrumentName(name)) return ClosePortHandle();
    m_strName = name;
    return true;
}

// ---- where an item lies

CQVLnew::Place CQVLnew::PlaceOf(const std::string& path, uint32_t data) const {
    Place place;
    place.number = int(data >> 16);
    const std::vector<std::string> parts = Split(path);
    if (parts.size() < 2) return place;
    if (parts[1] == Text(IDS_MEMORY_CARD)) {
        place.kind = Place::Card;
        return place;
    }
    if (parts.size() == 2) {
        place.kind = Place::Instrument;
        return place;
    }
    const bool group = parts.size() == 3;
    // An entry's name may hold a backslash: below the group the item data tells the kind.
    if (parts[2] == Text(IDS_CODELISTS)) {
        place.kind = group ? Place::CodeGroup : Place::CodeList;
    } else if (parts[2] == Text(IDS_JOBS)) {
        const uint32_t low = data & 0xFFFF;
        place.kind = group                      ? Place::JobGroup
                     : low == kCodeData         ? Place::JobPoints
                     : low == kMeasurementsData ? Place::JobMeasurements
                                                : Place::Job;
    } else if (parts[2] == Text(IDS_FORMAT_GROUP)) {
        place.kind = group ? Place::FormatGroup : Place::FormatSlot;
    }
    return place;
}

// ---- lists

bool CQVLnew::ReadList(QvlList list) {
    std::vector<QvlEntry>& entries = list == QvlList::Codes  ? m_codes
                                     : list == QvlList::Jobs ? m_jobs
                                                             : m_formats;
    std::vector<ListEntry> lines;
    // A line the list cannot hold ends the reading at once.
    const auto accept = [list](const ListEntry& line) { return bool(QvlEntryFrom(list, line)); };
    bool unreadable = false;
    if (!ReadInstrumentList(m_port, m_strEndMark, ListCommand(list), true, lines, accept,
                            &unreadable)) {
        ClosePortHandle();
        // A level that answers with lines no list can hold is told apart from a silent one,
        // which keeps the entries known before: the tree still shows them, and a drop on one
        // of them must find it.
        if (unreadable) {
            entries.clear();
            ShowError(0, IDS_COMM_ERROR, IDS_LIST_UNREADABLE);
        }
        return false;
    }
    entries.clear();
    for (const ListEntry& line : lines) entries.push_back(*QvlEntryFrom(list, line));
    // Jobs without a name (the free ones) come after the named jobs, which keep their order.
    if (list == QvlList::Jobs)
        std::stable_partition(entries.begin(), entries.end(),
                              [](const QvlEntry& job) { return !job.unnamed(); });
    return true;
}

std::string CQVLnew::ShownName(const QvlEntry& entry) {
    return entry.unnamed() ? Text(IDS_EMPTY_PORT) : entry.name;
}

const QvlEntry* CQVLnew::Find(const std::vector<QvlEntry>& list, int number) const {
    const auto at = std::find_if(list.begin(), list.end(),
                                 [&](const QvlEntry& entry) { return entry.number == number; });
    return at == list.end() ? nullptr : &*at;
}

std::vector<TreeRow> CQVLnew::GroupRows(QvlList list) const {
    std::vector<TreeRow> rows;
    const auto index = [&] { return " " + std::to_string(rows.size() + 1) + ": "; };
    const auto part = [](unsigned label, int count, uint32_t data) {
        return TreeRow{
            Text(label) + ": " + std::to_string(count) + " " + Text(IDS_BLOCK), data, 5, {}};
    };
    switch (list) {
        case QvlList::Codes:
            for (const QvlEntry& code : m_codes)
                rows.push_back(
                    TreeRow{index() + ShownName(code) + ": " + std::to_string(code.first) + " ",
                            kHighWord(code.number) | kCodeData,
                            5,
                            {}});
            break;
        case QvlList::Jobs:
            for (const QvlEntry& job : m_jobs)
                rows.push_back(
                    TreeRow{index() + ShownName(job),
                            kHighWord(job.number) | kJobGroupData,
                            -1,
                            {part(IDS_FIXED_POINTS, job.first, kHighWord(job.number) | kCodeData),
                             part(IDS_MEASUREMENTS_DATA, job.second,
                                  kHighWord(job.number) | kMeasurementsData)}});
            break;
        case QvlList::Formats:
            for (const QvlEntry& format : m_formats)
                rows.push_back(TreeRow{
                    index() + ShownName(format), kHighWord(format.number) | kFormatData, 5, {}});
            break;
    }
    return rows;
}

bool CQVLnew::ReadAndFill(QvlList list) {
    if (!m_pView || !m_hInstrument) return false;
    TreeItem group = nullptr;
    switch (list) {
        case QvlList::Codes:
            group =
                GroupItem(*m_pView, m_hInstrument, m_hCodeGroup, Text(IDS_CODELISTS), kGroupData);
            break;
        case QvlList::Jobs:
            group = GroupItem(*m_pView, m_hInstrument, m_hJobGroup, Text(IDS_JOBS), kJobGroupData);
            break;
        case QvlList::Formats:
            group = GroupItem(*m_pView, m_hInstrument, m_hFormatGroup, Text(IDS_FORMAT_GROUP),
                              kGroupData);
            break;
    }
    if (!ReadList(list)) return false;
    MergeTreeRows(*m_pView, group, GroupRows(list));
    return true;
}

std::string CQVLnew::InstrumentLabel() const {
    return m_strPortDevice + ": " + m_strName;
}

// ---- the tree

bool CQVLnew::FillTree(DriverTree* view, TreeItem port_item) {
    if (IsWorkerRunning()) {
        ShowError(0, IDS_COMM_ERROR, IDS_PORT_IN_USE);
        return false;
    }
    m_pView = view;
    m_hPortItem = port_item;
    if (!m_pView || !port_item) return false;
    if (!IsConnected() && !OpenAndWake(0)) return false;
    SetInitComStatus(IDS_READ_DATA);
    DeleteChildItems(port_item);
    m_hCodeGroup = m_hJobGroup = m_hFormatGroup = nullptr;
    m_hInstrument = m_pView->InsertItem(port_item, Text(IDS_INTERNAL_MEMORY), -1, kReadingData);
    const bool listed =
        ReadAndFill(QvlList::Codes) && ReadAndFill(QvlList::Jobs) && ReadAndFill(QvlList::Formats);
    m_hCardRoot = nullptr;
    if (listed) {
        m_pView->SetItemText(m_hInstrument, InstrumentLabel());
        m_pView->SetItemData(m_hInstrument, kInstrumentData);
    } else {
        // A list the driver cannot read leaves nothing half shown.
        DeleteChildItems(port_item);
        m_hInstrument = m_hCodeGroup = m_hJobGroup = m_hFormatGroup = nullptr;
    }
    ClosePortHandle();
    if (listed) RefreshCard();
    return listed;
}

void CQVLnew::RefreshCard() {
    ShowInitCom();
    SetInitComStatus(IDS_READ_MEMORY_CARD);
    // A level that does not answer remote calls shows no card root.
    if (OpenCardConnection(false)) {
        if (CheckCardMedium()) {
            FillCardTree(0, 1);
        } else if (m_hCardRoot) {
            m_pView->DeleteItem(m_hCardRoot);
            m_hCardRoot = nullptr;
        }
        CloseCardConnection();
    } else if (m_hCardRoot) {
        m_pView->DeleteItem(m_hCardRoot);
        m_hCardRoot = nullptr;
    }
    CloseInitCom();
}

bool CQVLnew::RefreshTree(int mode, int) {
    if (IsWorkerRunning() && mode == 0) {
        ShowError(0, IDS_COMM_ERROR, IDS_PORT_IN_USE);
        return false;
    }
    if (!m_pView || !m_hInstrument) return false;
    if (mode != 0) {
        // At the end of a transfer, on the open port: the groups its data touched. Nothing is
        // read again after a reception, a move's erase included.
        if (m_nOperation == kReceive) return true;
        const unsigned kind = m_nProgressTitle;
        const bool all = kind == IDS_UNKNOWN_FORMAT;
        bool read = true;
        if (all || kind == IDS_CODE) read = ReadAndFill(QvlList::Codes);
        if (read && (all || kind == IDS_KIND_FIXED_POINT_FILE || kind == IDS_KIND_MEASUREMENT_FILE))
            read = ReadAndFill(QvlList::Jobs);
        if (read && (all || kind == IDS_FORMAT_FILES)) read = ReadAndFill(QvlList::Formats);
        return read;
    }
    ClosePortHandle();
    if (!OpenAndWake(0)) return false;
    SetInitComStatus(IDS_READ_DATA);
    const bool read =
        ReadAndFill(QvlList::Codes) && ReadAndFill(QvlList::Jobs) && ReadAndFill(QvlList::Formats);
    ClosePortHandle();
    if (read) RefreshCard();
    return read;
}

}  // namespace travan
