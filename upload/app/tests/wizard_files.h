#pragma once
// Upload files as the install wizard finds them in a source folder, made in the test run over
// the upload-file writer of the engine's tests (upload/engine/tests/upload_files.h): texts,
// character sets, applications, firmware with S-record bodies by srec_cat, configurations.
// Every file carries data the engine can send, so the same folders serve the scan's tests,
// the pages' and the upload roads.
//
//     WriteUploadFile(dir, "survey.bin", CApplication("SURVEY", 2, 10, Family::Classic));
//     WriteUploadFile(dir, "survey_e.bin", Text("ENGLISH", "SURVEY", 2, 10, Family::Classic));
#include <cstdint>
#include <string>

#include "upload/engine/tests/upload_files.h"

namespace ulmar::test {

// The header family: the classic one of the KRV1000, the 1100 series' of the KRV1100.
enum class Family { Classic, Series1100 };

// The bytes `n` long that a file of `seed` carries as its data.
std::string Data(size_t n, char seed);

// A text (type 0 or 100) in `language` for `application`, with its identifier (classic: the
// system module, the 1100 series: the same field) and character-set number.
std::string Text(const std::string& language, const std::string& application, int major, int minor,
                 Family family, uint16_t identifier = 0, uint8_t charset = 0);
// A character set (type 1 or 101): `description` is the classic set's language, the 1100 set's
// name.
std::string CharacterSet(const std::string& description, uint8_t number, int major, int minor,
                         Family family);
// A C application (type 2 or 102), or the interpreter by its name "BasicInterpreter".
std::string CApplication(const std::string& name, int major, int minor, Family family);
// A Tarnbasic application (type 3 or 103).
std::string BasicApplication(const std::string& name, int major, int minor, Family family);
// System firmware of object type 5, 6, 104 or 108 whose S0 record names its version.
std::string SystemFirmware(int16_t type, int major, int minor);
// Sensor firmware of type 4 (object "Firmware_EDM" or "Firmware_ATA"), 105, 106 or 111.
std::string SensorFirmware(int16_t type, const std::string& object, int major, int minor);
// A configuration (type 107) of the 1100 series.
std::string Configuration(const std::string& name, int major, int minor);

}  // namespace ulmar::test
