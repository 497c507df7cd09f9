/*
 * Declares the template object that ties slots, application entries and limits together for one
 * instrument. The template owns its slots in two typed lists and keeps a third list of plain
 * pointers for walks and searches over both directions. The first/next methods keep their place
 * inside the template, so even a walk that only reads changes its state.
 */
#pragma once
// One instrument template of "ROSMET.tpl": the format strings a format file of it may hold and
// their limits, with its application entries and slots.
#include <memory>
#include <vector>

#include "format_editor/model/format_slots.h"
#include "format_editor/model/ft_base.h"

namespace rosmet {

class CFormatTemplateManager;

class CFTAppl : public CFTBase {
public:
    CFTAppl(CFormatTemplate* owner, WString section, WString item);
    bool Load() override;
    bool ReadKeys() override;
    WString m_strItem;
    int m_nId = 0;
    int m_nHeader = 0;
    WString m_strSection;
};

class CFormatTemplate : public CFTBase {
public:
    CFormatTemplate(CFormatTemplateManager* manager, WString name, WString instrument);
    bool Load() override;
    bool ReadKeys() override;

    CFTFormat* FindFormat(int id, int direction);
    WString GetFormatName(int id, int direction);
    CFTAppl* FindAppl(int id);
    bool IsPoolVariable(int code) const;
    WString GetPoolVariableName(int code) const;
    CFTPoolVariable* FindPoolVariable(int code) const;
    int GetTotalStrCount() const;

    CFTFormat* GetFirstFormat();
    CFTFormat* GetNextFormat();
    CFTExportFormat* GetFirstExportFormat();
    CFTExportFormat* GetNextExportFormat();
    CFTImportFormat* GetFirstImportFormat();
    CFTImportFormat* GetNextImportFormat();
    CFTAppl* GetFirstAppl();
    CFTAppl* GetNextAppl();

    // The count is raised before it is returned, so the first child gets 1 and the second gets 2.
    int TakeChildNumber() { return ++m_nChildCount; }
    CIni& Ini() const;

    WString m_strName;
    WString m_strInstrument;
    int m_nStrLength = 0;
    int m_nFileHeader = 0;
    int m_nFileHeaderLength = 0;
    int m_nFileFooter = 0;
    int m_nFileFooterLength = 0;
    int m_nPrintFDefaultStrings = 0;

private:
    CFormatTemplateManager* m_pManager;
    std::vector<std::unique_ptr<CFTExportFormat>> m_exportFormats;
    std::vector<std::unique_ptr<CFTImportFormat>> m_importFormats;
    // The slots lie on the heap, so these pointers stay valid when the two owning vectors grow. A
    // slot removed there must be removed here as well.
    std::vector<CFTFormat*> m_formats;  // output slots first, then input slots; not owned
    std::vector<std::unique_ptr<CFTAppl>> m_appls;
    int m_nChildCount = 0;
    // One cursor for each kind of walk: a walk over applications can run inside one over slots,
    // but two walks of the same kind would disturb each other.
    size_t m_posAppl = 0, m_posExport = 0, m_posImport = 0, m_posAll = 0;
};

}  // namespace rosmet
