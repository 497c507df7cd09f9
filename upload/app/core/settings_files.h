#pragma once
// The upload program's two settings files. "ULMAR.INI" is looked up in the Windows folder, then
// beside the program, and created in the Windows folder when neither holds one; "HALVO_WB.INI"
// always lies in the Windows folder. A file is created only when it is missing and is never
// replaced; a folder that cannot hold it gives an empty path, and its readers fall back to
// their defaults.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ulmar {

inline constexpr std::string_view kSettingsFileName = "ULMAR.INI";
inline constexpr std::string_view kInstrumentIniFileName = "HALVO_WB.INI";

// (section, key, value) written, in this order, into a settings file that is being created.
struct IniValue {
    std::string_view section;
    std::string_view key;
    std::string_view value;
};
using IniDefaults = std::vector<IniValue>;

// The document's defaults and the main frame's, in the order they are written.
const IniDefaults& DocumentSettingsDefaults();
const IniDefaults& FrameSettingsDefaults();
const IniDefaults& InstrumentIniDefaults();

// Writes `defaults` into the file at `path`, which must not exist yet. True when the file
// exists afterwards with every value; false (and no file) when it could not be created.
bool CreateIniFile(const std::string& path, const IniDefaults& defaults);

// "ULMAR.INI" in `windows_dir` when it can be read, else in `program_dir`, else created in
// `windows_dir` with `defaults`. Empty when none can be read and creating failed.
std::string FindSettingsFile(const std::string& windows_dir, const std::string& program_dir,
                             const IniDefaults& defaults);
// "HALVO_WB.INI" in `windows_dir`, created with its defaults when missing; empty on failure.
std::string FindInstrumentIniFile(const std::string& windows_dir);

}  // namespace ulmar

namespace ulmar {

// "LAST_DIRECTORY"/"Path" of the settings file: the last folder of the two file dialogs.
inline constexpr std::string_view kNoLastDirectory = "None";
// The stored value, "None" when there is none (or no settings file).
std::string ReadLastDirectory(const std::string& settings_file);
// The folder the file dialogs start in: the stored folder, or the folder of a stored file (an
// older file holds the chosen file itself); empty when none is stored or it is no folder.
std::string LastDirectoryFolder(const std::string& settings_file);
// Stores `folder`; false when there is no settings file or it cannot be written.
bool WriteLastDirectory(const std::string& settings_file, const std::string& folder);

}  // namespace ulmar
