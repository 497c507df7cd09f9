// The project list's background check: one project every five seconds, cycling through the
// lines; a project its tasks refuse leaves the list (not the database).
#include "project_db/views/core/db_steps.h"
#include "project_db/views/project_view.h"

using namespace merrow_views;

namespace {

int& Suspensions() {
    static int count = 0;
    return count;
}

// Set while a check runs: a timer message that arrives meanwhile does nothing.
bool& Verifying() {
    static bool running = false;
    return running;
}

}  // namespace

void CProjectView::SuspendProjectVerification(bool suspend) {
    int& count = Suspensions();
    if (suspend)
        ++count;
    else if (count > 0)
        --count;
}

bool CProjectView::ProjectVerificationSuspended() {
    return Suspensions() > 0;
}

bool CProjectView::OnVerifyProject(IProject* project) {
    Require(project != nullptr, 1);
    return project->NotifyDatabaseTasks() != 0;
}

void CProjectView::OnTimer(int id) {
    if (Verifying() || id != m_nTimerId || id == 0 || ProjectVerificationSuspended() ||
        !m_pProjects || GetItemCount() <= 0)
        return;
    struct Running {
        Running() { Verifying() = true; }
        ~Running() { Verifying() = false; }
    } running;
    if (m_nVerifyLine >= unsigned(GetItemCount())) m_nVerifyLine = 0;
    const int index = ReportViewItemIndex(int(m_nVerifyLine));
    CProjectViewItem* line = index >= 0 ? LineItem(int(m_nVerifyLine)) : nullptr;
    try {
        if (OnVerifyProject(line ? line->project : nullptr)) {
            ++m_nVerifyLine;
        } else {
            DeleteLine(int(m_nVerifyLine));
        }
    } catch (const CDatabaseTaskException& e) {
        // A project whose tasks are missing stays; the failure is shown once per list.
        ++m_nVerifyLine;
        if (!m_bVerifyFailureShown) {
            m_bVerifyFailureShown = true;
            Report(e);
        }
    }
}
