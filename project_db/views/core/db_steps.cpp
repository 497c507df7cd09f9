/*
 * Cancels the running transaction before raising a failure, and passes caught failures to the
 * default handler.
 */
#include "project_db/views/core/db_steps.h"

namespace merrow_views {

void Fail(int code) {
    CTransAction::Cancel();
    throw CDatabaseTaskException(code);
}

void Report(const CDatabaseTaskException& exception) {
    IDatabaseTask::DefaultExceptionHandler(exception, 0);
}

}  // namespace merrow_views
