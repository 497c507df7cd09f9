// Dorvek, the road alignment editor: alignments and their main points, and the stake-out data
// exchanged with an instrument over USB.
#include "alignment_editor/app/dorvek_app.h"

int main(int argc, char** argv) {
    CDorvekApp app;
    return app.Run(argc, argv);
}
