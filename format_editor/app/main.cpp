// Rosmet, the output format editor.
#include "format_editor/app/rosmet_app.h"
#include "hosting/qt_platform.h"

int main(int argc, char** argv) {
    ChooseQtPlatform();
    CROSMETApp app;
    return app.Run(argc, argv);
}
