#pragma once
// The settings sheets behind the format tree's "Format" and "&Default" and the editor's
// variable options. Each returns whether OK changed the format (the caller marks the document
// modified then).
class CROSMETViewTree;
class QWidget;

namespace rosmet {
class CROSMETEditVar;
}

namespace rosmet_dialogs {

bool OnFormatSettings(CROSMETViewTree& tree);
void OnDefaultSettings(CROSMETViewTree& tree);
// `owner` is the editor view of the variable's string.
bool ShowVariableSheet(QWidget* owner, rosmet::CROSMETEditVar& var);

}  // namespace rosmet_dialogs
