#include "data_exchange/app/idle_pump.h"

#include <QAbstractEventDispatcher>
#include <QThread>

bool RunQueuedJobs(const std::vector<QueuedJobRunner*>& runners) {
    for (QueuedJobRunner* runner : runners)
        if (runner && runner->RunQueuedJob()) return true;
    return false;
}

IdlePump::IdlePump(Pass pass, QObject* parent) : QObject(parent), pass_(std::move(pass)) {
    again_.setSingleShot(true);
    // The timer only wakes the loop; the pass itself runs when the loop is about to wait again.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(thread()))
        connection_ = connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this,
                              &IdlePump::OnAboutToBlock, Qt::DirectConnection);
}

IdlePump::~IdlePump() {
    disconnect(connection_);
}

void IdlePump::OnAboutToBlock() {
    // Modal loops (dialogs, boxes) do not feed the idle pass, nor does a pass's own loop.
    if (in_pass_ || again_.isActive() || thread()->loopLevel() > 1 || !pass_) return;
    in_pass_ = true;
    const bool more = pass_(count_);
    in_pass_ = false;
    ++passes_run_;
    if (!more) {
        count_ = 0;
        return;
    }
    ++count_;
    again_.start(count_ < kImmediatePasses ? 0 : kBusyPauseMs);
}
