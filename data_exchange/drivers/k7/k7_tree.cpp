// The VK70 tree: code lists, jobs with their parts and the target formats; deletion on the
// instrument and the dispatch of a drag.
#include <algorithm>
#include <cctype>

#include "data_exchange/drivers/driver_strings.h"
#include "data_exchange/drivers/files/pc_drives.h"
#include "data_exchange/drivers/k7/k7.h"
#include "data_exchange/drivers/k7/k7_messages.h"
#include "data_exchange/drivers/offered_formats.h"
#include "data_exchange/formats/detection/detect_file_kind.h"
#include "platform/c_locale.h"
#include "platform/clock.h"
#include "platform/message_box.h"

namespace travan {
namespace {

using k7::Text;

// This bit is present in the data of each item type below. Transfer tests it in the source flags
// to tell a drag from the instrument from a drag of a PC file.
constexpr uint32_t kInstrumentItem = 0x400;
// Of the values below, 0x449 and 0x408 carry this bit. Transfer then treats the source as a group
// and queues its entries one by one.
constexpr uint32_t kGroupBit = 0x8;
constexpr uint32_t kPortItemData = 0x440;
constexpr uint32_t kCodeListGroupData = 0x449;
// Code lists and fixed points share 0x443, and the job group and a job share 0x441. The data alone
// therefore does not tell what an item is; Delete and Transfer go by its label.
constexpr uint32_t kCodeListData = 0x443;
constexpr uint32_t kJobGroupData = 0x441;
constexpr uint32_t kJobData = 0x441;
constexpr uint32_t kFixedPointsData = 0x443;
constexpr uint32_t kMeasurementsData = 0x403;
constexpr uint32_t kFormatGroupData = 0x408;
constexpr uint32_t kFormatData = 0x400;
constexpr int kLeafImage = 5;
constexpr int kNoImage = -1;
// A list longer than this is no list an instrument keeps: an instrument that never repeats
// its last line nor ends the list must not hold the program forever.
constexpr size_t kMaxCodeLists = 1000;
// The job listing is cut after this many lines and still counts as read, unlike a code listing
// that passes its limit, which fails.
constexpr int kMaxJobLines = 25;
constexpr int kMaxJobListRepeats = 12;

// Packs an entry's number above its flags: number 3 with 0x443 gives 0x30443, and EntryNumber gets
// 3 back. The number has to fit 16 bits and the flags have to stay below 0x10000, or they would
// run into each other.
uint32_t EntryData(int number, uint32_t flags) {
    return (uint32_t(number) << 16) | flags;
}

int EntryNumber(uint32_t data) {
    return int(data >> 16);
}

bool BeginsWith(const std::string& text, std::string_view prefix) {
    // A text shorter than the prefix compares unequal, so no length test is needed; an empty
    // prefix matches any text.
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The label of a path's last item.
std::string LastLabel(const std::string& path) {
    const size_t separator = path.find_last_of('\\');
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

// A label cut before the digits and blanks in front of its first colon ("Jobs 1: A" gives
// "Jobs"); a label without a colon stays whole.
std::string LabelKind(const std::string& label) {
    const size_t colon = label.find(':');
    if (colon == std::string::npos) return label;
    size_t end = colon;
    while (end > 0 &&
           (std::isdigit(static_cast<unsigned char>(label[end - 1])) || label[end - 1] == ' '))
        --end;
    return label.substr(0, end);
}

}  // namespace

// ---- lists --------------------------------------------------------------------------------

void CK7::PurgeSerialInput() {
    // Run before a list is requested, so that bytes left from an earlier exchange are not taken
    // for its first line. A USB link and a closed port are passed over.
    if (!m_usb && m_port.IsOpen()) m_port.Purge(true, true);
}

// Reads the code lists line by line: the first command gives the first line and each "?" the next
// one. m_codeLists is emptied at the start, so after a failure it holds just the lines read until
// then.
bool CK7::ReadCodeListList() {
    m_codeLists.clear();
    PurgeSerialInput();
    std::string reply;
    if (Exchange("CODE/CONF/LIST", reply, 1000) != kK7Ok) return CloseLink();
    // A reply of "?" to the request is answered by asking once more; a second "?" gives up, this
    // time without closing the link.
    if (BeginsWith(reply, "?")) {
        if (Exchange("CODE/CONF/LIST", reply, 1000) != kK7Ok) return CloseLink();
        if (BeginsWith(reply, "?")) return false;
    }
    // The empty test guards front(); an empty reply is no end mark and goes to the parser, which
    // decides whether it is a line.
    while (reply.empty() || reply.front() != kK7EndOfData) {
        const std::optional<K7CodeListLine> line = ParseCodeListLine(reply);
        if (!line || m_codeLists.size() >= kMaxCodeLists) return false;
        m_codeLists.push_back(K7CodeListEntry{line->name, line->number, line->count});
        std::string next;
        if (Exchange("?", next, 1000) != kK7Ok) return CloseLink();
        // A line that comes twice in a row also ends the list. With replies A, B, B two entries
        // are stored, since the repeat is seen before it is parsed.
        if (next == reply) return true;
        reply = std::move(next);
    }
    return true;
}

bool CK7::ReadJobList() {
    m_jobs.clear();
    PurgeSerialInput();
    std::string reply;
    if (Exchange("JOB/CONF/LIST", reply, 1000) != kK7Ok) return CloseLink();
    // The instrument may answer "?" or "@W127" instead of a first line; the request is then
    // repeated, and the twelfth repeat ends the attempt.
    for (int repeat = 1; BeginsWith(reply, "?") || BeginsWith(reply, "@W127"); ++repeat) {
        if (Exchange("JOB/CONF/LIST", reply, 1000) != kK7Ok) return CloseLink();
        if (repeat == kMaxJobListRepeats) return false;
    }
    size_t named = 0;  // named entries come first, in their order; unnamed ones after them
    for (int lines = 0; lines < kMaxJobLines && (reply.empty() || reply.front() != kK7EndOfData);
         ++lines) {
        const std::optional<K7JobListLine> line = ParseJobListLine(reply);
        if (!line) return false;
        const K7JobEntry entry{line->name, line->number, line->points, line->measurements};
        if (line->named)
            m_jobs.insert(m_jobs.begin() + long(named++), entry);
        else
            m_jobs.push_back(entry);
        std::string next;
        if (Exchange("?", next, 1000) != kK7Ok) return CloseLink();
        if (next == reply) break;
        reply = std::move(next);
    }
    return true;
}

// Rebuilds both format lists from the start, so calling it on each refresh adds no duplicates.
void CK7::BuildFormatList() {
    m_formats.clear();
    m_uploadFormats.clear();
    const auto add = [&](int number, const char* name) {
        // Each format is entered as enabled and in group 3, and so passes the command-line filter
        // in PrepareJobReceive.
        m_formats.push_back(K7FormatEntry{name, number, 1, 3});
    };
    // QXF has to stay first: the upload list is made from the front entry below.
    add(kK7Qxf, "QXF");
    if (bXmlFormatOffered) add(kK7Xml, "XML");
    add(kK7Tpc, "TPC");
    add(kK7South, "SOUTH");
    add(kK7Tervik, "TERVIK");
    add(kK7DxfEnh, "DXF_ENH");
    add(kK7Txt, "TXT");
    if (bAscFormatOffered) add(kK7Asc, "ASC");
    m_uploadFormats.push_back(m_formats.front());
}

// ---- items --------------------------------------------------------------------------------

TreeItem CK7::GroupItem(TreeItem& group, TreeItem parent, unsigned label_id, uint32_t data) {
    if (!group) group = m_pView->InsertItem(parent, Text(label_id), kNoImage, data);
    return group;
}

// Writes one row and moves `child` on to the next existing one. As long as old rows remain they
// are reused in place, keeping their image; after that new rows are inserted. With five old rows
// and three entries, three are rewritten and `child` stops at the fourth for DeleteFrom.
TreeItem CK7::PutChild(TreeItem parent, TreeItem& child, const std::string& label, int image,
                       uint32_t data) {
    if (child) {
        m_pView->SetItemText(child, label);
        m_pView->SetItemData(child, data);
        TreeItem current = child;
        child = m_pView->NextSibling(child);
        return current;
    }
    return m_pView->InsertItem(parent, label, image, data);
}

void CK7::DeleteFrom(TreeItem child) {
    while (child) {
        // The sibling has to be fetched first, because the item is gone after DeleteItem.
        TreeItem next = m_pView->NextSibling(child);
        m_pView->DeleteItem(child);
        child = next;
    }
}

// Reads the list before touching the rows, so that a failed reading leaves the old ones standing.
// The group item is created earlier and stays in either case.
bool CK7::FillCodeListItems(TreeItem parent) {
    if (!m_pView) return false;
    TreeItem group = GroupItem(m_codeListGroupItem, parent, IDS_CODELISTS, kCodeListGroupData);
    if (!ReadCodeListList()) return false;
    TreeItem child = m_pView->FirstChild(group);
    int position = 0;
    for (const K7CodeListEntry& entry : m_codeLists) {
        // The number shown is the row's position, while the item data carries the instrument's own
        // number, which is what the commands use. LabelKind relies on this form: a word, a blank,
        // digits and then the colon.
        const std::string label = Text(IDS_CODE) + platform::CFormat(" %d: ", ++position) +
                                  entry.name + platform::CFormat(": %d ", entry.count);
        PutChild(group, child, label, kLeafImage, EntryData(entry.number, kCodeListData));
    }
    DeleteFrom(child);
    return true;
}

// Works as FillCodeListItems does, with a second level: each named job has a row for its fixed
// points and one for its measurements, both carrying the job's number so that a drag of a part
// finds its job.
bool CK7::FillJobItems(TreeItem parent) {
    if (!m_pView) return false;
    TreeItem group = GroupItem(m_jobGroupItem, parent, IDS_JOB_GROUP, kJobGroupData);
    if (!ReadJobList()) return false;
    TreeItem child = m_pView->FirstChild(group);
    int position = 0;
    const std::string empty = Text(IDS_EMPTY_PORT);
    for (const K7JobEntry& entry : m_jobs) {
        const std::string label =
            Text(IDS_JOBS) + platform::CFormat(" %d: ", ++position) + entry.name;
        TreeItem job = PutChild(group, child, label, kNoImage, EntryData(entry.number, kJobData));
        TreeItem part = m_pView->FirstChild(job);
        if (entry.name == empty) {
            // A slot that held a job before may still have part rows; an empty one must show none.
            DeleteFrom(part);
            continue;
        }
        PutChild(
            job, part,
            Text(IDS_FIXED_POINTS) + platform::CFormat(": %d ", entry.points) + Text(IDS_BLOCK),
            kLeafImage, EntryData(entry.number, kFixedPointsData));
        PutChild(job, part,
                 Text(IDS_MEASUREMENTS_DATA) + platform::CFormat(": %d ", entry.measurements) +
                     Text(IDS_BLOCK),
                 kLeafImage, EntryData(entry.number, kMeasurementsData));
        // `part` now stands behind the two rows just written, so this removes only surplus ones.
        DeleteFrom(part);
    }
    DeleteFrom(child);
    return true;
}

// Needs no exchange with the instrument, since the formats come from BuildFormatList.
bool CK7::FillFormatItems(TreeItem parent) {
    if (!m_pView) return false;
    TreeItem group = GroupItem(m_formatGroupItem, parent, IDS_FORMAT_GROUP, kFormatGroupData);
    BuildFormatList();
    TreeItem child = m_pView->FirstChild(group);
    int position = 0;
    for (const K7FormatEntry& entry : m_formats) {
        // Skipped before the position is raised, so the visible formats are still numbered from 1
        // without a gap.
        if (entry.number == kK7Qxf) continue;  // QXF is the upload format; it is no target
        const std::string label =
            Text(IDS_FORMAT_FILES) + platform::CFormat(" %d: ", ++position) + entry.name;
        PutChild(group, child, label, kLeafImage, EntryData(entry.number, kFormatData));
    }
    DeleteFrom(child);
    return true;
}

// The remembered group items that are still children of `port_item`; the others are
// forgotten, so that a new port item never reaches items of an old one.
void CK7::ForgetGroupsOutside(TreeItem port_item) {
    bool code_lists = false, jobs = false, formats = false;
    for (TreeItem child = m_pView->FirstChild(port_item); child;
         child = m_pView->NextSibling(child)) {
        code_lists |= child == m_codeListGroupItem;
        jobs |= child == m_jobGroupItem;
        formats |= child == m_formatGroupItem;
    }
    if (!code_lists) m_codeListGroupItem = nullptr;
    if (!jobs) m_jobGroupItem = nullptr;
    if (!formats) m_formatGroupItem = nullptr;
}

// Fills the port item with the three groups. The result is false when the port is busy or the
// instrument does not answer; a list that fails afterwards empties the port item but still gives
// true.
bool CK7::FillTree(DriverTree* view, TreeItem port_item) {
    if (WorkerBlocks()) {
        ShowError(0, IDS_COMM_ERROR, IDS_PORT_IN_USE);
        return false;
    }
    m_pView = view;
    m_portItem = port_item;
    if (!m_linkOpen && !CheckInstrument()) return false;
    if (m_pInitComDlg) m_pInitComDlg->SetStatus(Text(IDS_READ_DATA));
    // Has to run before the groups are filled, because GroupItem reuses any remembered item
    // without checking whose child it is.
    ForgetGroupsOutside(port_item);
    if (FillCodeListItems(port_item) && FillJobItems(port_item) && FillFormatItems(port_item)) {
        m_pView->SetItemText(port_item, m_strPortName + ": " + m_strName);
        m_pView->SetItemData(port_item, kPortItemData);
    } else {
        DeleteChildItems(port_item);
        // DeleteChildItems took the group items away, so the remembered handles must go too, or
        // the next filling would write to deleted items.
        m_codeListGroupItem = m_jobGroupItem = m_formatGroupItem = nullptr;
    }
    if (m_pInitComDlg) m_pInitComDlg->Hide();
    // A serial port is given back after the listing; a USB link is left as it is.
    if (!m_usb && m_linkOpen) CloseSerialHandle();
    return true;
}

// With `partial` 0 it opens the link, reads all three groups and closes the serial port again.
// Otherwise it works on the caller's open link, reads only what m_nDataKind names and leaves the
// link and the status window alone.
bool CK7::RefreshTree(int partial, int) {
    // Cleared before any check, so even a refused refresh ends a pending move.
    m_nMove = 0;
    if (WorkerBlocks()) {
        ShowError(0, IDS_COMM_ERROR, IDS_PORT_IN_USE);
        return false;
    }
    if (!m_pView || !m_portItem) return false;
    if (partial == 0) {
        if (!m_linkOpen && !CheckInstrument()) return false;
        if (m_pInitComDlg) m_pInitComDlg->SetStatus(Text(IDS_READ_DATA));
    }
    const bool all = partial == 0 || m_nDataKind == kK7Unspecified;
    bool ok = true;
    // A failed listing has closed the link: the other lists are not asked for then.
    if (all || m_nDataKind == kK7FormatFiles) {
        platform::Sleep(200);
        ok = FillFormatItems(m_portItem);
    }
    if (ok && (all || m_nDataKind == kK7CodeList)) ok = FillCodeListItems(m_portItem);
    // Both parts of a job come from the same listing, so either kind reads the jobs again.
    if (ok && (all || m_nDataKind == kK7FixedPoints || m_nDataKind == kK7Measurements))
        ok = FillJobItems(m_portItem);
    if (partial == 0) {
        if (!m_usb && m_linkOpen) CloseSerialHandle();
        if (m_pInitComDlg) m_pInitComDlg->Hide();
    }
    return true;
}

// ---- deletion -----------------------------------------------------------------------------

bool CK7::Delete(std::string path, TreeItem item) {
    const std::string label = LastLabel(path);
    // The labels were built from the same texts that are compared below: a row such as "Jobs 2: A"
    // is reduced to "Jobs", and a group label has no colon and stays whole.
    const std::string kind = LabelKind(label);
    // Without a view or an item the data is 0, and so is the entry number used in the commands.
    const uint32_t data = m_pView && item ? m_pView->ItemData(item) : 0;
    const int number = EntryNumber(data);
    m_hItem = item;
    const std::string empty = Text(IDS_EMPTY_PORT);

    const auto job_name = [&] {
        for (const K7JobEntry& job : m_jobs)
            if (job.number == number) return job.name;
        return std::string();
    };
    const auto confirm_named = [&](unsigned subject_id, const std::string& name) {
        return AskYesNoWithName(IDS_DELETE_PROCEED, subject_id, name, 0);
    };
    const auto confirm = [&](unsigned subject_id) {
        return AskYesNo(IDS_WARNING, IDS_DELETE_PROCEED, subject_id);
    };

    std::vector<std::string> commands;
    size_t code_commands = 0;  // deleting all data: the code-list commands come first
    int refreshes = 1;
    const auto erase_all_codes = [&] {
        int position = 0;
        for (const K7CodeListEntry& list : m_codeLists) {
            ++position;
            if (list.name != empty)
                commands.push_back(platform::CFormat("CODE/ERASE/%d", position));
        }
    };
    const auto erase_all_jobs = [&] {
        for (const K7JobEntry& job : m_jobs)
            if (job.name != empty) commands.push_back("JOB/ERASE/1");
    };

    if (kind == Text(IDS_JOBS)) {
        // The slot for a new job that the instrument lists is no job of its own.
        if (std::count_if(m_jobs.begin(), m_jobs.end(),
                          [&](const K7JobEntry& job) { return job.name != empty; }) == 1) {
            k7::Box(Text(IDS_DEFAULT_JOB), Text(IDS_WARNING),
                    platform::MB_OK | platform::MB_ICONEXCLAMATION);
            return true;
        }
        if (!confirm_named(IDS_DELETE_JOBS_ITEM, job_name())) return true;
        commands.push_back(platform::CFormat("JOB/ERASE/%d", number));
        // The kind set in each branch decides what RefreshTree reads again afterwards. The job
        // branches all use the fixed-points kind, which brings back the whole job listing.
        m_nDataKind = kK7FixedPoints;
    } else if (kind == Text(IDS_FIXED_POINTS)) {
        if (!confirm_named(IDS_DELETE_FIXED_ITEM, job_name())) return true;
        commands.push_back(platform::CFormat("JOB/ERASE/COORD/%d", number));
        m_nDataKind = kK7FixedPoints;
    } else if (kind == Text(IDS_MEASUREMENTS_DATA)) {
        if (!confirm_named(IDS_DELETE_MEASUREMENTS_ITEM, job_name())) return true;
        commands.push_back(platform::CFormat("JOB/ERASE/OBSERV/%d", number));
        m_nDataKind = kK7FixedPoints;
    } else if (kind == Text(IDS_JOB_GROUP)) {
        if (!confirm(IDS_DELETE_ALL_JOBS)) return true;
        erase_all_jobs();
        refreshes = 2;
        m_nDataKind = kK7FixedPoints;
    } else if (kind == Text(IDS_CODE)) {
        std::string name;
        for (const K7CodeListEntry& list : m_codeLists)
            if (list.number == number) name = list.name;
        if (!confirm_named(IDS_DELETE_CODE_ITEM, name)) return true;
        commands.push_back(platform::CFormat("CODE/ERASE/%d", number));
        m_nDataKind = kK7CodeList;
    } else if (kind == Text(IDS_CODELISTS)) {
        if (!confirm(IDS_DELETE_ALL_CODES)) return true;
        erase_all_codes();
        refreshes = 2;
        m_nDataKind = kK7CodeList;
    } else if (kind == Text(IDS_FORMAT_FILES) || kind == Text(IDS_FORMAT_GROUP)) {
        k7::Box(Text(IDS_K7_FORMAT_NOT_DELETED), Text(IDS_WARNING),
                platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return true;
    } else {
        // A label that matches none of the kinds, such as that of the port item, stands for
        // everything on the instrument.
        if (!confirm(IDS_DELETE_ALL_DATA)) return true;
        erase_all_codes();
        // Marks where the job commands begin: with two code commands and three job commands it is
        // 2, and the loop below refreshes the tree just before the third command.
        code_commands = commands.size();
        erase_all_jobs();
        refreshes = 0;
        m_nDataKind = kK7Unspecified;
    }

    m_direction = kK7Delete;
    if (!CheckInstrument()) return false;
    if (m_pInitComDlg) m_pInitComDlg->SetStatus(Text(IDS_DELETE_DATA));
    const bool everything = m_nDataKind == kK7Unspecified;
    // A single deletion is given 20000 as its limit; the collective ones send many commands and
    // get 15000 for each.
    const uint32_t limit = refreshes == 1 ? 20000 : 15000;
    std::string reply;
    for (size_t i = 0; i < commands.size(); ++i) {
        if (everything && i == code_commands) RefreshTree(1, 1);
        // The first failure drops the remaining commands; what was erased before it stays erased.
        if (Exchange(commands[i], reply, limit) != kK7Ok) return CloseLink();
    }
    if (everything) {
        // Without job commands the loop never reached the index code_commands, so the refresh
        // between the two halves is made up for here. It also covers an instrument with nothing to
        // erase.
        if (code_commands == commands.size()) RefreshTree(1, 1);
        refreshes = 2;
    }
    for (int i = 0; i < refreshes; ++i) RefreshTree(1, 1);
    // No worker runs for a deletion, so the completion is called directly.
    OnTransferFinished(nullptr, 0);
    return true;
}

// ---- dispatch -----------------------------------------------------------------------------

bool CK7::Transfer(std::string source, unsigned source_flags, std::string target,
                   unsigned target_flags, intptr_t argument5, int operation) {
    // Refused before the drive is held: the running transfer holds it and releases it itself.
    if (WorkerBlocks()) {
        ShowError(0, IDS_COMM_ERROR, IDS_PORT_IN_USE);
        return false;
    }
    m_argument5 = argument5;
    // An operation of 1 is a move: the prepare methods then add an erase command as closing text.
    m_nMove = operation;
    m_destinationPath = target;
    if (source_flags & kInstrumentItem) {
        const int drive = PcDriveIndexOf(target);
        HoldDriveK7(drive);
        if (source_flags & kGroupBit) {
            const std::string label = LastLabel(source);
            if (label == Text(IDS_JOBS)) {
                for (const K7JobEntry& job : m_jobs) {
                    // Built without the group bit, so that the queued transfer is handled as a
                    // single entry and does not come back into this branch.
                    const unsigned data = EntryData(job.number, kInstrumentItem);
                    QueueJob(QUEUED_JOB::kTransfer, Text(IDS_FIXED_POINTS), target, data,
                             target_flags, argument5, operation);
                    QueueJob(QUEUED_JOB::kTransfer, Text(IDS_MEASUREMENTS_DATA), target, data,
                             target_flags, argument5, operation);
                }
                // Queued transfers have not started yet; each holds the drive for itself when its
                // turn comes.
                ReleaseDriveK7();
                return true;
            }
            if (label.empty() || label == Text(IDS_CODELISTS)) {
                for (const K7CodeListEntry& list : m_codeLists)
                    QueueJob(QUEUED_JOB::kTransfer, Text(IDS_CODE), target,
                             EntryData(list.number, kInstrumentItem), target_flags, argument5,
                             operation);
                ReleaseDriveK7();
                return true;
            }
            ReleaseDriveK7();
            return false;
        }
        const std::string label = LastLabel(source);
        // The source flags of a tree item are its data, so 0x30443 stands for entry 3.
        const int number = EntryNumber(source_flags);
        if (BeginsWith(label, Text(IDS_CODE))) {
            // A true result means the receive has been started, so the drive is not released here;
            // a refusal or a cancel falls through to the release below.
            if (ReceiveCodes(target, target_flags, number)) return true;
        } else if (BeginsWith(label, Text(IDS_JOBS))) {
            // Each part comes back as a transfer of its own once the program is idle.
            QueueJob(QUEUED_JOB::kTransfer1, source + "\\" + Text(IDS_FIXED_POINTS), target,
                     source_flags, target_flags, argument5, operation);
            QueueJob(QUEUED_JOB::kTransfer1, source + "\\" + Text(IDS_MEASUREMENTS_DATA), target,
                     source_flags, target_flags, argument5, operation);
            ReleaseDriveK7();
            return true;
        } else if (BeginsWith(label, Text(IDS_FIXED_POINTS))) {
            m_jobPart = kK7PartFixedPoints;
            if (ReceiveCoordinates(target, target_flags, number)) return true;
        } else if (BeginsWith(label, Text(IDS_MEASUREMENTS_DATA))) {
            m_jobPart = kK7PartMeasurements;
            if (ReceiveObservations(target, target_flags, number)) return true;
        }
        // A target format, the port item or a receive that did not start: the drive is free.
        ReleaseDriveK7();
        return false;
    }

    int kind = 0, content = 0;
    // Done before the drive is held, so a file that cannot be opened needs no release.
    if (DetectFileKind(source.c_str(), &kind, &content) != 0) {
        ShowError(0, IDS_ERROR, IDS_CANNOT_OPEN_FILE);
        return false;
    }
    HoldDriveK7(PcDriveIndexOf(source));
    // For an upload the closing text is the path of the source file if it is a move, and empty for
    // a copy.
    m_closingText = operation == 1 ? source : std::string();
    const std::string target_name = LastLabel(target);
    const int target_number = EntryNumber(target_flags);
    // An empty label fits both code lists and jobs; the content of the file then decides, and the
    // upload dialog asks for the slot.
    const bool onto_code = target_name.empty() || BeginsWith(target_name, Text(IDS_CODE));
    const bool onto_job = target_name.empty() || BeginsWith(target_name, Text(IDS_FIXED_POINTS)) ||
                          BeginsWith(target_name, Text(IDS_JOBS));
    bool result = true;
    // An exact match, so a file that holds a code list together with other content goes on to the
    // tests for job data.
    if (content == file_kind::kContentCodelist) {
        if (onto_code)
            result = SendCodes(source, target_number, kind, content);
        else
            k7::ShowDestinationError(IDS_LOC_CODES_TITLE, IDS_CODES_NOT_UPLOADED, target);
    } else if (content & file_kind::kContentData) {
        if (onto_job)
            result = SendCoordinates(source, target_number, kind, content);
        else
            k7::ShowDestinationError(IDS_LOC_POINTS_TITLE, IDS_POINTS_NOT_UPLOADED, target);
    } else if (onto_job) {
        // Content that was not recognised still goes this way when dropped on a job, where
        // AskJobTarget tells the user and refuses kinds other than QXF.
        result = SendCoordinates(source, target_number, kind, content);
    } else {
        ShowError(0, IDS_UNKNOWN_FORMAT_CAPTION, IDS_FORMAT_NOT_RECOGNIZED);
    }
    // The result stays true after a box about a wrong destination, though nothing was started;
    // asking for the worker as well releases the drive in that case too.
    if (!result || !IsWorkerRunning()) ReleaseDriveK7();
    return result;
}

}  // namespace travan
