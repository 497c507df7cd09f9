// The shared helpers of the driver base: boxes and questions from string-table texts, the
// readiness check, temporary names and path joining.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "data_exchange/drivers/driver_strings.h"
#include "data_exchange/drivers/krv.h"
#include "instrument_rpc/garvik107.h"
#include "platform/message_box.h"
#include "platform/paths.h"

namespace travan {
namespace {

using platform::MB_ICONERROR;
using platform::MB_ICONQUESTION;
using platform::MB_ICONWARNING;
using platform::MB_OK;
using platform::MB_YESNO;

constexpr char kTempFolderPrefix[] = "travan-";

std::string Text(unsigned id) {
    return DriverStrings().Load(id);
}

// The caption of a box: the string of `id`, or empty (the program's title) for 0.
std::string Caption(unsigned id) {
    return id ? Text(id) : std::string();
}

int Box(std::string text, std::string caption, unsigned type, unsigned id) {
    return platform::MessageBox(
        platform::MessageBoxRequest{std::move(text), std::move(caption), type, id});
}

// The last separator of a PC path ('/') or an instrument path ('\').
size_t LastSeparator(const std::string& path) {
    return path.find_last_of("/\\");
}

std::string NameWithoutExtension(const std::string& path) {
    const size_t separator = LastSeparator(path);
    std::string name = separator == std::string::npos ? path : path.substr(separator + 1);
    if (const size_t dot = name.rfind('.'); dot != std::string::npos) name.erase(dot);
    return name;
}

std::string Trimmed(const unsigned char* field, size_t size) {
    std::string text(reinterpret_cast<const char*>(field),
                     strnlen(reinterpret_cast<const char*>(field), size));
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

}  // namespace

void CKRV::ShowError(unsigned caption_id, unsigned id1, unsigned id2) {
    Box(Text(id1) + "\n" + Text(id2), Caption(caption_id), MB_OK | MB_ICONERROR, id2);
}

void CKRV::ShowErrorWithName(unsigned caption_id, unsigned id1, unsigned id2,
                             const std::string& name) {
    Box(Text(id1) + "\n" + Text(id2) + name + "!", Caption(caption_id), MB_OK | MB_ICONERROR, id2);
}

bool CKRV::AskYesNo(unsigned caption_id, unsigned line2_id, unsigned line1_id) {
    const std::string text =
        line2_id ? Text(line1_id) + "\n" + Text(line2_id) : "\n" + Text(line1_id);
    return Box(text, Caption(caption_id), MB_YESNO | MB_ICONQUESTION, line1_id) == platform::IDYES;
}

bool CKRV::AskYesNoWithName(unsigned question_id, unsigned subject_id, const std::string& name,
                            unsigned caption_id) {
    const std::string caption = Text(caption_id ? caption_id : IDS_WARNING);
    const std::string text = question_id ? Text(subject_id) + " " + name + ":\n" + Text(question_id)
                                         : "\n" + Text(subject_id) + name + ":";
    return Box(text, caption, MB_YESNO | MB_ICONQUESTION, subject_id) == platform::IDYES;
}

bool CKRV::AskReplaceData(const std::string& item) {
    return Box(item + "\n" + Text(IDS_K7_OVERWRITE_JOB), Caption(IDS_WARNING),
               MB_YESNO | MB_ICONQUESTION, IDS_K7_OVERWRITE_JOB) == platform::IDYES;
}

int CKRV::AskOverwriteAppend(const std::string& path) {
    DriverHost* host = CurrentDriverHost();
    return host ? host->AskOverwriteAppend(path) : platform::IDCANCEL;
}

bool CKRV::AskNewName(std::string& name, unsigned prompt_id,
                      const std::vector<std::string>& in_use) {
    DriverHost* host = CurrentDriverHost();
    if (!host) return false;
    std::string proposed = name.substr(0, 16);
    if (!host->AskNewName(proposed, prompt_id, in_use)) return false;
    name = std::move(proposed);
    return true;
}

bool CKRV::AskLocationWarning(const std::string& source, const std::string& destination,
                              unsigned first_id, unsigned second_id) {
    DriverHost* host = CurrentDriverHost();
    return host && host->AskLocationWarning(source, destination, first_id, second_id);
}

void CKRV::ShowRemoteError(unsigned caption_id, short code) {
    const std::string caption = Text(caption_id);
    COM_ViewError(code, caption.c_str());
}

void CKRV::ShowConversionError(int code) {
    unsigned caption = IDS_ERROR, first = IDS_CONVERSION_ERROR, second = IDS_CONVERSION_ABORTED;
    unsigned icon = MB_ICONERROR;
    switch (code) {
        case 1:
            break;
        case 2:
            // Nothing was converted: an error of this file, not of the program, which goes on.
            first = IDS_FATAL_HARDWARE_ERROR;
            break;
        case 3:
            second = IDS_CONVERSION_NOT_COMPLETED;
            break;
        case 4:
            caption = IDS_WARNING;  // still an abort: the stop icon
            break;
        case 5:
            second = IDS_BAD_UNITS;
            break;
        case 6:
            // The conversion succeeded but had to shorten or mark values.
            caption = IDS_WARNING;
            second = IDS_CONVERSION_CHANGED;
            icon = MB_ICONWARNING;
            break;
        default:
            first = IDS_ERROR;
            second = IDS_CANNOT_CONVERT;
            break;
    }
    Box(Text(first) + "\n" + Text(second), Text(caption), MB_OK | icon, second);
}

bool CKRV::CheckSourceAndIdle(const std::string& source, const CKRV& driver) {
    if (source.empty()) {
        ShowError(0, IDS_ERROR, IDS_INVALID_SOURCE);
        return false;
    }
    if (driver.IsWorkerRunning()) {
        ShowError(0, IDS_COMM_ERROR, IDS_PORT_IN_USE);
        return false;
    }
    return true;
}

bool CKRV::MakeTempFileName(const std::string& source, const std::string& extension,
                            std::string& out) {
    std::string folder = platform::TempDir();
    if (folder.empty()) return false;
    if (folder.back() != '/') folder += '/';
    std::string pattern = folder + kTempFolderPrefix + "XXXXXX";
    if (!::mkdtemp(pattern.data())) return false;
    // Only the name part of the source: a separator cannot reach here, and ".." stays a name.
    out = pattern + "/" + NameWithoutExtension(source) + extension;
    return true;
}

bool CKRV::MakeTempFileName(const std::string& source, unsigned extension_id, std::string& out) {
    return MakeTempFileName(source, Text(extension_id), out);
}

void CKRV::RemoveTempFile(const std::string& path) {
    std::error_code error;
    const std::filesystem::path file(path);
    std::filesystem::remove(file, error);
    const std::filesystem::path folder = file.parent_path();
    std::string root = platform::TempDir();
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    // Only the private folder MakeTempFileName made, and only once it is empty.
    if (folder.parent_path() == std::filesystem::path(root) &&
        folder.filename().string().rfind(kTempFolderPrefix, 0) == 0)
        std::filesystem::remove(folder, error);
}

bool CKRV::GetBaseName(const std::string& path, std::string& out) {
    if (path.empty()) return false;
    out = NameWithoutExtension(path);
    return true;
}

std::string CKRV::JoinPath(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    // PC paths use '/', instrument paths '\'. A drive root ("/", the home folder, "A:\") and a
    // folder that already ends in the separator get no second one: an instrument takes "A:\\X"
    // for another path. A lone separator as the name adds only the separator.
    const char separator = folder.front() == '/' ? '/' : '\\';
    const std::string base = folder.back() == separator ? folder : folder + separator;
    return name == std::string(1, separator) ? base : base + name;
}

std::string CKRV::CardEntryName(const FIL_DSTAT& entry) {
    std::string name = Trimmed(entry.name, sizeof entry.name);
    const std::string extension = Trimmed(entry.ext, sizeof entry.ext);
    if (!extension.empty()) name += "." + extension;
    return name;
}

bool CKRV::InsertSortedEntry(std::vector<FIL_DSTAT>& list, const FIL_DSTAT& entry) {
    const std::string name = CardEntryName(entry);
    if (name == "." || name == "..") return true;
    // The list is sorted, so the first entry of the group that compares greater is found by
    // halving: a folder goes before the first file, an equal name after the one there.
    const bool folder = entry.attrib & 0x10;
    const auto position = std::upper_bound(list.begin(), list.end(), entry,
                                           [&](const FIL_DSTAT&, const FIL_DSTAT& other) {
                                               const bool other_folder = other.attrib & 0x10;
                                               if (folder != other_folder) return folder;
                                               return name < CardEntryName(other);
                                           });
    list.insert(position, entry);
    return true;
}

}  // namespace travan
