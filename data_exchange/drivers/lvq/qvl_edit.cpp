// Erasing and renaming in the level's internal memory.
#include "data_exchange/drivers/lvq/qvl_new.h"
#include "data_exchange/drivers/serial/serial_texts.h"
#include "hosting/active_bracket.h"
#include "platform/message_box.h"

namespace travan {

namespace {

// The waits by use: a rename and the erase of a single code or format take none, each code of a
// group erase takes 100, and whatever belongs to a job, or a format in a group erase, takes 15000.
constexpr uint32_t kNoWait = 0;
constexpr uint32_t kCodeWait = 100;
constexpr uint32_t kLongWait = 15000;

// One erase command and the extra wait of its answer.
struct Erase {
    std::string command;
    uint32_t wait = kNoWait;
};

}  // namespace

// Turns the tree place into a list of erase commands, asks the user, and only then opens the port
// and sends them one by one. The commands come from the lists held in memory, not from a fresh
// query of the level. False means refused, declined or failed alike.
bool CQVLnew::Delete(std::string path, TreeItem item) {
    if (!m_pView || !item) return false;
    const Place place = PlaceOf(path, m_pView->ItemData(item));
    // Card entries are deleted by DeleteOnCard through remote calls; this path speaks the serial
    // commands only.
    if (place.kind == Place::Card || place.kind == Place::None) return false;
    // Checked before the question, so that the user is not asked to confirm an erase that cannot
    // start.
    if (IsWorkerRunning()) {
        ShowError(0, IDS_COMM_ERROR, IDS_PORT_IN_USE);
        return false;
    }
    // Filled before the answer is known; a No simply drops the list with nothing sent.
    std::vector<Erase> erases;
    const auto add = [&](const std::string& command, uint32_t wait) {
        erases.push_back(Erase{command, wait});
    };
    const auto add_job = [&](const QvlEntry& job) {
        // The measure-and-record job goes by its two parts, not as a whole.
        if (job.name == kMeasureAndRecordJob) {
            add(FormatCommand(serial_command::kEraseJobCoordinates, job.number), kLongWait);
            add(FormatCommand(serial_command::kEraseJobObservations, job.number), kLongWait);
        } else {
            add(FormatCommand(serial_command::kEraseJob, job.number), kLongWait);
        }
    };
    // With formats 0, 1, 2 and 5 listed, only 2 and 5 get a command.
    const auto add_formats = [&] {
        // The slots below 2 hold the level's own formats.
        for (const QvlEntry& format : m_formats)
            if (format.number >= 2)
                add(FormatCommand(serial_command::kEraseFormat, format.number), kLongWait);
    };
    // An entry missing from the list gives an empty name, and the question is still asked; the
    // command needs only the place's number.
    const auto name_of = [&](const std::vector<QvlEntry>& list) {
        const QvlEntry* entry = Find(list, place.number);
        return entry ? ShownName(*entry) : std::string();
    };
    bool confirmed = false;
    switch (place.kind) {
        case Place::CodeList:
            confirmed =
                AskYesNoWithName(IDS_DELETE_PROCEED, IDS_DELETE_CODE_ITEM, name_of(m_codes), 0);
            add(FormatCommand(serial_command::kEraseCode, place.number), kNoWait);
            m_nProgressTitle = IDS_CODE;
            break;
        case Place::FormatSlot:
            confirmed =
                AskYesNoWithName(IDS_DELETE_PROCEED, IDS_DELETE_FORMAT_ITEM, name_of(m_formats), 0);
            add(FormatCommand(serial_command::kEraseFormat, place.number), kNoWait);
            m_nProgressTitle = IDS_FORMAT_FILES;
            break;
        case Place::Job: {
            // Unlike the other single places, a job must be in the list: its name decides whether
            // add_job queues one command or two.
            const QvlEntry* job = Find(m_jobs, place.number);
            if (!job) return false;
            confirmed =
                AskYesNoWithName(IDS_DELETE_PROCEED, IDS_DELETE_JOBS_ITEM, ShownName(*job), 0);
            add_job(*job);
            m_nProgressTitle = IDS_KIND_FIXED_POINT_FILE;
            break;
        }
        case Place::JobPoints:
        // One half of a job, erased by its own command; add_job queues the same two commands as a
        // pair for the measure-and-record job.
        case Place::JobMeasurements: {
            const bool points = place.kind == Place::JobPoints;
            confirmed = AskYesNoWithName(
                IDS_DELETE_PROCEED, points ? IDS_DELETE_FIXED_ITEM : IDS_DELETE_MEASUREMENTS_ITEM,
                name_of(m_jobs), 0);
            add(FormatCommand(points ? serial_command::kEraseJobCoordinates
                                     : serial_command::kEraseJobObservations,
                              place.number),
                kLongWait);
            m_nProgressTitle = IDS_KIND_FIXED_POINT_FILE;
            break;
        }
        case Place::CodeGroup:
            // No second line is given, so AskYesNo sets the single text below an empty line.
            confirmed = AskYesNo(0, 0, IDS_DELETE_ALL_CODES);
            for (const QvlEntry& code : m_codes)
                add(FormatCommand(serial_command::kEraseCode, code.number), kCodeWait);
            m_nProgressTitle = IDS_CODE;
            break;
        case Place::FormatGroup:
            confirmed = AskYesNo(0, 0, IDS_DELETE_ALL_FORMATS);
            add_formats();
            m_nProgressTitle = IDS_FORMAT_FILES;
            break;
        case Place::JobGroup:
            confirmed = AskYesNo(0, 0, IDS_DELETE_ALL_JOBS);
            for (const QvlEntry& job : m_jobs) add_job(job);
            m_nProgressTitle = IDS_KIND_FIXED_POINT_FILE;
            break;
        case Place::Instrument:
            // The later argument is the upper line: the all-data text stands first, the proceed
            // question under it. Two codes, one ordinary job and formats 0 to 3 queue 2 + 1 + 2 =
            // 5 commands.
            confirmed = AskYesNo(0, IDS_DELETE_PROCEED, IDS_DELETE_ALL_DATA);
            for (const QvlEntry& code : m_codes)
                add(FormatCommand(serial_command::kEraseCode, code.number), kCodeWait);
            for (const QvlEntry& job : m_jobs) add_job(job);
            add_formats();
            m_nProgressTitle = IDS_UNKNOWN_FORMAT;
            break;
        default:
            return false;
    }
    if (!confirmed) return false;
    m_nOperation = kDelete;
    if (!OpenAndWake(0)) return false;
    SetInitComStatus(IDS_DELETE_DATA);
    // An erase the level refuses ends the series: what it says it did not do stays listed.
    for (const Erase& erase : erases)
        if (!Command(erase.command, erase.wait)) return ClosePortHandle();
    // Reached only when each command succeeded, or when the list was empty, as for a group without
    // entries. No worker ran, so there is no parameter block to pass. If the third of five
    // commands fails, the first two stay done and the last two are never sent.
    OnTransferFinished(nullptr, 0);
    return true;
}

// Only a code list or a job can be renamed here; any other place returns false without a message.
bool CQVLnew::Rename(std::string path, std::string new_name, TreeItem item) {
    if (!m_pView || !item) return false;
    const Place place = PlaceOf(path, m_pView->ItemData(item));
    if (place.kind == Place::Card) return false;
    // The new name: behind the last backslash, up to its first blank.
    const size_t slash = new_name.find_last_of('\\');
    std::string name = slash == std::string::npos ? new_name : new_name.substr(slash + 1);
    // "COM3\Jobs\ABC old" becomes "ABC old" and then "ABC". Without a blank, find returns npos and
    // substr keeps the whole name.
    name = name.substr(0, name.find(' '));
    std::string command;
    if (place.kind == Place::CodeList) {
        // The names already listed go along with the new one; a false ends the rename before a
        // command is built.
        if (!CommandName(name, IDS_NEW_CODE_NAME, false, NamesInUse(m_codes))) return false;
        command = FormatCommand(serial_command::kRenameCode, name, place.number);
        m_nProgressTitle = IDS_CODE;
    } else if (place.kind == Place::Job) {
        if (!CommandName(name, IDS_NEW_JOB_NAME, false, NamesInUse(m_jobs))) return false;
        command = FormatCommand(serial_command::kRenameJob, name, place.number);
        m_nProgressTitle = IDS_KIND_FIXED_POINT_FILE;
    } else {
        return false;
    }
    return RunRename(command, kNoWait);
}

}  // namespace travan
