/*
 * Declares the objects that describe what a format string may hold: a slot with its limits and
 * counts, the variables allowed in it, and the variables of the pool. A slot owns its variables
 * and hands out plain pointers, which end with the slot. Loading and key reading are virtual; the
 * input slot replaces the key reading, and both slot kinds supply their own total of strings.
 */
#pragma once
// Format-string slots of a template (one data block type in one direction), the variables a
// slot allows, and the file-wide variable pool.
#include <memory>
#include <vector>

#include "format_editor/model/ft_base.h"

namespace rosmet {

class CFTVariable : public CFTBase {
public:
    CFTVariable(CFormatTemplate* owner, WString section, int index);
    bool Load() override;
    bool ReadKeys() override;
    int m_nCode = 0;
    WString m_strSection;
    int m_nIndex = 0;
};

class CFTFormat : public CFTBase {
public:
    CFTFormat(CFormatTemplate* owner, WString section, WString item, int direction);
    bool Load() override;
    bool ReadKeys() override;
    virtual int GetTotalStrCount() const { return 0; }

    int GetDirection() const { return m_nDirection; }
    CFTVariable* FindVariable(int code);
    CFTVariable* GetFirstVariable();
    CFTVariable* GetNextVariable();

    WString m_strItem;
    int m_nID = 0;
    int m_nLength = 0;
    int m_nStrCount = 0;
    int m_nVarCount = 0;
    int m_nHeader = 0;
    WString m_strSection;
    // The keys of a format file count differently: there input is 2, not 0, so the two numberings
    // must not be mixed.
    int m_nDirection = 1;  // 1 output, 0 input

protected:
    bool ReadSlotKeys();
    CIni& Ini();

private:
    std::vector<std::unique_ptr<CFTVariable>> m_variables;
    // The single cursor of the first/next walk. A second walk over the same slot would move it
    // too, so walks must not be nested.
    size_t m_posVariable = 0;
};

class CFTExportFormat : public CFTFormat {
public:
    CFTExportFormat(CFormatTemplate* owner, WString section, WString item, int direction = 1)
        : CFTFormat(owner, std::move(section), std::move(item), direction) {}
    int GetTotalStrCount() const override;
};

class CFTImportFormat : public CFTFormat {
public:
    CFTImportFormat(CFormatTemplate* owner, WString section, WString item)
        : CFTFormat(owner, std::move(section), std::move(item), 0) {}
    bool ReadKeys() override;
    int GetTotalStrCount() const override;
    int m_nRestriction = 0;
};

class CFTPoolVariable : public CFTBase {
public:
    explicit CFTPoolVariable(int index) : m_nIndex(index) {}
    bool Load() override;
    bool ReadKeys() override;

    WString m_strName;
    int m_nCode = 0;
    int m_nType = 0;
    int m_nUnitType = 0;
    int m_nFlags = 0;  // bit 0: the preview scales the sample value
    WString m_strDefault;
    int m_nIndex = 0;
};

}  // namespace rosmet
