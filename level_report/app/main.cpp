// Lunmark, the level data report tool.
#include "level_report/app/lunmark_app.h"

int main(int argc, char** argv) {
    CLunmarkApp app;
    return app.Run(argc, argv);
}
