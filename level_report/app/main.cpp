// Lunmark, the level data report tool.
#include "hosting/qt_platform.h"
#include "level_report/app/lunmark_app.h"

int main(int argc, char** argv) {
    ChooseQtPlatform();
    CLunmarkApp app;
    return app.Run(argc, argv);
}
