// Ulmar, the upload program: loads software into the instruments.
#include "hosting/qt_platform.h"
#include "upload/app/engine_link/program_parts.h"
#include "upload/app/swdl_app.h"

int main(int argc, char** argv) {
    ChooseQtPlatform();
    ulmar::InstallProgramParts();
    CSwdlApp app;
    return app.Run(argc, argv);
}
