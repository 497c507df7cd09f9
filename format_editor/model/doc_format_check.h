#pragma once
// Decides whether a format file that has just been read may be opened: its header, name, units
// and format strings against the active template and the profile. The first failing check
// shows its message.
#include <string>

#include "format_editor/model/format.h"

namespace rosmet {

class CDocFormat;
class CFormatTemplate;

class CDocFormatCheck {
public:
    CDocFormatCheck(CDocFormat* doc, CFormatEx* format);

    bool CheckHeader();
    bool CheckNameAndUnits(const std::string& path);
    bool CheckFormatStrings();

    bool CheckSoftwareAssignment();
    bool CheckDataBlockString(PoolStringRecord* record, int index);
    bool CheckSoftwareString(PoolStringRecord* record, int index);
    bool CheckHeaderString(PoolStringRecord* record, uint32_t class_code, int index);
    bool CheckUnit(WStringView tag, WStringView unit_type);
    bool IsApplicationUsedElsewhere(uint32_t code, int id, uint16_t application);

private:
    bool Fail(unsigned id, int index);

    CDocFormat* m_pDocFormat;
    CFormatEx* m_pFormat;
    CFormatTemplate* m_pTemplate;
};

}  // namespace rosmet
