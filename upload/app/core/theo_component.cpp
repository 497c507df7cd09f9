/*
 * Decides whether an item found on disk is acceptable, whether it matches one already kept, and
 * how the two become one. Set fills the fields in stages and marks the component valid only when
 * the tests for its type pass; IsEqual and MergeInto then work on that result. The comparison is
 * not symmetric, so both must be called on the new component with the kept one as argument.
 */
#include "upload/app/core/theo_component.h"

void CTheoComponent::Reset() {
    m_bValid = false;
    m_strDescription.clear();
    m_strName.clear();
    m_strFiles.clear();
    m_strListText.clear();
    m_nMinor = m_nMajor = m_nBuild = 0;
}

void CTheoComponent::Set(int type, const std::string& files, const std::string& description,
                         int major, int minor, const std::string& name) {
    m_nType = type;
    // Each early return keeps what was set so far. Without files only the type changes; without a
    // description the files and version are stored, but m_bValid is left as it was.
    if (files.empty()) return;
    m_strFiles = files;
    m_nMinor = minor;
    m_nMajor = major;
    if (description.empty()) return;
    m_strDescription = description;
    if (type == CT_SYSTEM_FIRMWARE || type == CT_PARAMETER_FILE) {
        m_bValid = true;  // their numbers are not tested
        return;
    }
    if (type == CT_APPLICATION_COMPANION) {
        m_strName = description;
        m_bValid = true;
        return;
    }
    // Both ends are included: 100 passes, 101 does not. A rejected component still holds its
    // files, description and numbers, so m_bValid must be asked before it is used.
    const auto in_range = [](int n) { return n >= 0 && n <= 100; };
    if (in_range(minor) && in_range(major)) {
        m_strName = name;
        m_bValid = true;
    }
}

void CTheoComponent::SetWithBuild(int type, const std::string& files,
                                  const std::string& description, int major, int minor, int build,
                                  const std::string& name) {
    Set(type, files, description, major, minor, name);
    m_nBuild = build;
}

void CTheoComponent::SetFileName(const std::string& files) {
    m_strFiles = files;
    m_bValid = true;
}

bool CTheoComponent::IsEqual(const CTheoComponent& other) const {
    const CTheoComponent& b = other;
    // The last digit of the minor number does not count: 2.31 and 2.38 match because 31 / 10 and
    // 38 / 10 are both 3, while 2.40 does not. Descriptions and names are not compared.
    if (m_nType == CT_EDM_FIRMWARE && b.m_nType == CT_EDM_FIRMWARE)
        return m_nMinor / 10 == b.m_nMinor / 10 && m_nMajor == b.m_nMajor;
    if (m_nType == CT_SYSTEM_LANGUAGE)
        return b.m_nType == CT_SYSTEM_LANGUAGE && b.m_strDescription == m_strDescription &&
               b.m_nMinor == m_nMinor && b.m_nBuild == m_nBuild && b.m_nMajor == m_nMajor;
    if (m_nType == CT_EXTRA_SYSTEM_TEXT)
        return b.m_nType == CT_EXTRA_SYSTEM_TEXT && b.m_strDescription == m_strDescription;
    // A companion matches the application with its description and version, so that it can be
    // folded into it. Asked the other way round, the types differ and the answer is false.
    if (m_nType == CT_APPLICATION_COMPANION && b.m_nType == CT_APPLICATION &&
        b.m_nMinor == m_nMinor && b.m_nMajor == m_nMajor && b.m_strDescription == m_strDescription)
        return true;
    // Even two identical parameter files are different items, so neither is folded into the other.
    if (m_nType == CT_PARAMETER_FILE) return false;
    const bool same = b.m_nType == m_nType && b.m_strDescription == m_strDescription &&
                      b.m_nMinor == m_nMinor && b.m_nMajor == m_nMajor && b.m_strName == m_strName;
    // For these types the same name and version in another file is a separate item.
    if (m_nType == CT_INTERPRETED_APPLICATION || m_nType == CT_APPLICATION || m_nType == CT_TEXT)
        return same && b.m_strFiles == m_strFiles;
    return same;
}

void CTheoComponent::MergeInto(CTheoComponent& kept) const {
    if (kept.m_nType == CT_EXTRA_SYSTEM_TEXT) {
        // The newest extra system text stays; versions compare as one number.
        if (kept.Version() <= Version()) {
            // IsEqual ignores the version for this type, so it is settled here. A tie goes to the
            // newcomer: with 1.05 on both sides, 105 <= 105 holds and the file list is replaced,
            // not extended.
            kept.m_strFiles = m_strFiles;
            kept.m_nMinor = m_nMinor;
            kept.m_nMajor = m_nMajor;
        }
        return;
    }
    // The kept component's own file stays first: "A" and "B" become "A>B". Its version does not
    // change, even when the new one is higher.
    kept.m_strFiles += ">" + m_strFiles;
}
