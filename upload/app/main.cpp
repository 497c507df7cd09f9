// Ulmar, the upload program: loads software into the instruments.
#include "upload/app/engine_link/program_parts.h"
#include "upload/app/swdl_app.h"

int main(int argc, char** argv) {
    ulmar::InstallProgramParts();
    CSwdlApp app;
    return app.Run(argc, argv);
}
