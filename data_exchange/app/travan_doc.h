#pragma once
// CTravanDoc, the document of the program's one document/frame pair. It holds no data (the
// program's state lives in the two panes and their drivers); it carries the save-prompt hook
// through which the launcher learns whether the program may be closed.
#include <string>

#include "platform/ui/document.h"

class CTravanDoc : public platform::ui::Document {
public:
    // The parts of the document string (IDR_MAINFRAME), as MFC numbers them.
    enum DocStringIndex {
        windowTitle,
        docName,
        fileNewName,
        filterName,
        filterExt,
        regFileTypeId,
        regFileTypeName
    };

    CTravanDoc();
    ~CTravanDoc() override;

    // One part of the document string; empty past its end.
    static std::string GetDocString(DocStringIndex index);

    bool OnNewDocument() override;
    // "Active" 0, the base answer, "BeClosed" kept only when the discard is allowed, "Active" 1.
    bool SaveModified() override;
};
