#pragma once
// CTheoComponent: one installable item the install wizard found in a source folder (system
// firmware of a board kind, the system texts of a language, a character set, an application,
// sensor firmware, a configuration ...), with the rules that accept a definition, tell whether
// two files describe the same item and fold one into the other.
#include <string>

// The component type codes. 11 is not used.
enum ComponentType : int {
    CT_SYSTEM_FIRMWARE = 0,
    CT_SYSTEM_LANGUAGE = 1,
    CT_CHARACTER_SET = 2,
    CT_INTERPRETED_APPLICATION = 3,
    CT_APPLICATION = 4,
    CT_EDM_FIRMWARE = 5,
    CT_QLK_FIRMWARE = 6,
    CT_INTERPRETER = 7,
    CT_EXTRA_SYSTEM_TEXT = 8,
    CT_TEXT = 9,
    CT_CONFIGURATION = 10,
    CT_APPLICATION_COMPANION = 12,
    CT_PARAMETER_FILE = 13,
    CT_WIDESWEEP_FIRMWARE = 14,
};

// Owned by the list of the page or dialog that made it.
class CTheoComponent {
public:
    // No type until Set: -1, which is none of the codes.
    static constexpr int kNoType = -1;

    CTheoComponent() = default;

    // Not valid, every text empty, the numbers 0; the type stays.
    void Reset();
    // Defines the component; m_bValid tells whether the definition was accepted. Never clears
    // m_bValid: callers start from a new or reset component.
    void Set(int type, const std::string& files, const std::string& description, int major,
             int minor, const std::string& name);
    // Set, then the build number, accepted or not.
    void SetWithBuild(int type, const std::string& files, const std::string& description, int major,
                      int minor, int build, const std::string& name);
    // The files alone, and valid.
    void SetFileName(const std::string& files);

    // Whether this new component describes the item `other` (already kept) describes.
    bool IsEqual(const CTheoComponent& other) const;
    // Folds this new component into `kept`; the caller drops this one afterwards.
    void MergeInto(CTheoComponent& kept) const;

    // major × 100 + minor, the program's one way of comparing versions.
    int Version() const { return m_nMajor * 100 + m_nMinor; }

    int m_nType = kNoType;
    std::string m_strFiles;  // file names joined by ">", the component's own first
    std::string m_strDescription;
    int m_nMinor = 0;
    int m_nMajor = 0;
    int m_nBuild = 0;
    std::string m_strName;
    std::string m_strListText;  // the line a wizard page shows for it
    bool m_bValid = false;
};
