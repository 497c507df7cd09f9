// Kelmo, the code-list editor.
#include "codelist_editor/app/kelmo_app.h"
#include "hosting/qt_platform.h"

int main(int argc, char** argv) {
    ChooseQtPlatform();
    kelmo::CKELMOulvApp app;
    return app.Run(argc, argv);
}
