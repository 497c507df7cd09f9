#pragma once
// The document of one open format file, without its windows: new, open and save over the
// format data, bound to a template. The tree view's check that every output string carries
// application software is handed in, since it lives with the view.
#include <functional>
#include <memory>
#include <string>

#include "format_editor/model/doc_format.h"

namespace rosmet {

class CROSMETDoc {
public:
    explicit CROSMETDoc(CPSEngineWin32& engine = g_engine)
        : m_pDocFormat(std::make_unique<CDocFormat>(engine)) {}

    bool OnNewDocument();
    bool OnOpenDocument(const std::string& path);
    bool OnSaveDocument(const std::string& path);

    void SetSoftwareCheck(std::function<bool()> check) { m_checkSoftware = std::move(check); }
    CFormatTemplate* GetTemplate() const { return m_pTemplate; }
    CDocFormat& GetDocFormat() { return *m_pDocFormat; }
    bool IsModified() const { return m_bModified; }
    void SetModifiedFlag(bool modified = true) { m_bModified = modified; }

private:
    bool CheckSoftwareAssignment() const { return !m_checkSoftware || m_checkSoftware(); }

    CFormatTemplate* m_pTemplate = nullptr;
    std::unique_ptr<CDocFormat> m_pDocFormat;
    std::function<bool()> m_checkSoftware;
    bool m_bModified = false;
};

}  // namespace rosmet
