// Rosmet, the output format editor.
#include "format_editor/app/rosmet_app.h"

int main(int argc, char** argv) {
    CROSMETApp app;
    return app.Run(argc, argv);
}
