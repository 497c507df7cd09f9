#pragma once
// CDorvekDoc, the program's one document. It holds nothing: the forms keep their tables and
// the frame the link. New gives it the title "DORVEK"; saving it stores nothing.
#include "platform/ui/document.h"

class CDorvekDoc : public platform::ui::Document {
public:
    bool OnNewDocument() override;
    // Writes the empty document to `path` (an empty file); false when it cannot be written.
    bool OnSaveDocument(const std::string& path) override;
};
