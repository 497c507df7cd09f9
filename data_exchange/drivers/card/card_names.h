#pragma once
// Names and paths on an instrument's memory card ("A:") and internal memory ("C:"), and the
// texts the card drivers show for them, without the library's calls. Shared by the
// remote-call card drivers and the level's card.
#include <cstdint>
#include <string>
#include <vector>

namespace travan {

// The longest card path the drivers pass to the instrument; a longer one is refused (never
// cut, which could name another file).
inline constexpr size_t kMaxCardPath = 64;
// The return code a refused path gets: the library's "Invalid path specified.".
inline constexpr short kCardPathRefused = 3888;

// The card path of an instrument tree path ("COM1: KRV1000\Memory card\JOBS" gives
// "A:\JOBS"); a path already on the card ("A:\..."), or a plain name or "..", passes unchanged.
// False when the path is neither, or longer than kMaxCardPath.
bool CardPathOf(const std::string& path, std::string& card_path);

// The 8.3 name a PC file gets on the card: `destination_name`, or else the name of the PC file
// `source`. The base (up to the last dot) and the extension keep only the characters an 8.3
// name may hold (no blank, dot, separator or wildcard) and are cut to 8 and 3 characters, as
// the card keeps no other names; empty when no base is left.
std::string MakeCardFileName(const std::string& destination_name, const std::string& source);

// The card names of the entries of one PC folder, in the order given: each the
// MakeCardFileName of its name, but where an earlier entry took that name (the card does not
// tell case apart), its base ends in "~1", "~2", ... instead, cut to keep 8 characters, so
// that no entry of the folder lands on another's. Empty where no name can be made.
std::vector<std::string> MakeCardFileNames(const std::vector<std::string>& names);

// Whether a card entry's name may become part of a PC path or of a card path the drivers
// build: not empty, not "." or "..", at most 12 characters, no "/", "\", ":" or control
// character.
bool IsSafeCardEntryName(const std::string& name);

// The kind text (string id) of a card file or folder that is downloaded: "Directory" for a
// folder, else by the last three characters of its name.
unsigned CardDownloadKind(const std::string& source, bool folder);

// The created time of a card entry from its MS-DOS date and time words: "yy-mm-dd hh:mma"
// for the hours 0 to 12 and "yy-mm-dd hh:mmp" with the hour less 12 for 13 to 23.
std::string CardCreatedTime(uint16_t date, uint16_t time);

// The type and format texts of the file information of a card file, by its name.
void CardFileTypeTexts(const std::string& card_path, std::string& type, std::string& format);

}  // namespace travan
