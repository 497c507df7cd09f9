#pragma once
// Root of the "ROSMET.tpl" model: file header, variable pool, instruments and their templates.
#include <memory>
#include <vector>

#include "format_editor/model/format_slots.h"
#include "format_editor/model/format_template.h"
#include "format_editor/model/ft_base.h"

namespace rosmet {

class CFormatTemplateManager : public CFTBase {
public:
    // Empties the application's CIni and loads the template file into it.
    CFormatTemplateManager();
    bool Load() override;
    bool ReadKeys() override;
    bool LoadPoolVariables();

    CFormatTemplate* GetFirstTemplate();
    CFormatTemplate* GetNextTemplate();
    CFormatTemplate* FindTemplate(WString name);
    CFTPoolVariable* FindPoolVariable(int code) const;
    bool ExistsPoolVariable(int code, WString name) const;
    WString GetPoolVariableName(int code) const;
    const std::vector<WString>* GetInstrumentList() const { return &m_instruments; }
    size_t GetPoolVariableCount() const { return m_poolVariables.size(); }
    CFTPoolVariable* GetPoolVariableAt(size_t i) const { return m_poolVariables[i].get(); }

    CIni& Ini() const { return *m_pIni; }

    WString m_strType, m_strVersion, m_strCompany, m_strCreated, m_strComment;

private:
    CIni* m_pIni;
    size_t m_posTemplate = 0;
    std::vector<std::unique_ptr<CFormatTemplate>> m_templates;
    std::vector<std::unique_ptr<CFTPoolVariable>> m_poolVariables;
    std::vector<WString> m_instruments;
};

}  // namespace rosmet
