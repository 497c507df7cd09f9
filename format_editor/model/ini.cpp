/*
 * Keeps the file as raw lines grouped under their section header and interprets a line only when a
 * key is asked for. The typed getters all go through Lookup, return false for a missing key and
 * then leave the caller's result as it was. Lookup remembers where it last found a key, so even
 * reading changes the object and one reader must not be shared between threads without a lock.
 */
#include "format_editor/model/ini.h"

#include <cmath>

#include "platform/files.h"
#include "platform/text.h"

namespace rosmet {

// An empty path or an unreadable file counts as success with no sections, so false means only that
// the content was refused.
bool CIni::Load(const std::string& path) {
    Clear();
    auto bytes = path.empty() ? std::nullopt : platform::ReadFile(path);
    if (!bytes) return true;
    return LoadBytes(*bytes);
}

// Fails when a line that is neither a comment nor a header comes before the first header; no
// section is stored in that case.
bool CIni::LoadBytes(std::string_view bytes) {
    Clear();
    // Lines of any length are taken whole: cutting a long line would silently lose the rest of
    // the file.
    const WString text = platform::Cp1252ToUtf16(bytes);
    const std::vector<WString> lines = SplitLines(text, true);
    WString current;
    for (const WString& line : lines) {
        if (!line.empty() && (line[0] == u';' || line[0] == u' ')) continue;
        if (!line.empty() && line[0] == u'[') {
            // A header that appears again keeps its earlier lines, and the new ones are added
            // after them.
            m_sections.try_emplace(line);
            current = line;
            continue;
        }
        auto it = m_sections.find(current);
        if (it == m_sections.end()) return false;
        it->second.push_back(line);
    }
    return true;
}

const std::vector<WString>* CIni::SectionLines(WStringView header) const {
    auto it = m_sections.find(WString(header));
    return it == m_sections.end() ? nullptr : &it->second;
}

// Searches from the last hit to the end and then from the start, which makes reading keys in file
// order cheap. The match is exact, including case, with no space before "=". For duplicate keys
// the position decides: with A=1, B=2, A=3, reading A, B, A gives 1, 2, 3.
bool CIni::Lookup(WStringView section, WStringView key, WString& value) {
    if (section != m_strLastSection) {
        m_nLastPos = 0;
        m_strLastSection = WString(section);
    }
    auto it = m_sections.find(u"[" + WString(section) + u"]");
    if (it == m_sections.end()) return false;
    const std::vector<WString>& lines = it->second;
    const long n = static_cast<long>(lines.size());
    const WString prefix = WString(key) + u"=";
    auto matches = [&](long i) {
        const WString& l = lines[static_cast<size_t>(i)];
        return l.size() >= prefix.size() && l.compare(0, prefix.size(), prefix) == 0;
    };
    long p = m_nLastPos;
    // A remembered position beyond this section's lines falls back to a search from the start.
    long from = (p < 0 || p >= n) ? 0 : p;
    long hit = -1;
    for (long i = from; i < n && hit < 0; ++i)
        if (matches(i)) hit = i;
    if (hit < 0 && p >= 0)
        for (long i = 0; i < p && i < n && hit < 0; ++i)
            if (matches(i)) hit = i;
    if (hit < 0) return false;
    value = lines[static_cast<size_t>(hit)].substr(prefix.size());
    m_nLastPos = hit;
    return true;
}

bool CIni::GetString(WStringView section, WStringView key, WString& result) {
    return Lookup(section, key, result);
}

// Goes through float, so whole numbers above 16777216 may be rounded: 16777217 gives 16777216.
// Fractions are cut toward zero, so 3.9 gives 3.
int CIni::TextToInt(WStringView value) {
    const float f = static_cast<float>(LeadingDouble(value));
    // Not-a-number and values outside the int range must be caught before the cast, which is
    // undefined for them. 2147483520 is the largest float below 2^31, so values from there up give
    // the int maximum.
    if (std::isnan(f)) return 0;
    if (f >= 2147483520.0f) return 2147483647;
    if (f <= -2147483648.0f) return -2147483647 - 1;
    return static_cast<int>(std::trunc(f));
}

bool CIni::GetInt(WStringView section, WStringView key, int& result) {
    WString v;
    if (!Lookup(section, key, v)) return false;
    result = TextToInt(v);
    return true;
}

bool CIni::GetDouble(WStringView section, WStringView key, double& result) {
    WString v;
    if (!Lookup(section, key, v)) return false;
    result = LeadingDouble(v);
    return true;
}

bool CIni::GetFloat(WStringView section, WStringView key, float& result) {
    double d = 0;
    if (!GetDouble(section, key, d)) return false;
    result = static_cast<float>(d);
    return true;
}

bool CIni::GetBool(WStringView section, WStringView key, bool& result) {
    WString v;
    if (!Lookup(section, key, v)) return false;
    // Only lower-case "true" counts; another text, such as "1" or "True", gives false while the
    // key is still reported as found.
    result = v.find(u"true") != WString::npos;
    return true;
}

}  // namespace rosmet
