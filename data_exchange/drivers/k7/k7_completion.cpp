// The end of a VK70 transfer: the received file becomes the destination (copied, converted or
// imported), a send's temporary file goes, and what the transfer opened is closed.
#include <cmath>
#include <ctime>
#include <functional>

#include "data_exchange/drivers/driver_strings.h"
#include "data_exchange/drivers/k7/k7.h"
#include "data_exchange/drivers/k7/k7_completion.h"
#include "data_exchange/drivers/k7/k7_messages.h"
#include "data_exchange/formats/codelist/codelist_ovix.h"
#include "data_exchange/formats/detection/conversion_result.h"
#include "data_exchange/formats/job_conversion/job_conversion.h"
#include "data_exchange/formats/landxml/landxml_reader.h"
#include "platform/c_locale.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/prompt.h"

namespace travan {
namespace {

using k7::Text;

constexpr int kJobListError = 5001;
constexpr size_t kNamesShown = 20;

const char* TargetFormatName(int target_format) {
    switch (target_format) {
        case kK7Tpc:
            return "TPC";
        case kK7South:
            return "SOUTH";
        case kK7Tervik:
            return "TERVIK";
        case kK7Txt:
            return "TXT";
        default:
            return "";
    }
}

unsigned JobPartText(int job_part) {
    return job_part == kK7PartFixedPoints ? IDS_FIXED_POINTS : IDS_MEASUREMENTS_DATA;
}

// The names, the first few of a long list.
std::string NameList(const std::vector<std::string>& names) {
    std::string out;
    for (size_t i = 0; i < names.size() && i < kNamesShown; ++i)
        out += (i ? ", " : "") + (names[i].empty() ? std::string("\"\"") : names[i]);
    if (names.size() > kNamesShown) out += ", ...";
    return out;
}

// Window work of the completion runs on the user-interface thread; while that thread waits for
// this worker (a cancel, a port close) it is left out.
void OnUserInterfaceThread(const std::function<void()>& work) {
    platform::Prompt(
        [&] {
            work();
            return 0;
        },
        -1);
}

void CleanText(std::string& text) {
    for (char& c : text)
        if (c == '\r' || c == '\n') c = ' ';
}

void CleanCoordinate(double& value) {
    if (!std::isfinite(value)) value = formats::kNoValue;
}

void CleanValue(double& value) {
    if (!std::isfinite(value)) value = 0.0;
}

void CleanPoint(formats::LandXmlPointData& point) {
    CleanText(point.id);
    CleanText(point.name);
    CleanText(point.code);
    CleanText(point.desc);
    for (std::string& attribute : point.attributes) CleanText(attribute);
    CleanCoordinate(point.northing);
    CleanCoordinate(point.easting);
    CleanCoordinate(point.elevation);
}

}  // namespace

void CleanJobForOutput(formats::LandXmlJob& job) {
    CleanText(job.instrument.id);
    CleanText(job.instrument.model);
    for (formats::LandXmlPoint& point : job.points) {
        CleanText(point.oID);
        CleanPoint(point.data);
    }
    for (formats::LandXmlSetup& setup : job.setups) {
        CleanText(setup.id);
        CleanText(setup.stationName);
        CleanValue(setup.instrumentHeight);
        CleanValue(setup.orientationAzimuth);
        CleanPoint(setup.instrumentPoint);
        for (formats::LandXmlObservation& o : setup.observations) {
            CleanText(o.setupID);
            CleanPoint(o.target);
            for (double* value : {&o.targetHeight, &o.horizAngle, &o.zenithAngle, &o.horizDistance,
                                  &o.slopeDistance})
                CleanValue(*value);
        }
    }
}

std::optional<std::string> ConvertReceivedJob(const std::string& received, int target_format,
                                              int job_part, const std::string& destination,
                                              bool& lists_matched, JobConversionNotes* notes) {
    using formats::K7JobPart;
    using formats::K7TargetFormat;
    lists_matched = true;
    JobConversionNotes unused;
    JobConversionNotes& said = notes ? *notes : unused;
    said = JobConversionNotes{};
    // The received lines as a text-mode file holds them: each ends in CR LF.
    if (target_format == kK7Qxf || target_format == kK7Xml) {
        const std::optional<std::string> bytes = platform::ReadFile(received);
        if (!bytes) return std::nullopt;
        return platform::ToCrLf(*bytes);
    }
    formats::LandXmlJob job;
    // A file that cannot be read gives an empty job: its output is what the format writes then.
    formats::ReadLandXmlJob(job, received);
    CleanJobForOutput(job);
    const auto part = K7JobPart(job_part);
    std::optional<std::string> bytes;
    switch (target_format) {
        case kK7Tpc:
        case kK7South:
        case kK7Tervik:
            bytes = formats::FormatJobPointList(job, part, K7TargetFormat(target_format),
                                                &said.left_out);
            break;
        case kK7DxfEnh:
            bytes = formats::FormatJobDxf(job, &said.left_out);
            break;
        case kK7Txt:
            if (const auto qxf = formats::FormatJobQxf(job, part))
                bytes = formats::FormatObservationTable(*qxf);
            break;
        case kK7Asc: {
            const std::time_t now = std::time(nullptr);
            std::tm local{};
            localtime_r(&now, &local);
            bytes = formats::FormatJobSdr(job, part, destination, local, &said.misfit);
            break;
        }
        default:
            break;
    }
    lists_matched = formats::FreeJobLists(job) != 0;
    // A table without a line is no file the user could use (fixed points hold no
    // measurement for the TXT table).
    const bool table = target_format != kK7DxfEnh && target_format != kK7Asc;
    said.no_lines = table && bytes && bytes->empty();
    return said.no_lines ? std::nullopt : bytes;
}

bool CK7::WriteDestination(int target_format) {
    bool lists_matched = true;
    JobConversionNotes notes;
    const std::optional<std::string> bytes = ConvertReceivedJob(
        m_temporaryPath, target_format, m_jobPart, m_destinationPath, lists_matched, &notes);
    // Records a value would run together in are refused whole: the user learns which one.
    if (!notes.misfit.field.empty())
        k7::Box(platform::CFormat(Text(IDS_K7_SDR_MISFIT).c_str(), notes.misfit.field.c_str(),
                                  notes.misfit.point.c_str()),
                Text(IDS_ERROR), platform::MB_OK | platform::MB_ICONERROR);
    if (notes.no_lines)
        k7::Box(platform::CFormat(Text(IDS_K7_NO_LINES).c_str(), TargetFormatName(target_format),
                                  Text(JobPartText(m_jobPart)).c_str()),
                Text(IDS_ERROR), platform::MB_OK | platform::MB_ICONERROR);
    bool written = true;
    if (bytes) {
        // Appending suits the line formats; a document (XML, DXF) is replaced whole.
        std::string content = *bytes;
        if (m_append && target_format != kK7Xml && target_format != kK7DxfEnh)
            if (const std::optional<std::string> old = platform::ReadFile(m_destinationPath))
                content = *old + content;
        written = platform::WriteFileAtomically(m_destinationPath, content);
        if (!written)
            k7::Box(Text(IDS_K7_WRITE_FAILED) + "\n" + m_destinationPath, Text(IDS_ERROR),
                    platform::MB_OK | platform::MB_ICONERROR);
        else if (!notes.left_out.empty())
            k7::Box(
                Text(IDS_K7_LEFT_OUT) + "\n" + m_destinationPath + "\n" + NameList(notes.left_out),
                Text(IDS_WARNING), platform::MB_OK | platform::MB_ICONWARNING);
    }
    if (!lists_matched)
        k7::Box(platform::CFormat(Text(IDS_FILE_ERROR_CODE).c_str(), kJobListError), std::string(),
                platform::MB_OK);
    // Only a file that now holds the data lets a move erase it on the instrument.
    return written && bytes.has_value();
}

void CK7::FinishReceive(const K7TransferParams* params, bool failed) {
    if (m_outputStream) {
        std::fclose(m_outputStream);
        m_outputStream = nullptr;
    }
    if (!params) {
        // The transfer never started: nothing arrived, nothing is converted.
        return;
    }
    if (failed) {
        // What arrived is dropped; a file that was there before stays as it was.
        RemoveTempFile(m_temporaryPath);
        m_temporaryPath.clear();
        const int drive = m_driveIndex.load();
        if (drive >= 0) {
            PostToMain(WM_DRIVE_HOLD, uintptr_t(drive));
            PostToMain(WM_DRIVE_CONVERTED, uintptr_t(drive));
        }
        return;
    }
    bool done = false;
    if (m_nDataKind == kK7CodeList) {
        // The import replaces the database only when it worked.
        const int result = OVIXToCodelistDb(m_temporaryPath.c_str(), m_destinationPath.c_str(),
                                            nullptr, conversion::kWantCodelist);
        if (result != conversion::kDone) ShowConversionError(result);
        done = result == conversion::kDone || result == conversion::kWarning;
    } else {
        done = WriteDestination(params->targetFormat);
    }
    RemoveTempFile(m_temporaryPath);
    m_temporaryPath.clear();
    if (done && !params->closingText.empty()) SendClosingText(*params);
}

void CK7::CompleteTransfer(K7TransferParams* params, bool failed) {
    m_completing = true;
    if (m_port.IsOpen() || m_usb) {
        if (!failed && m_direction == kK7Send)
            OnUserInterfaceThread([&] { RefreshTree(1, 1); });
        else if (failed && params)
            K7SendClearCommand(1, params->endMark, m_usb ? nullptr : &m_port);
        if (!m_usb && m_linkOpen) CloseSerialHandle();
    }
    OnUserInterfaceThread([&] {
        if (m_pInitComDlg) m_pInitComDlg->Hide();
        if (m_progressWindow) m_progressWindow->Hide();
    });
    ReleaseDriveK7();
    m_completing = false;
}

int CK7::OnTransferFinished(WorkerParams* params, int failed) {
    auto* k7 = dynamic_cast<K7TransferParams*>(params);
    const int direction = k7 ? k7->direction : m_direction;
    if (k7 && failed) m_clearBeforeNext = true;
    if (direction == kK7Send) {
        if (failed && (m_port.IsOpen() || m_usb))
            K7SendClearCommand(1, m_endMark, m_usb ? nullptr : &m_port);
        m_sendText.clear();
        // A file converted for sending goes; the user's own file stays where it was.
        DropSendFile();
    } else if (direction == kK7Receive) {
        FinishReceive(k7, failed != 0);
    }
    CompleteTransfer(k7, failed != 0);
    CKRV::OnTransferFinished(params, 0);
    if (k7) PostToMain(direction == kK7Send ? WM_SEND_ENDED : WM_RECEIVE_ENDED, 0);
    return 1;
}

}  // namespace travan
