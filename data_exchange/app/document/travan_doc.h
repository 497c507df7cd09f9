#pragma once
// CTravanDoc, the document of the program's one document/frame pair. It owns what the two panes
// show of the instruments (the instrument side: ports, drivers, their first-expansion flags)
// and carries the save-prompt hook through which the launcher learns whether the program may
// be closed. It never holds unsaved data.
#include <string>

#include "data_exchange/app/document/instrument_side.h"
#include "platform/ui/document.h"
#include "platform/ui/mdi.h"

class CTravanDoc : public platform::ui::Document {
public:
    // The parts of the document string (IDR_MAINFRAME), numbered as a document template's.
    using DocStringIndex = platform::ui::DocTemplate::DocStringIndex;

    // The instrument side starts with the process's port list (probed on first use).
    CTravanDoc();
    ~CTravanDoc() override;

    // One part of the document string; empty past its end.
    static std::string GetDocString(DocStringIndex index);

    bool OnNewDocument() override;
    // "Active" 0, the base answer, "BeClosed" kept only when the discard is allowed, "Active" 1.
    bool SaveModified() override;
    // Save (Ctrl+S), the framework's own handling: saved to the document's path, if it has one.
    bool OnCmdMsg(int id) override;

    // File New and File Open leave it as it is: the panes go on showing the instruments.
    travan::InstrumentSide& Instruments() { return instruments_; }
    const travan::InstrumentSide& Instruments() const { return instruments_; }

private:
    travan::InstrumentSide instruments_;
};
