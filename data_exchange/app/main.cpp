// Travan, the data exchange program between the instruments and the PC.
#include "data_exchange/app/travan_app.h"
#include "hosting/qt_platform.h"

int main(int argc, char** argv) {
    ChooseQtPlatform();
    CTravanApp app;
    return app.Run(argc, argv);
}
