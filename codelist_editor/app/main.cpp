// Kelmo, the code-list editor.
#include "codelist_editor/app/kelmo_app.h"

int main(int argc, char** argv) {
    kelmo::CKELMOulvApp app;
    return app.Run(argc, argv);
}
