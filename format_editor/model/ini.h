#pragma once
// The editor's own reader of its ini-style files ("ROSMET.tpl", "ROSMET.ini"): the whole file in
// memory, section header lines kept verbatim as keys, case-sensitive lookups that start where
// the previous hit of the same section was.
#include <map>
#include <string>
#include <vector>

#include "format_editor/model/wtext.h"

namespace rosmet {

class CIni {
public:
    CIni() = default;
    virtual ~CIni() = default;

    // Replaces the content with the file's. A missing file loads as empty and gives true; a key
    // line before the first section header stops the load with false.
    bool Load(const std::string& path);
    // The same from bytes already read (Windows-1252 text).
    bool LoadBytes(std::string_view bytes);
    void Clear() { m_sections.clear(); }

    bool GetString(WStringView section, WStringView key, WString& result);
    bool GetInt(WStringView section, WStringView key, int& result);
    bool GetDouble(WStringView section, WStringView key, double& result);
    bool GetFloat(WStringView section, WStringView key, float& result);
    bool GetBool(WStringView section, WStringView key, bool& result);

    // Integer reading of a value text: a float-precision number truncated toward zero.
    static int TextToInt(WStringView value);

    size_t SectionCount() const { return m_sections.size(); }
    const std::vector<WString>* SectionLines(WStringView header) const;

private:
    bool Lookup(WStringView section, WStringView key, WString& value);

    std::map<WString, std::vector<WString>> m_sections;
    WString m_strLastSection;
    long m_nLastPos = 0;
};

}  // namespace rosmet
