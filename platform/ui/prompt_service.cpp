/*
 * Carries a question from a worker thread to the GUI thread and its answer back. Run queues a
 * shared Pending, posts an event to this object and sleeps on answered_; the event leads to Serve,
 * which calls the queued questions in order and stores their answers. mutex_ guards the queue, the
 * answers and the counters, while serving_ is touched on the GUI thread alone.
 */
#include "platform/ui/prompt_service.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>
#include <optional>

namespace platform::ui {
namespace {

const QEvent::Type kServeEvent = QEvent::Type(QEvent::registerEventType());

}  // namespace

struct PromptService::Pending {
    std::function<int()> ask;
    int declined;
    std::optional<int> answer;
};

PromptService::PromptService() : previous_(platform::SetPromptRunner(this)) {}

PromptService::~PromptService() {
    platform::SetPromptRunner(previous_);
    std::unique_lock lock(mutex_);
    closing_ = true;
    DeclineQueued();
    // The declined workers still read this object's mutex and condition: let them leave first.
    answered_.wait(lock, [&] { return waiters_ == 0; });
}

bool PromptService::OnGuiThread() const {
    return QThread::currentThread() == thread();
}

int PromptService::Run(const std::function<int()>& ask, int declined) {
    if (OnGuiThread()) return ask();
    // Shared, because Serve takes the entry off the queue while the worker still waits to read its
    // answer.
    auto pending = std::make_shared<Pending>(Pending{ask, declined, std::nullopt});
    std::unique_lock lock(mutex_);
    // A GUI thread that is itself waiting cannot serve the event, so queueing here could leave
    // both threads waiting for each other.
    if (closing_ || gui_waits_ > 0) return declined;
    queue_.push_back(pending);
    QCoreApplication::postEvent(this, new QEvent(kServeEvent));
    ++waiters_;
    answered_.wait(lock, [&] { return pending->answer.has_value(); });
    --waiters_;
    // Wakes the destructor, which waits on the same condition for waiters_ to reach 0.
    answered_.notify_all();
    return *pending->answer;
}

void PromptService::BeginGuiWait() {
    if (!OnGuiThread()) return;  // a worker waiting for another worker blocks nobody's boxes
    std::lock_guard lock(mutex_);
    ++gui_waits_;
    DeclineQueued();
}

void PromptService::EndGuiWait() {
    if (!OnGuiThread()) return;
    std::lock_guard lock(mutex_);
    if (gui_waits_ > 0) --gui_waits_;
}

bool PromptService::event(QEvent* event) {
    if (event->type() != kServeEvent) return QObject::event(event);
    Serve();
    return true;
}

void PromptService::Serve() {
    if (serving_) return;  // posted again inside a box's own loop: the outer loop takes it
    serving_ = true;
    for (;;) {
        std::shared_ptr<Pending> next;
        {
            // The lock ends before the question runs: a box may stay up for long, and BeginGuiWait
            // called from inside it takes the same mutex.
            std::lock_guard lock(mutex_);
            if (queue_.empty()) break;
            next = queue_.front();
            queue_.pop_front();
        }
        std::optional<int> answer;
        try {
            answer = next->ask();
        } catch (...) {
            Answer(*next, next->declined);  // the worker goes on; the failure is the GUI's
            serving_ = false;
            throw;
        }
        Answer(*next, *answer);
    }
    serving_ = false;
}

void PromptService::Answer(Pending& pending, int answer) {
    {
        std::lock_guard lock(mutex_);
        pending.answer = answer;
    }
    answered_.notify_all();
}

// A question Serve has already taken off the queue is not touched and keeps the answer of its own
// box.
void PromptService::DeclineQueued() {
    for (const auto& pending : queue_) pending->answer = pending->declined;
    queue_.clear();
    answered_.notify_all();
}

int OnGuiThread(const std::function<int()>& ask, int declined) {
    const QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread()) return ask();
    if (!app || !platform::CurrentPromptRunner()) return declined;
    return platform::Prompt(ask, declined);
}

}  // namespace platform::ui
