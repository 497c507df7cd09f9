// Travan, the data exchange program between the instruments and the PC.
#include "data_exchange/app/travan_app.h"

int main(int argc, char** argv) {
    CTravanApp app;
    return app.Run(argc, argv);
}
