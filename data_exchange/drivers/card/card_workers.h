#pragma once
// The bodies of the card workers: the upload, download and delete walks over the connection
// that the worker holds. Every path is absolute: the PC side never has a current folder, and
// each card path is built from the walk ("A:\JOBS\SUB\X.QXF"), so no step depends on where an
// earlier one left the instrument.
//
// Each file ends as done, skipped, failed or cancelled. A cancel stops the whole walk at once;
// a failure or a skip lets it go on, but keeps a move from removing its source: a PC source
// goes only when every file and folder arrived, a card folder only when every entry in it did.
#include "data_exchange/drivers/card/krv1000.h"

namespace travan {

// The walk of the block's work; its CardWalkResult.
int RunCardWorker(CARD_WORKER_PARAMS& block);

}  // namespace travan
